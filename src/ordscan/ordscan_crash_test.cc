// Kills ORDSCAN with a real SIGKILL on its way to the final replacement of
// the work-order file, then checks that "WORKORDE.rs" is the old file or the
// new one, never a mix, and that a run afterwards does the job. The child
// process runs the real code on the test's data directory and kills itself
// just before or just after its n-th write call, for every n up to past the
// last one; a second set of runs is killed by the parent after a delay,
// which can land inside the copy.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "files/text.h"
#include "files/work_order_file.h"
#include "ordscan/ordscan.h"
#include "platform/fake_platform.h"
#include "platform/keys.h"
#include "testing/installation.h"
#include "testing/kill_harness.h"

namespace zv {
namespace {

using test_support::FileBytes;
using test_support::PutFile;

enum class KillPoint { kBeforeWrite, kAfterWrite };

class OrdscanCrashTest : public ::testing::Test {
 protected:
  OrdscanCrashTest() { test_support::NewInstallation(fake, "SECRET", {{1, "Anna"}}, "Shop"); }

  // `count` work orders on the disc, and what the session makes of them:
  // the first shipped, the rest saved with F10.
  void LayOut(int count) {
    old_.clear();
    for (int n = 1; n <= count; ++n) {
      old_ += test_support::WorkOrderRecord(std::to_string(n), "Anna", " 1-05-2027", " 8:00",
                                            " 13", " 1.25", "FINISHED");
    }
    new_ = old_.substr(0, 51) + Pad("shipped", 23) + "\r\n" + old_.substr(kWorkOrderRecordLength);
    PutFile(fake, kWorkOrderFile, old_);
    std::filesystem::remove(fake.DataPath(kOrdscanFile));
  }

  static int Session(FakePlatform& platform) {
    const double t = platform.Epoch();
    platform.Type(std::string("SECRET") + keys::kEnter.text(), t + 1);
    platform.Press("s", t + 2);
    platform.Press(keys::F(10), t + 3);
    platform.Press("y", t + 4);
    Console console(platform);
    return OrdscanMain(console, "");
  }

  // Whatever moment the kill came, the work-order file is whole; a run
  // afterwards replaces it and leaves no copy behind.
  void CheckAfterCrash(const std::string& when) {
    SCOPED_TRACE(when);
    const std::string now = FileBytes(fake, kWorkOrderFile, "(missing)");
    EXPECT_TRUE(now == old_ || now == new_) << "WORKORDE.rs holds " << now.size() << " bytes";
    if (now == new_) PutFile(fake, kWorkOrderFile, old_);
    EXPECT_EQ(Session(fake), kOrdscanDone);
    EXPECT_TRUE(FileBytes(fake, kWorkOrderFile) == new_);
    for (const auto& e : std::filesystem::directory_iterator(fake.DataDir())) {
      EXPECT_EQ(e.path().filename().string().find("zv-copy"), std::string::npos);
    }
  }

  // Kills the run just before, then just after, its n-th write call, for
  // n = 1, 2 ... until a run gets to its end.
  void KillAtEveryWrite(int count) {
    for (KillPoint point : {KillPoint::kBeforeWrite, KillPoint::kAfterWrite}) {
      bool finished = false;
      int killed = 0;
      for (int n = 1; n <= 50 && !finished; ++n) {
        LayOut(count);
        finished = !RunKilledAt(n, point);
        if (!finished) ++killed;
        CheckAfterCrash((point == KillPoint::kBeforeWrite ? "before write " : "after write ") +
                        std::to_string(n));
      }
      EXPECT_TRUE(finished);
      EXPECT_GE(killed, 4) << "fewer writes than the run makes";
    }
  }

  // Kills the run after 0 %, 5 % ... 120 % of the time a whole run takes.
  void KillAtAnyMoment(int count) {
    LayOut(count);
    auto t0 = std::chrono::steady_clock::now();
    RunKilledAt(1000, KillPoint::kBeforeWrite);
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - t0);
    for (int step = 0; step <= 24; ++step) {
      LayOut(count);
      RunKilledAfter(took * step / 20);
      CheckAfterCrash("after " + std::to_string(step * 5) + "% of a run");
    }
  }

  FakePlatform fake{2027, 1, 5, "08:00:00"};

 private:
  bool RunKilledAt(int n, KillPoint point) {
    const int base = fake.faulty_files().calls();
    return Reap(RunInChild([this, base, n, point] {
      auto die_at = [base, n](int call) {
        if (call - base == n) raise(SIGKILL);
      };
      if (point == KillPoint::kBeforeWrite) {
        fake.faulty_files().before = [die_at](int call, const std::string&) {
          die_at(call);
          return Status::OK();
        };
      } else {
        fake.faulty_files().after = [die_at](int call, const std::string&) { die_at(call); };
      }
    }));
  }

  bool RunKilledAfter(std::chrono::microseconds delay) {
    const pid_t pid = RunInChild([] {});
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    return Reap(pid);
  }

  pid_t RunInChild(const std::function<void()>& arm) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    try {
      arm();
      if (Session(fake) != kOrdscanDone) _exit(3);
    } catch (...) {
      _exit(2);
    }
    _exit(0);  // no destructors: the data directory belongs to the parent
  }

  static bool Reap(pid_t pid) {
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), SIGKILL);
      return true;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return false;
  }

  std::string old_, new_;
};

TEST_F(OrdscanCrashTest, KilledAtEveryWrite) { KillAtEveryWrite(10); }

// Each write's sync failed as Linux fails it (once, EIO once, EIO from then
// on), with and without a power cut after the run: the work-order file is
// the old one or the new one, and a run on a sound disc then does the job.
TEST_F(OrdscanCrashTest, EverySyncThatFails) {
  for (test_support::SyncFault fault : test_support::kSyncFaults) {
    const test_support::SweepRuns runs = test_support::FailSyncAtEveryWrite(
        fake.faulty_files(), fault, [&] { LayOut(10); }, [&] { (void)Session(fake); },
        [&](const std::string& when) {
          fake.faulty_files().Heal();
          fake.faulty_files().ProgramStartsAgain();
          CheckAfterCrash(when);
        },
        60);
    EXPECT_TRUE(runs.finished) << test_support::SyncFaultName(fault);
    EXPECT_EQ(runs.broken, "") << test_support::SyncFaultName(fault);
    EXPECT_GT(runs.kill_points, 0) << test_support::SyncFaultName(fault);
  }
}

TEST_F(OrdscanCrashTest, KilledAtAnyMoment) { KillAtAnyMoment(20000); }

}  // namespace
}  // namespace zv
