// Kills code under test with a real SIGKILL at chosen moments, for the
// suites that prove the files survive it. The code runs in a forked child on
// the test's data directory (the parent's memory, its scripted keys and its
// clock stay as they were); the child kills itself just before or just after
// its n-th write call through the FaultyFileSystem's hooks, or the parent
// kills it after a delay, which can land inside a call. Free of gtest: the
// callers judge what a run left.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/faulty_file_system.h"

namespace zv::test_support {

enum class KillPoint { kBeforeWrite, kAfterWrite };

std::string KillPointName(KillPoint point, int n);

// How a run in a child ended: killed, to its end, past its last point (a
// fault at a call it never made, a tear of a write too short for it), or
// otherwise (an exception, another exit code, another signal).
enum class RunEnd { kKilled, kFinished, kNoSuchPoint, kBroken };

// Runs `work` to its end in a child.
RunEnd RunInChild(const std::function<void()>& work);

// How the child stops: killed (what it wrote stays, as the system holds it),
// or by a power cut (what it wrote without a sync is taken back first; see
// FaultyFileSystem::PowerCut).
enum class Stop { kKill, kPowerCut };

// Runs `work` in a child that kills itself just before or just after write
// call `n` of `files`, counted from the fork.
// A power cut leaves on the disc the unsynced writes whose bits are set in
// `reached` (FaultyFileSystem::PowerCut).
RunEnd RunKilledAt(FaultyFileSystem& files, int n, KillPoint point,
                   const std::function<void()>& work, Stop stop = Stop::kKill,
                   unsigned reached = 0);

// Runs `work` in a child in which the power is cut in the middle of write
// call `n`: after what was not synced before it is taken back, its first
// `sectors` 512-byte sectors reach the disc (FaultyFileSystem::PowerCutInside).
// kNoSuchPoint when call `n` is no write of bytes longer than that;
// kFinished when the run made fewer than `n` write calls.
RunEnd RunCutInside(FaultyFileSystem& files, int n, int sectors,
                    const std::function<void()>& work, unsigned reached = 0);

// How a sync fails in RunWithFailedSync (FaultyFileSystem, "A failed sync").
enum class SyncFault {
  kOnce,        // the sync of the one call fails; the step before it stands
  kEio,         // the one call fails with EIO; nothing of it is done
  kEioFromThen  // that call and every one after it fail with EIO
};

inline constexpr SyncFault kSyncFaults[] = {SyncFault::kOnce, SyncFault::kEio,
                                           SyncFault::kEioFromThen};

const char* SyncFaultName(SyncFault fault);

// Runs `work` to its end in a child whose write call `n` fails as `fault`
// says, Linux's way: what the file had not synced is lost. With
// `power_cut`, the power is cut after `work` ended, which takes back all
// that is not on the disc (the lost writes included). kNoSuchPoint when
// `work` made fewer than `n` write calls.
RunEnd RunWithFailedSync(FaultyFileSystem& files, int n, SyncFault fault, bool power_cut,
                         const std::function<void()>& work);

// Runs `work` in a child that the parent kills after `delay`.
RunEnd RunKilledAfter(std::chrono::microseconds delay, const std::function<void()>& work);

// What a sweep did.
struct SweepRuns {
  int kill_points = 0;     // runs killed (or cut, or faulted)
  bool finished = true;    // for each kill point, a run with a higher n got to its end
  std::string broken;      // the first run that ended otherwise, "" when none
};

// Kills `work` just before, then just after, its n-th write call, for n = 1,
// 2 ... until a run gets to its end (at most `max_writes`). `lay_out` runs in
// the parent before each run, `check` after it with the kill point's name.
SweepRuns KillAtEveryWrite(FaultyFileSystem& files, const std::function<void()>& lay_out,
                           const std::function<void()>& work,
                           const std::function<void(const std::string&)>& check,
                           int max_writes = 100, Stop stop = Stop::kKill);

// Cuts the power inside each of `work`'s writes of bytes that spans
// sectors, after each whole sector of it but the last (a cut before or
// after the write is KillAtEveryWrite's), with what was not synced before
// taken back. `check` runs after each run that was cut.
SweepRuns CutInsideEveryWrite(FaultyFileSystem& files, const std::function<void()>& lay_out,
                              const std::function<void()>& work,
                              const std::function<void(const std::string&)>& check,
                              int max_writes = 100);

// Fails the sync of each of `work`'s write calls in turn as `fault` says,
// each time with and without a power cut after the run; `check` runs after
// each run with what was done.
SweepRuns FailSyncAtEveryWrite(FaultyFileSystem& files, SyncFault fault,
                               const std::function<void()>& lay_out,
                               const std::function<void()>& work,
                               const std::function<void(const std::string&)>& check,
                               int max_writes = 100);

// Kills `work` after 0 %, 5 % ... 120 % of the time an unkilled run takes:
// with files long enough, a kill can land inside a write. Returns how many
// runs were killed.
int KillAtAnyMoment(const std::function<void()>& lay_out, const std::function<void()>& work,
                    const std::function<void(const std::string&)>& check);

}  // namespace zv::test_support
