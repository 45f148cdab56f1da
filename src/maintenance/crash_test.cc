// Kills the program with a real SIGKILL in the middle of a history
// shortening and of a backup, then checks that every file is either as it
// was or as it should become. The child process runs the real code on the
// test's data directory and kills itself just before or just after its n-th
// write call, for every n up to past the last one; a second set of runs is
// killed by the parent after a delay, which can land inside a call.
#include <gtest/gtest.h>

#include "maintenance/backup.h"
#include "maintenance/shorten_history.h"
#include "testing/day_test_fixture.h"
#include "testing/kill_harness.h"

namespace zv {
namespace {

using testing_day::DayTest;
using test_support::History;
using test_support::WorkOrderRecord;

// Each suite lays out its files, names the work to kill and checks what a
// kill left; the ways of killing are those of testing/kill_harness.h.
class CrashTest : public DayTest {
 protected:
  // The files before a run; `size` is how many history entries they hold.
  virtual void LayOut(int size) = 0;
  virtual void Work(State& state) = 0;
  virtual void CheckAfterCrash(const std::string& when) = 0;

  void KillAtEveryWrite(int size) {
    const test_support::SweepRuns runs = test_support::KillAtEveryWrite(
        fake.faulty_files(), [&] { LayOut(size); }, [&] { RunWork(); },
        [&](const std::string& when) { CheckAfterCrash(when); }, 50);
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
    EXPECT_GT(runs.kill_points, 0);
  }

  void KillAtAnyMoment(int size) {
    test_support::KillAtAnyMoment([&] { LayOut(size); }, [&] { RunWork(); },
                                  [&](const std::string& when) { CheckAfterCrash(when); });
  }

 private:
  void RunWork() {
    State s(fake);
    Work(s);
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
