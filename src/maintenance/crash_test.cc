// Kills the program with a real SIGKILL in the middle of a history
// shortening and of a backup, then checks that every file is either as it
// was or as it should become. The child process runs the real code on the
// test's data directory and kills itself just before or just after its n-th
// write call, for every n up to past the last one; a second set of runs is
// killed by the parent after a delay, which can land inside a call.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "maintenance/backup.h"
#include "maintenance/shorten_history.h"
#include "shell/day_test_fixture.h"

namespace zv {
namespace {

using testing_day::DayTest;

enum class KillPoint { kBeforeWrite, kAfterWrite };

class CrashTest : public DayTest {
 protected:
  // Runs `work` in a child that kills itself at write call `n` (counted from
  // the fork). True when it was killed, false when it ran to its end.
  bool RunKilledAt(int n, KillPoint point, const std::function<void(State&)>& work) {
    std::fflush(nullptr);
    const int base = fake.hooked().calls();
    pid_t pid = fork();
    if (pid == 0) {
      auto die_at = [base, n](int call) {
        if (call - base == n) raise(SIGKILL);
      };
      if (point == KillPoint::kBeforeWrite) {
        fake.hooked().before = [die_at](int call, const std::string&) {
          die_at(call);
          return Status::OK();
        };
      } else {
        fake.hooked().after = [die_at](int call, const std::string&) { die_at(call); };
      }
      try {
        State s(fake);
        work(s);
      } catch (...) {
        _exit(2);
      }
      _exit(0);  // no destructors: the data directory belongs to the parent
    }
    return Reap(pid);
  }

  // Runs `work` in a child that the parent kills after `delay`.
  bool RunKilledAfter(std::chrono::microseconds delay, const std::function<void(State&)>& work) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      try {
        State s(fake);
        work(s);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    return Reap(pid);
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
};

class ShorteningCrashTest : public CrashTest {
 protected:
  void SetUpHistory(int entries) {
    old_ = History(1, entries);
    new_ = History(entries - 89, entries);  // blank limit: 100, keeps 90
    Put(kHistoryFile, old_);
    Put(kHistoryBak, "the backup of an earlier shortening");
    ASSERT_TRUE(files().Remove(kHistoryTemp).ok());
  }
  // Whatever moment the kill came, the history is whole, and the next start
  // finishes the job with the previous file as the backup.
  void CheckAfterCrash(const std::string& when) {
    SCOPED_TRACE(when);
    const std::string now = Bytes(kHistoryFile);
    EXPECT_TRUE(now == old_ || now == new_) << "HISTORY holds " << now.size() << " bytes";
    State s(fake);
    ShortenHistory(s);
    EXPECT_TRUE(Bytes(kHistoryFile) == new_);
    EXPECT_TRUE(Bytes(kHistoryBak) == old_);
    EXPECT_EQ(Bytes(kHistoryTemp), "(missing)");
  }
  std::string old_, new_;
};

TEST_F(ShorteningCrashTest, KilledAtEveryWrite) {
  for (KillPoint point : {KillPoint::kBeforeWrite, KillPoint::kAfterWrite}) {
    bool finished = false;
    for (int n = 1; n <= 50 && !finished; ++n) {
      SetUpHistory(150);
      finished = !RunKilledAt(n, point, [](State& s) { ShortenHistory(s); });
      CheckAfterCrash((point == KillPoint::kBeforeWrite ? "before write " : "after write ") +
                      std::to_string(n));
    }
    EXPECT_TRUE(finished);
  }
}

TEST_F(ShorteningCrashTest, KilledAtAnyMoment) {
  // Long enough a file that a kill can land inside a write.
  SetUpHistory(20000);
  auto t0 = std::chrono::steady_clock::now();
  RunKilledAt(1000, KillPoint::kBeforeWrite, [](State& s) { ShortenHistory(s); });
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - t0);
  for (int step = 0; step <= 24; ++step) {
    SetUpHistory(20000);
    RunKilledAfter(took * step / 20, [](State& s) { ShortenHistory(s); });
    CheckAfterCrash("after " + std::to_string(step * 5) + "% of a run");
  }
}

class BackupCrashTest : public CrashTest {
 protected:
  static constexpr const char* kTargets[] = {"WORKORDE.bak", "zvstuff.bak", "HISTORY.bak",
                                             "hours.bak"};
  static constexpr const char* kSources[] = {kWorkOrderFile, kSettingsFile, kHistoryFile,
                                             kHoursFile};

  void SetUpFiles(int history_entries) {
    Put(kWorkOrderFile, Order("17", "ANNA", kToday10, " 7:00", " 1.5", "FINISHED"));
    Put(kHistoryFile, History(1, history_entries));
    Put(kHoursFile, "a filed report\r\n");
    for (const char* target : kTargets) Put(fake.DriveFolder('B') + "/" + target, Old(target));
  }
  static std::string Old(const char* target) { return std::string("old ") + target; }

  // Each backup copy is the old one or the complete new one; a backup run
  // afterwards brings them all up to date.
  void CheckAfterCrash(const std::string& when) {
    SCOPED_TRACE(when);
    for (int i = 0; i < 4; ++i) {
      const std::string copy = Bytes(fake.DriveFolder('B') + "/" + kTargets[i]);
      EXPECT_TRUE(copy == Old(kTargets[i]) || copy == Bytes(kSources[i])) << kTargets[i];
    }
    State s(fake);
    BackupToFloppy(s, 20);
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(Bytes(fake.DriveFolder('B') + "/" + kTargets[i]) == Bytes(kSources[i]))
          << kTargets[i];
    }
  }
};

TEST_F(BackupCrashTest, KilledAtEveryWrite) {
  for (KillPoint point : {KillPoint::kBeforeWrite, KillPoint::kAfterWrite}) {
    bool finished = false;
    for (int n = 1; n <= 50 && !finished; ++n) {
      SetUpFiles(3);
      finished = !RunKilledAt(n, point, [](State& s) { BackupToFloppy(s, 20); });
      CheckAfterCrash((point == KillPoint::kBeforeWrite ? "before write " : "after write ") +
                      std::to_string(n));
    }
    EXPECT_TRUE(finished);
  }
}

TEST_F(BackupCrashTest, KilledAtAnyMoment) {
  SetUpFiles(20000);
  auto t0 = std::chrono::steady_clock::now();
  RunKilledAt(1000, KillPoint::kBeforeWrite, [](State& s) { BackupToFloppy(s, 20); });
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - t0);
  for (int step = 0; step <= 24; ++step) {
    SetUpFiles(20000);
    RunKilledAfter(took * step / 20, [](State& s) { BackupToFloppy(s, 20); });
    CheckAfterCrash("after " + std::to_string(step * 5) + "% of a run");
  }
}

}  // namespace
}  // namespace zv
