// Kills the program with a real SIGKILL in the middle of a history
// shortening and of a backup, then checks that every file is either as it
// was or as it should become. The child process runs the real code on the
// test's data directory and kills itself just before or just after its n-th
// write call, for every n up to past the last one; a second set of runs is
// killed by the parent after a delay, which can land inside a call.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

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
    history_ = History(1, history_entries);
    Put(kHistoryFile, history_);
    Put(kHoursFile, "a filed report\r\n");
    for (const BackupCopy& copy : kBackupCopies) Put(OnFloppy(copy.target), Old(copy.target));
  }
  void Work(State& s) override { BackupToFloppy(s, 20); }
  std::string OnFloppy(const char* target) { return fake.DriveFolder('B') + "/" + target; }
  static std::string Old(const char* target) { return std::string("old ") + target; }

  // What the drive holds once a backup or restore has looked at it
  // (finishing or undoing what the kill cut off) is one set: the four old
  // copies or the four new ones, and nothing beside them. The data files
  // are untouched. A backup run afterwards brings them all up to date.
  void CheckAfterCrash(const std::string& when) override {
    SCOPED_TRACE(when);
    const std::string drive = fake.DriveFolder('B');
    ASSERT_TRUE(FinishBackupSet(files(), drive).ok());
    int old_copies = 0, new_copies = 0;
    for (const BackupCopy& c : kBackupCopies) {
      const std::string copy = Bytes(OnFloppy(c.target));
      old_copies += copy == Old(c.target);
      new_copies += copy == Bytes(c.source);
    }
    EXPECT_TRUE(old_copies == 4 || new_copies == 4) << old_copies << " old, " << new_copies << " new";
    ++(new_copies == 4 ? sets_new_ : old_copies == 4 ? sets_old_ : mixed_);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive), {}), 4);
    EXPECT_EQ(Bytes(kHistoryFile), history_);
    State s(fake);
    BackupToFloppy(s, 20);
    for (const BackupCopy& c : kBackupCopies) {
      EXPECT_TRUE(Bytes(OnFloppy(c.target)) == Bytes(c.source)) << c.target;
    }
    EXPECT_TRUE(CheckBackupSet(files(), drive).ok());
  }
  void KillAtEveryWrite(int size, test_support::Stop stop) {
    const test_support::SweepRuns runs = test_support::KillAtEveryWrite(
        fake.faulty_files(), [&] { LayOut(size); }, [&] { State s(fake); Work(s); },
        [&](const std::string& when) { CheckAfterCrash(when); }, 60, stop);
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
    // Cut before the set's marker, the old set stays; after it, the new one.
    EXPECT_GT(sets_old_, 0);
    EXPECT_GT(sets_new_, 0);
    std::printf("%s of the backup: kill points %d, old set %d, new set %d, mixed %d\n",
                stop == test_support::Stop::kKill ? "kill sweep" : "power-cut sweep",
                runs.kill_points, sets_old_, sets_new_, mixed_);
  }
  std::string history_;
  int sets_old_ = 0, sets_new_ = 0, mixed_ = 0;
};

TEST_F(BackupCrashTest, KilledAtEveryWrite) { KillAtEveryWrite(3, test_support::Stop::kKill); }

TEST_F(BackupCrashTest, CutAtEveryWrite) { KillAtEveryWrite(3, test_support::Stop::kPowerCut); }

TEST_F(BackupCrashTest, KilledAtAnyMoment) { KillAtAnyMoment(20000); }

}  // namespace
}  // namespace zv
