// Kills code under test with a real SIGKILL at chosen moments, for the
// suites that prove the files survive it. The code runs in a forked child on
// the test's data directory (the parent's memory, its scripted keys and its
// clock stay as they were); the child kills itself just before or just after
// its n-th write call through the FaultyFileSystem's hooks, or the parent
// kills it after a delay, which can land inside a call. Free of gtest: the
// callers judge what a run left.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "platform/faulty_file_system.h"

namespace zv::test_support {

enum class KillPoint { kBeforeWrite, kAfterWrite };

inline std::string KillPointName(KillPoint point, int n) {
  return (point == KillPoint::kBeforeWrite ? "before write " : "after write ") + std::to_string(n);
}

// How a run in a child ended: killed, to its end, past its last point (a
// fault at a call it never made, a tear of a write too short for it), or
// otherwise (an exception, another exit code, another signal).
enum class RunEnd { kKilled, kFinished, kNoSuchPoint, kBroken };

namespace internal {

// The exit code of a child whose fault had nowhere to land.
inline constexpr int kNoSuchPointExit = 77;

inline RunEnd Reap(pid_t pid) {
  if (pid < 0) return RunEnd::kBroken;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return RunEnd::kBroken;
  }
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? RunEnd::kKilled : RunEnd::kBroken;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kNoSuchPointExit) return RunEnd::kNoSuchPoint;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? RunEnd::kFinished : RunEnd::kBroken;
}

// Forks a child that runs `arm`, then `work`, and exits without running
// destructors or exit handlers: the data directory and gtest belong to the
// parent.
inline pid_t Spawn(const std::function<void()>& arm, const std::function<void()>& work) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  try {
    arm();
    work();
  } catch (...) {
    _exit(2);
  }
  _exit(0);
}

}  // namespace internal

// Runs `work` to its end in a child.
inline RunEnd RunInChild(const std::function<void()>& work) {
  return internal::Reap(internal::Spawn([] {}, work));
}

// How the child stops: killed (what it wrote stays, as the system holds it),
// or by a power cut (what it wrote without a sync is taken back first; see
// FaultyFileSystem::PowerCut).
enum class Stop { kKill, kPowerCut };

// Runs `work` in a child that kills itself just before or just after write
// call `n` of `files`, counted from the fork.
// A power cut leaves on the disc the unsynced writes whose bits are set in
// `reached` (FaultyFileSystem::PowerCut).
inline RunEnd RunKilledAt(FaultyFileSystem& files, int n, KillPoint point,
                          const std::function<void()>& work, Stop stop = Stop::kKill,
                          unsigned reached = 0) {
  const int base = files.calls();
  auto arm = [&files, base, n, point, stop, reached] {
    if (stop == Stop::kPowerCut) files.RememberUnsynced(true);
    auto die_at = [&files, base, n, stop, reached](int call) {
      if (call - base != n) return;
      if (stop == Stop::kPowerCut) files.PowerCut(reached);
      raise(SIGKILL);
    };
    if (point == KillPoint::kBeforeWrite) {
      files.before = [die_at](int call, const std::string&) {
        die_at(call);
        return Status::OK();
      };
    } else {
      files.after = [die_at](int call, const std::string&) { die_at(call); };
    }
  };
  return internal::Reap(internal::Spawn(arm, work));
}

// Runs `work` in a child in which the power is cut in the middle of write
// call `n`: after what was not synced before it is taken back, its first
// `sectors` 512-byte sectors reach the disc (FaultyFileSystem::PowerCutInside).
// kNoSuchPoint when call `n` is no write of bytes longer than that;
// kFinished when the run made fewer than `n` write calls.
inline RunEnd RunCutInside(FaultyFileSystem& files, int n, int sectors,
                           const std::function<void()>& work, unsigned reached = 0) {
  const int base = files.calls();
  auto arm = [&files, base, n, sectors, reached] {
    files.RememberUnsynced(true);
    files.before = [&files, base, n, sectors, reached](int call, const std::string&) {
      if (call - base == n) {
        if (!files.PowerCutInside(sectors, reached)) _exit(internal::kNoSuchPointExit);
        raise(SIGKILL);
      }
      return Status::OK();
    };
  };
  return internal::Reap(internal::Spawn(arm, work));
}

// How a sync fails in RunWithFailedSync (FaultyFileSystem, "A failed sync").
enum class SyncFault {
  kOnce,        // the sync of the one call fails; the step before it stands
  kEio,         // the one call fails with EIO; nothing of it is done
  kEioFromThen  // that call and every one after it fail with EIO
};

inline constexpr SyncFault kSyncFaults[] = {SyncFault::kOnce, SyncFault::kEio,
                                           SyncFault::kEioFromThen};

inline const char* SyncFaultName(SyncFault fault) {
  switch (fault) {
    case SyncFault::kOnce: return "failed sync";
    case SyncFault::kEio: return "EIO once";
    case SyncFault::kEioFromThen: return "EIO from then on";
  }
  return "";
}

// Runs `work` to its end in a child whose write call `n` fails as `fault`
// says, Linux's way: what the file had not synced is lost. With
// `power_cut`, the power is cut after `work` ended, which takes back all
// that is not on the disc (the lost writes included). kNoSuchPoint when
// `work` made fewer than `n` write calls.
inline RunEnd RunWithFailedSync(FaultyFileSystem& files, int n, SyncFault fault, bool power_cut,
                                const std::function<void()>& work) {
  const int base = files.calls();
  auto arm = [&files, base, n, fault] {
    files.RememberUnsynced(true);
    switch (fault) {
      case SyncFault::kOnce: files.FailSyncAt(base + n); break;
      case SyncFault::kEio:
        files.before = [base, n](int call, const std::string&) {
          return call - base == n ? Status::Error(StatusCode::kIOError, "Not ready") : Status::OK();
        };
        break;
      case SyncFault::kEioFromThen: files.FailSyncsFrom(base + n); break;
    }
  };
  auto to_the_end = [&files, base, n, power_cut, &work] {
    work();
    if (files.calls() - base < n) _exit(internal::kNoSuchPointExit);
    // Without a cut the disc keeps all: the old files kept for one go.
    if (power_cut) {
      files.PowerCut();
    } else {
      files.RememberUnsynced(false);
    }
  };
  return internal::Reap(internal::Spawn(arm, to_the_end));
}

// Runs `work` in a child that the parent kills after `delay`.
inline RunEnd RunKilledAfter(std::chrono::microseconds delay, const std::function<void()>& work) {
  const pid_t pid = internal::Spawn([] {}, work);
  std::this_thread::sleep_for(delay);
  if (pid > 0) kill(pid, SIGKILL);
  return internal::Reap(pid);
}

// What a sweep did.
struct SweepRuns {
  int kill_points = 0;     // runs killed (or cut, or faulted)
  bool finished = true;    // for each kill point, a run with a higher n got to its end
  std::string broken;      // the first run that ended otherwise, "" when none
};

// Kills `work` just before, then just after, its n-th write call, for n = 1,
// 2 ... until a run gets to its end (at most `max_writes`). `lay_out` runs in
// the parent before each run, `check` after it with the kill point's name.
inline SweepRuns KillAtEveryWrite(FaultyFileSystem& files, const std::function<void()>& lay_out,
                                  const std::function<void()>& work,
                                  const std::function<void(const std::string&)>& check,
                                  int max_writes = 100, Stop stop = Stop::kKill) {
  SweepRuns runs;
  // A power cut is tried with each of the two oldest unsynced writes
  // reaching the disc or not (a change leaves no more than that behind its
  // synced entry); the later ones are lost.
  const unsigned combinations = stop == Stop::kPowerCut ? 4 : 1;
  for (KillPoint point : {KillPoint::kBeforeWrite, KillPoint::kAfterWrite}) {
    bool finished = false;
    for (int n = 1; n <= max_writes && !finished; ++n) {
      for (unsigned reached = 0; reached < combinations; ++reached) {
        lay_out();
        const RunEnd end = RunKilledAt(files, n, point, work, stop, reached);
        std::string when = KillPointName(point, n);
        if (stop == Stop::kPowerCut) when += ", unsynced writes kept " + std::to_string(reached);
        if (end == RunEnd::kKilled) ++runs.kill_points;
        if (end == RunEnd::kFinished) finished = true;
        if (end == RunEnd::kBroken && runs.broken.empty()) runs.broken = when;
        check(when);
      }
    }
    runs.finished = runs.finished && finished;
  }
  return runs;
}

// Cuts the power inside each of `work`'s writes of bytes that spans
// sectors, after each whole sector of it but the last (a cut before or
// after the write is KillAtEveryWrite's), with what was not synced before
// taken back. `check` runs after each run that was cut.
inline SweepRuns CutInsideEveryWrite(FaultyFileSystem& files, const std::function<void()>& lay_out,
                                     const std::function<void()>& work,
                                     const std::function<void(const std::string&)>& check,
                                     int max_writes = 100) {
  SweepRuns runs;
  bool finished = false;
  for (int n = 1; n <= max_writes && !finished; ++n) {
    for (int sectors = 1;; ++sectors) {
      lay_out();
      const RunEnd end = RunCutInside(files, n, sectors, work);
      if (end == RunEnd::kNoSuchPoint) break;
      const std::string when = "inside write " + std::to_string(n) + ", " +
                               std::to_string(sectors) + " sector(s) on the disc";
      if (end == RunEnd::kFinished) {
        finished = true;
        break;
      }
      if (end == RunEnd::kKilled) ++runs.kill_points;
      if (end == RunEnd::kBroken && runs.broken.empty()) runs.broken = when;
      check(when);
    }
  }
  runs.finished = finished;
  return runs;
}

// Fails the sync of each of `work`'s write calls in turn as `fault` says,
// each time with and without a power cut after the run; `check` runs after
// each run with what was done.
inline SweepRuns FailSyncAtEveryWrite(FaultyFileSystem& files, SyncFault fault,
                                      const std::function<void()>& lay_out,
                                      const std::function<void()>& work,
                                      const std::function<void(const std::string&)>& check,
                                      int max_writes = 100) {
  SweepRuns runs;
  bool past_the_end = false;
  for (int n = 1; n <= max_writes && !past_the_end; ++n) {
    for (bool power_cut : {false, true}) {
      lay_out();
      const RunEnd end = RunWithFailedSync(files, n, fault, power_cut, work);
      if (end == RunEnd::kNoSuchPoint) {
        past_the_end = true;
        break;
      }
      const std::string when = std::string(SyncFaultName(fault)) + " at write " +
                               std::to_string(n) + (power_cut ? ", then a power cut" : "");
      if (end == RunEnd::kFinished) ++runs.kill_points;
      if (end != RunEnd::kFinished && runs.broken.empty()) runs.broken = when;
      check(when);
    }
  }
  runs.finished = past_the_end;
  return runs;
}

// Kills `work` after 0 %, 5 % ... 120 % of the time an unkilled run takes:
// with files long enough, a kill can land inside a write. Returns how many
// runs were killed.
inline int KillAtAnyMoment(const std::function<void()>& lay_out, const std::function<void()>& work,
                           const std::function<void(const std::string&)>& check) {
  lay_out();
  const auto t0 = std::chrono::steady_clock::now();
  RunInChild(work);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - t0);
  int killed = 0;
  for (int step = 0; step <= 24; ++step) {
    lay_out();
    if (RunKilledAfter(took * step / 20, work) == RunEnd::kKilled) ++killed;
    check("after " + std::to_string(step * 5) + "% of a run");
  }
  return killed;
}

}  // namespace zv::test_support
