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
#include "testing/day_test_fixture.h"

namespace zv {
namespace {

using testing_day::DayTest;
using test_support::History;
using test_support::WorkOrderRecord;

enum class KillPoint { kBeforeWrite, kAfterWrite };

// Each suite lays out its files, names the work to kill and checks what a
// kill left; the two ways of killing are the same for all.
class CrashTest : public DayTest {
 protected:
  // The files before a run; `size` is how many history entries they hold.
  virtual void LayOut(int size) = 0;
  virtual void Work(State& state) = 0;
  virtual void CheckAfterCrash(const std::string& when) = 0;

  // Kills the work just before, then just after, its n-th write call, for
  // n = 1, 2 ... until a run gets to its end.
  void KillAtEveryWrite(int size) {
    for (KillPoint point : {KillPoint::kBeforeWrite, KillPoint::kAfterWrite}) {
      bool finished = false;
      for (int n = 1; n <= 50 && !finished; ++n) {
        LayOut(size);
        finished = !RunKilledAt(n, point);
        CheckAfterCrash((point == KillPoint::kBeforeWrite ? "before write " : "after write ") +
                        std::to_string(n));
      }
      EXPECT_TRUE(finished);
    }
  }

  // Kills the work after 0 %, 5 % ... 120 % of the time a whole run takes;
  // with files long enough, a kill can land inside a write.
  void KillAtAnyMoment(int size) {
    LayOut(size);
    auto t0 = std::chrono::steady_clock::now();
    RunKilledAt(1000, KillPoint::kBeforeWrite);
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - t0);
    for (int step = 0; step <= 24; ++step) {
      LayOut(size);
      RunKilledAfter(took * step / 20);
      CheckAfterCrash("after " + std::to_string(step * 5) + "% of a run");
    }
  }

 private:
  // Runs the work in a child that kills itself at write call `n` (counted
  // from the fork). True when it was killed, false when it ran to its end.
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

  // Runs the work in a child that the parent kills after `delay`.
  bool RunKilledAfter(std::chrono::microseconds delay) {
    const pid_t pid = RunInChild([] {});
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    return Reap(pid);
  }

  // Forks a child that runs `arm`, then the work, and exits.
  pid_t RunInChild(const std::function<void()>& arm) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    try {
      arm();
      State s(fake);
      Work(s);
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
};

class ShorteningCrashTest : public CrashTest {
 protected:
  void LayOut(int entries) override {
    old_ = History(1, entries);
    new_ = History(entries - 89, entries);  // blank limit: 100, keeps 90
    Put(kHistoryFile, old_);
    Put(kHistoryBak, "the backup of an earlier shortening");
    ASSERT_TRUE(files().Remove(kHistoryTemp).ok());
  }
  void Work(State& s) override { ShortenHistory(s); }
  // Whatever moment the kill came, the history is whole, and the next start
  // finishes the job with the previous file as the backup.
  void CheckAfterCrash(const std::string& when) override {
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

TEST_F(ShorteningCrashTest, KilledAtEveryWrite) { KillAtEveryWrite(150); }

TEST_F(ShorteningCrashTest, KilledAtAnyMoment) { KillAtAnyMoment(20000); }

class BackupCrashTest : public CrashTest {
 protected:
  void LayOut(int history_entries) override {
    Put(kWorkOrderFile,
        WorkOrderRecord("17", "ANNA", kToday10, " 7:00", " 7", " 1.5", "FINISHED"));
    Put(kHistoryFile, History(1, history_entries));
    Put(kHoursFile, "a filed report\r\n");
    for (const BackupCopy& copy : kBackupCopies) Put(OnFloppy(copy.target), Old(copy.target));
  }
  void Work(State& s) override { BackupToFloppy(s, 20); }
  std::string OnFloppy(const char* target) { return fake.DriveFolder('B') + "/" + target; }
  static std::string Old(const char* target) { return std::string("old ") + target; }

  // Each backup copy is the old one or the complete new one; a backup run
  // afterwards brings them all up to date.
  void CheckAfterCrash(const std::string& when) override {
    SCOPED_TRACE(when);
    for (const BackupCopy& c : kBackupCopies) {
      const std::string copy = Bytes(OnFloppy(c.target));
      EXPECT_TRUE(copy == Old(c.target) || copy == Bytes(c.source)) << c.target;
    }
    State s(fake);
    BackupToFloppy(s, 20);
    for (const BackupCopy& c : kBackupCopies) {
      EXPECT_TRUE(Bytes(OnFloppy(c.target)) == Bytes(c.source)) << c.target;
    }
  }
};

TEST_F(BackupCrashTest, KilledAtEveryWrite) { KillAtEveryWrite(3); }

TEST_F(BackupCrashTest, KilledAtAnyMoment) { KillAtAnyMoment(20000); }

}  // namespace
}  // namespace zv
