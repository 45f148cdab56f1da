/*
 * Runs work in forked children, stops or faults them at a chosen write or moment, and turns each
 * exit into a RunEnd. Where a write is chosen, an arm step sets the hooks inside the child, so the
 * parent's copy of the file system object stays unarmed; Spawn runs it before the work and Reap
 * waits for the end. The sweeps repeat this for rising n: lay out, run, check. What a child wrote
 * stays on the disc, which is why each run is laid out afresh.
 */
#include "testing/kill_harness.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <thread>

namespace zv::test_support {

std::string KillPointName(KillPoint point, int n) {
  return (point == KillPoint::kBeforeWrite ? "before write " : "after write ") + std::to_string(n);
}

namespace {

// The exit code of a child whose fault had nowhere to land.
constexpr int kNoSuchPointExit = 77;

// Only SIGKILL counts as killed, so a crash by another signal comes out as kBroken, as do a failed
// fork and exit codes other than 0 and 77.
RunEnd Reap(pid_t pid) {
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
pid_t Spawn(const std::function<void()>& arm, const std::function<void()>& work) {
  // Text still buffered at the fork would be copied into the child and could come out twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  // The parent leaves here, also with -1 from a failed fork, which Reap reports.
  if (pid != 0) return pid;
  try {
    arm();
    work();
  } catch (...) {
    _exit(2);
  }
  _exit(0);
}

}  // namespace

RunEnd RunInChild(const std::function<void()>& work) {
  return Reap(Spawn([] {}, work));
}

RunEnd RunKilledAt(FaultyFileSystem& files, int n, KillPoint point,
                   const std::function<void()>& work, Stop stop,
                   unsigned reached) {
  // The counter goes on from its value at the fork: with base 7 and n = 2, the child dies at call
  // 9.
  const int base = files.calls();
  auto arm = [&files, base, n, point, stop, reached] {
    if (stop == Stop::kPowerCut) files.RememberUnsynced(true);
    // Held by value in the hook, because arm has returned before work makes its first call.
    auto die_at = [&files, base, n, stop, reached](int call) {
      if (call - base != n) return;
      // The cut has to come first, as nothing in the child runs after SIGKILL.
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
  return Reap(Spawn(arm, work));
}

RunEnd RunCutInside(FaultyFileSystem& files, int n, int sectors,
                    const std::function<void()>& work, unsigned reached) {
  const int base = files.calls();
  auto arm = [&files, base, n, sectors, reached] {
    files.RememberUnsynced(true);
    files.before = [&files, base, n, sectors, reached](int call, const std::string&) {
      if (call - base == n) {
        // No such tear in this write: an exit code of its own keeps this apart from a finished
        // run.
        if (!files.PowerCutInside(sectors, reached)) _exit(kNoSuchPointExit);
        raise(SIGKILL);
      }
      return Status::OK();
    };
  };
  return Reap(Spawn(arm, work));
}

const char* SyncFaultName(SyncFault fault) {
  switch (fault) {
    case SyncFault::kOnce: return "failed sync";
    case SyncFault::kEio: return "EIO once";
    case SyncFault::kEioFromThen: return "EIO from then on";
  }
  return "";
}

RunEnd RunWithFailedSync(FaultyFileSystem& files, int n, SyncFault fault, bool power_cut,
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
    // Counted before the cut: a fault that was never reached is told apart from a run that
    // withstood it.
    if (files.calls() - base < n) _exit(kNoSuchPointExit);
    // Without a cut the disc keeps all: the old files kept for one go.
    if (power_cut) {
      files.PowerCut();
    } else {
      files.RememberUnsynced(false);
    }
  };
  return Reap(Spawn(arm, to_the_end));
}

RunEnd RunKilledAfter(std::chrono::microseconds delay, const std::function<void()>& work) {
  const pid_t pid = Spawn([] {}, work);
  std::this_thread::sleep_for(delay);
  // The test keeps -1 from kill, which would signal every process it may. A child already done
  // stays unreaped until Reap, so its pid cannot be another's and its own end is reported.
  if (pid > 0) kill(pid, SIGKILL);
  return Reap(pid);
}

SweepRuns KillAtEveryWrite(FaultyFileSystem& files, const std::function<void()>& lay_out,
                           const std::function<void()>& work,
                           const std::function<void(const std::string&)>& check,
                           int max_writes, Stop stop) {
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
        // This stops the walk over n, not the one over reached. Given room in max_writes, work
        // with 3 writes has 3 x 4 x 2 = 24 kill points under a power cut, and its runs at n = 4
        // finish.
        if (end == RunEnd::kFinished) finished = true;
        if (end == RunEnd::kBroken && runs.broken.empty()) runs.broken = when;
        check(when);
      }
    }
    runs.finished = runs.finished && finished;
  }
  return runs;
}

SweepRuns CutInsideEveryWrite(FaultyFileSystem& files, const std::function<void()>& lay_out,
                              const std::function<void()>& work,
                              const std::function<void(const std::string&)>& check,
                              int max_writes) {
  SweepRuns runs;
  bool finished = false;
  for (int n = 1; n <= max_writes && !finished; ++n) {
    // A write of 1300 bytes is cut after 512 and 1024 bytes; three sectors would be 1536, so
    // kNoSuchPoint moves on to the next n.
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

SweepRuns FailSyncAtEveryWrite(FaultyFileSystem& files, SyncFault fault,
                               const std::function<void()>& lay_out,
                               const std::function<void()>& work,
                               const std::function<void(const std::string&)>& check,
                               int max_writes) {
  SweepRuns runs;
  bool past_the_end = false;
  for (int n = 1; n <= max_writes && !past_the_end; ++n) {
    for (bool power_cut : {false, true}) {
      lay_out();
      const RunEnd end = RunWithFailedSync(files, n, fault, power_cut, work);
      // Too few calls were made for n, so both loops end and the run is not checked.
      if (end == RunEnd::kNoSuchPoint) {
        past_the_end = true;
        break;
      }
      const std::string when = std::string(SyncFaultName(fault)) + " at write " +
                               std::to_string(n) + (power_cut ? ", then a power cut" : "");
      // The child is meant to get to its end here, so a finished run is what counts as a fault
      // tried.
      if (end == RunEnd::kFinished) ++runs.kill_points;
      if (end != RunEnd::kFinished && runs.broken.empty()) runs.broken = when;
      check(when);
    }
  }
  runs.finished = past_the_end;
  return runs;
}

int KillAtAnyMoment(const std::function<void()>& lay_out, const std::function<void()>& work,
                    const std::function<void(const std::string&)>& check) {
  lay_out();
  const auto t0 = std::chrono::steady_clock::now();
  RunInChild(work);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - t0);
  int killed = 0;
  for (int step = 0; step <= 24; ++step) {
    lay_out();
    // Multiplied before dividing to lose less to rounding: with 2000 microseconds taken, step 5
    // waits 500, a quarter of the run, and step 24 waits 2400.
    if (RunKilledAfter(took * step / 20, work) == RunEnd::kKilled) ++killed;
    check("after " + std::to_string(step * 5) + "% of a run");
  }
  return killed;
}

}  // namespace zv::test_support
