// Kills the program with a real SIGKILL in the middle of a history
// shortening and of a backup, then checks that every file is either as it
// was or as it should become. The child process runs the real code on the
// test's data directory and kills itself just before or just after its n-th
// write call, for every n up to past the last one; a second set of runs is
// killed by the parent after a delay, which can land inside a call.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <filesystem>

#include "files/hours_export.h"
#include "files/log_mark.h"
#include "files/store.h"
#include "maintenance/backup.h"
#include "maintenance/shorten_history.h"
#include "testing/day_test_fixture.h"
#include "testing/kill_harness.h"
#include "testing/file_door.h"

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
  virtual void Work(TimeClock& state) = 0;
  virtual void CheckAfterCrash(const std::string& when) = 0;

  void KillAtAnyMoment(int size) {
    test_support::KillAtAnyMoment([&] { LayOut(size); }, [&] { RunWork(); },
                                  [&](const std::string& when) { CheckAfterCrash(when); });
  }

 private:
  void RunWork() {
    TimeClock s(fake);
    Work(s);
  }
};

class ShorteningCrashTest : public CrashTest {
 protected:
  void LayOut(int entries) override {
    archive_ = History(1, 30);  // an earlier shortening's
    old_ = History(31, 30 + entries);
    new_ = History(entries - 89 + 30, 30 + entries);  // blank limit: 100, keeps 90
    Put(kHistoryArchive, archive_);
    Put(kHistoryFile, old_);
    Put(kHistoryBak, "the backup of an earlier shortening");
    SetRecord(kHistoryArchiveMarkRecord, "");
    ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryTemp).ok());
  }
  void Work(TimeClock& s) override { ShortenHistory(s.console); }
  // Whatever moment the kill came, the history is whole; once the next
  // start has looked at the files every entry is exactly once in archive
  // or history, in order, and the shortening finishes the job with the
  // previous file as the backup.
  void CheckAfterCrash(const std::string& when) override {
    SCOPED_TRACE(when);
    const std::string now = Bytes(kHistoryFile);
    EXPECT_TRUE(now == old_ || now == new_) << "HISTORY holds " << now.size() << " bytes";
    // Before any start has looked at the files, the export lists every
    // entry once, in order (each entry of this history is one line, its
    // number in the work-order column).
    EXPECT_EQ(ExportedNumbers(), Numbers(1, static_cast<int>((archive_.size() + old_.size()) / 76)));
    ASSERT_TRUE(Store(files()).Recover(kToday).ok());
    EXPECT_TRUE(Bytes(kHistoryArchive) + Bytes(kHistoryFile) == archive_ + old_)
        << "archive " << Bytes(kHistoryArchive).size() << " bytes, history " << Bytes(kHistoryFile).size();
    ++(Bytes(kHistoryFile) == new_ ? shortened_ : not_yet_);
    TimeClock s(fake);
    ShortenHistory(s.console);
    EXPECT_TRUE(Bytes(kHistoryFile) == new_);
    EXPECT_TRUE(Bytes(kHistoryArchive) + Bytes(kHistoryFile) == archive_ + old_);
    EXPECT_EQ(Record(kHistoryArchiveMarkRecord), std::string(10, ' '));
    EXPECT_EQ(Record(kLogMarkRecord), LogMarkText(static_cast<int64_t>(new_.size()), new_.substr(new_.size() - 76)));
    EXPECT_TRUE(Bytes(kHistoryBak) == old_);
    EXPECT_EQ(Bytes(kHistoryTemp), "(missing)");
  }
  void Sweep(test_support::Stop stop) {
    const test_support::SweepRuns runs = test_support::KillAtEveryWrite(
        fake.faulty_files(), [&] { LayOut(150); }, [&] { TimeClock s(fake); Work(s); },
        [&](const std::string& when) { CheckAfterCrash(when); }, 50, stop);
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
    EXPECT_GT(not_yet_, 0);
    EXPECT_GT(shortened_, 0);
    std::printf("%s of the shortening with its archive: kill points %d, shortened %d, not yet %d\n",
                stop == test_support::Stop::kKill ? "kill sweep" : "power-cut sweep", runs.kill_points,
                shortened_, not_yet_);
  }
  std::vector<int> ExportedNumbers() {
    std::string csv;
    const Status s = ExportHours(files(), fake.Pauses(), 20270108, 20270108, &csv);
    EXPECT_TRUE(s.ok()) << s.message();
    std::vector<int> numbers;
    for (size_t at = csv.find("\r\n") + 2; at < csv.size(); at = csv.find("\r\n", at) + 2) {
      size_t field = at;
      for (int comma = 0; comma < 6; ++comma) field = csv.find(',', field) + 1;
      numbers.push_back(std::atoi(csv.c_str() + field));
    }
    return numbers;
  }
  static std::vector<int> Numbers(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) numbers.push_back(n);
    return numbers;
  }
  std::string archive_, old_, new_;
  int shortened_ = 0, not_yet_ = 0;
};

TEST_F(ShorteningCrashTest, KilledAtEveryWrite) { Sweep(test_support::Stop::kKill); }

TEST_F(ShorteningCrashTest, CutAtEveryWrite) { Sweep(test_support::Stop::kPowerCut); }

TEST_F(ShorteningCrashTest, KilledAtAnyMoment) { KillAtAnyMoment(20000); }

// The backup with 14 dated sets of earlier days on the drive: today's set is
// made and the oldest one goes; or (`today_there_`) today's set is there
// from an earlier backup of the day and is replaced. The set at the top is
// an older version's, without archives; the days' sets have them. The data
// folder has both archives, which go with the set.
class BackupCrashTest : public CrashTest {
 protected:
  static constexpr const char* kToday = "zentrova-2027-01-11";
  static constexpr const char* kOldest = "zentrova-2026-12-28";

  void LayOut(int history_entries) override {
    Put(kWorkOrderFile,
        WorkOrderRecord("17", "ANNA", kToday10, " 7:00", " 7", " 1.5", "FINISHED"));
    archive_ = History(101, 120);
    history_ = History(1, history_entries);
    Put(kHistoryArchive, archive_);
    Put(kHistoryFile, history_);
    Put(kArchiveFile, WorkOrderRecord("9", "CARL", " 1-04-2027", " 9:00", " 2", " 3.0", "SHIPPED"));
    Put(kHoursFile, "a filed report\r\n");
    std::filesystem::remove_all(Drive());
    std::filesystem::create_directories(Drive());
    for (const BackupCopy& copy : kBackupCopies) {
      if (!copy.archive) Put(OnFloppy(copy.target), Old(copy.target));
    }
    dated_.clear();
    for (int day = 28; day <= 41; ++day) {
      dated_.push_back(day <= 31 ? "zentrova-2026-12-" + std::to_string(day)
                                 : "zentrova-2027-01-" + Pad2(day - 31));
    }
    if (today_there_) dated_.push_back(kToday);
    for (const std::string& set : dated_) {
      std::filesystem::create_directories(Drive() + "/" + set);
      for (const BackupCopy& copy : kBackupCopies) {
        Put(Drive() + "/" + set + "/" + copy.target, set + " " + copy.target);
      }
    }
  }
  void Work(TimeClock& s) override {
    // A failure's message waits for a key.
    fake.Press("x", fake.Epoch() + 3600);
    BackupToFloppy(s.console, s.config, 20);
  }
  std::string Drive() { return fake.DriveFolder('B'); }
  std::string OnFloppy(const std::string& target) { return Drive() + "/" + target; }
  // The older version's set at the top: no archives.
  static std::string Old(const char* target) {
    const std::string name = target;
    return name.ends_with(".arc") ? "(missing)" : "old " + name;
  }
  static constexpr int kCopies = static_cast<int>(std::size(kBackupCopies));
  static std::string Pad2(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

  // How many of the six copies in `folder` are the new ones, and how many
  // hold `old(target)`.
  std::pair<int, int> Copies(const std::string& folder,
                             const std::function<std::string(const char*)>& old) {
    int now = 0, before = 0;
    for (const BackupCopy& c : kBackupCopies) {
      const std::string copy = Bytes(folder + "/" + c.target);
      now += copy == Bytes(c.source);
      before += copy == old(c.target);
    }
    return {now, before};
  }

  // What the drive holds once a backup or restore has looked at a folder
  // (finishing or undoing what the kill cut off there) is one set in each:
  // at the top the four old copies without archives or the six new ones,
  // whose archive and history hold every entry once and whose marks fit;
  // today's folder
  // missing, empty, or with the whole old or new set; every earlier day's
  // set whole, or (the oldest) gone or under its ".zv-gone" name. The data
  // files are untouched. A backup run afterwards makes the 14 newest days.
  void CheckAfterCrash(const std::string& when) override {
    SCOPED_TRACE(when);
    ASSERT_TRUE(FinishBackupSet(files(), Drive()).ok());
    const auto [top_new, top_old] = Copies(Drive(), Old);
    EXPECT_TRUE(top_old == kCopies || top_new == kCopies) << top_old << " old, " << top_new << " new";
    ++(top_new == kCopies ? sets_new_ : top_old == kCopies ? sets_old_ : mixed_);
    if (top_new == kCopies) {
      EXPECT_EQ(Bytes(OnFloppy("HISTORY.arc")) + Bytes(OnFloppy("HISTORY.bak")), archive_ + history_);
      EXPECT_TRUE(CheckBackupSet(files(), Drive()).ok());
    }
    std::vector<std::string> names;
    ASSERT_TRUE(files().ListFolder(Drive(), &names).ok());
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      if (name == kToday) {
        ASSERT_TRUE(FinishBackupSet(files(), OnFloppy(name)).ok());
        const auto [now, before] =
            Copies(OnFloppy(name), [](const char* t) { return std::string(kToday) + " " + t; });
        std::vector<std::string> in;
        ASSERT_TRUE(files().ListFolder(OnFloppy(name), &in).ok());
        EXPECT_TRUE(now == kCopies || (today_there_ && before == kCopies) ||
                    (!today_there_ && in.empty()))
            << now << " new, " << before << " old, " << in.size() << " there";
        ++(now == kCopies ? days_new_ : days_old_);
        EXPECT_EQ(in.size(), now == kCopies || before == kCopies ? 6u : 0u);
      } else if (name == std::string(kOldest) + ".zv-gone" || IsDatedSetName(name)) {
        const std::string set = name.substr(0, std::string(kOldest).size());
        const auto [now, before] = Copies(OnFloppy(name), [&](const char* t) { return set + " " + t; });
        std::vector<std::string> in;
        ASSERT_TRUE(files().ListFolder(OnFloppy(name), &in).ok());
        // Under its own name always whole; the removal may have taken
        // some of it under the other.
        EXPECT_EQ(before, IsDatedSetName(name) ? kCopies : static_cast<int>(in.size()));
      } else {
        bool copy = false;
        for (const BackupCopy& c : kBackupCopies) copy = copy || name == c.target;
        EXPECT_TRUE(copy) << "left on the drive";
      }
    }
    EXPECT_EQ(Bytes(kHistoryFile), history_);
    EXPECT_EQ(Bytes(kHistoryArchive), archive_);
    TimeClock s(fake);
    BackupToFloppy(s.console, s.config, 20);
    EXPECT_EQ(Copies(Drive(), Old).first, kCopies);
    EXPECT_EQ(Copies(OnFloppy(kToday), Old).first, kCopies);
    EXPECT_TRUE(CheckBackupSet(files(), Drive()).ok());
    std::vector<std::string> dated;
    ASSERT_TRUE(ListDatedSets(files(), Drive(), &dated).ok());
    ASSERT_EQ(dated.size(), 14u);
    EXPECT_EQ(dated.front(), kToday);
    EXPECT_EQ(dated.back(), "zentrova-2026-12-29");
    ASSERT_TRUE(files().ListFolder(Drive(), &names).ok());
    EXPECT_EQ(names.size(), 6u + 14u);
  }
  void KillAtEveryWrite(int size, test_support::Stop stop) {
    const test_support::SweepRuns runs = test_support::KillAtEveryWrite(
        fake.faulty_files(), [&] { LayOut(size); }, [&] { TimeClock s(fake); Work(s); },
        [&](const std::string& when) { CheckAfterCrash(when); }, 80, stop);
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
    // Cut before the set's marker, the old set stays; after it, the new one.
    EXPECT_GT(sets_old_, 0);
    EXPECT_GT(sets_new_, 0);
    EXPECT_GT(days_old_, 0);
    EXPECT_GT(days_new_, 0);
    std::printf("%s of the backup%s: kill points %d, old set %d, new set %d, mixed %d; "
                "the day's set old or empty %d, new %d\n",
                stop == test_support::Stop::kKill ? "kill sweep" : "power-cut sweep",
                today_there_ ? " (the day's set there)" : "", runs.kill_points, sets_old_,
                sets_new_, mixed_, days_old_, days_new_);
  }
  // A sync that fails as Linux fails it, at each write in turn, with and
  // without a power cut after the run.
  void FailSyncs(test_support::SyncFault fault) {
    sets_old_ = sets_new_ = mixed_ = days_old_ = days_new_ = 0;
    const test_support::SweepRuns runs = FailEachSync(
        fault, [&] { LayOut(3); }, [&] { TimeClock s(fake); Work(s); },
        [&](const std::string& when) { CheckAfterCrash(when); }, 80);
    EXPECT_GT(runs.kill_points, 0);
    std::printf("%s sweep of the backup: runs %d, old set %d, new set %d, mixed %d; "
                "the day's set old or empty %d, new %d\n",
                test_support::SyncFaultName(fault), runs.kill_points, sets_old_, sets_new_, mixed_,
                days_old_, days_new_);
  }
  std::string archive_, history_;
  std::vector<std::string> dated_;
  bool today_there_ = false;
  int sets_old_ = 0, sets_new_ = 0, mixed_ = 0, days_old_ = 0, days_new_ = 0;
};

TEST_F(BackupCrashTest, KilledAtEveryWrite) { KillAtEveryWrite(3, test_support::Stop::kKill); }

TEST_F(BackupCrashTest, CutAtEveryWrite) { KillAtEveryWrite(3, test_support::Stop::kPowerCut); }

TEST_F(BackupCrashTest, EveryFailedSyncLeavesOneSetInEachFolder) {
  for (test_support::SyncFault fault :
       {test_support::SyncFault::kOnce, test_support::SyncFault::kEio,
        test_support::SyncFault::kEioFromThen}) {
    FailSyncs(fault);
  }
}

TEST_F(BackupCrashTest, ASecondBackupOfTheDayKilledAtEveryWrite) {
  today_there_ = true;
  KillAtEveryWrite(3, test_support::Stop::kKill);
}

TEST_F(BackupCrashTest, KilledAtAnyMoment) { KillAtAnyMoment(20000); }

}  // namespace
}  // namespace zv
