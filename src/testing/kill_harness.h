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

// How a run in a child ended: killed, to its end, or otherwise (an
// exception, an exit code other than 0, another signal).
enum class RunEnd { kKilled, kFinished, kBroken };

namespace internal {

inline RunEnd Reap(pid_t pid) {
  if (pid < 0) return RunEnd::kBroken;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return RunEnd::kBroken;
  }
  if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL ? RunEnd::kKilled : RunEnd::kBroken;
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

// Runs `work` in a child that the parent kills after `delay`.
inline RunEnd RunKilledAfter(std::chrono::microseconds delay, const std::function<void()>& work) {
  const pid_t pid = internal::Spawn([] {}, work);
  std::this_thread::sleep_for(delay);
  if (pid > 0) kill(pid, SIGKILL);
  return internal::Reap(pid);
}

// What a sweep did.
struct SweepRuns {
  int kill_points = 0;     // runs killed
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
