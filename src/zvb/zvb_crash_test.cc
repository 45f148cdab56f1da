// Kills ZVb.exe's restore and removals with a real SIGKILL just before or
// just after each of their write calls (and, on a big file, at any moment),
// then checks what the kill left: the four data files load, no record is
// torn, no work order is lost (it is in the work-order file, in the archive
// or, for a restore, in the folder of the files put aside), and the next run
// ends as an uninterrupted one would, archiving nothing twice.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "files/backup_set.h"
#include "files/history_file.h"
#include "files/store.h"
#include "platform/keys.h"
#include "testing/kill_harness.h"
#include "testing/zvb_test_fixture.h"
#include "zvb/archive.h"
#include "zvb/restore.h"

namespace zv {
namespace {

using test_support::History;

// Each suite lays out its files, names the work to kill and checks what a
// kill left; the ways of killing are those of testing/kill_harness.h.
class ZvbCrashTest : public zvb_test::ZvbTest {
 protected:
  virtual void LayOut(int size) = 0;
  // Runs in the child: the keys are scripted there, so that the parent's
  // platform keeps none of them.
  virtual void Work(ZvbSession& session) = 0;
  virtual void CheckAfterCrash(const std::string& when) = 0;

  void KillAtEveryWrite(int size) {
    const test_support::SweepRuns runs = test_support::KillAtEveryWrite(
        fake.faulty_files(), [&] { LayOut(size); }, [&] { RunWork(); },
        [&](const std::string& when) { CheckAfterCrash(when); }, 60);
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
    EXPECT_GE(runs.kill_points, 8);  // the run has writes to kill, before and after
    // Each write's sync failed as Linux fails it, with and without a power
    // cut after the run; the next run on a sound disc finishes as always.
    for (test_support::SyncFault fault : test_support::kSyncFaults) {
      FailEachSync(
          fault, [&] { LayOut(size); }, [&] { RunWork(); },
          [&](const std::string& when) { CheckAfterCrash(when); }, 60);
    }
  }

  void KillAtAnyMoment(int size) {
    test_support::KillAtAnyMoment([&] { LayOut(size); }, [&] { RunWork(); },
                                  [&](const std::string& when) { CheckAfterCrash(when); });
  }

  // Whole records of `data` with how often each stands there.
  static std::map<std::string, int> Records(const std::string& data) {
    std::map<std::string, int> records;
    for (size_t at = 0; at + 76 <= data.size(); at += 76) ++records[data.substr(at, 76)];
    return records;
  }

 private:
  void RunWork() {
    ZvbSession s(fake);
    Work(s);
  }
};

// --- S and F

class RemovalCrashTest : public ZvbCrashTest, public ::testing::WithParamInterface<char> {
 protected:
  // `size` work orders, every third shipped long ago, every fifth forgotten
  // long ago, the rest finished; an archive of earlier removals.
  void LayOut(int size) override {
    orders_.clear();
    kept_.clear();
    gone_.clear();
    for (int n = 1; n <= size; ++n) {
      const char* comment = n % 3 == 0 ? "SHIPPED" : n % 5 == 0 ? "FORGOT COMMENT!!!" : "FINISHED";
      const std::string record = Order(std::to_string(n), " 6-01-2026", comment);
      orders_ += record;
      const bool goes = GetParam() == 'S' ? n % 3 == 0 : n % 3 != 0 && n % 5 == 0;
      (goes ? gone_ : kept_) += record;
    }
    archive_ = Order("1", " 1-02-2025", "SHIPPED");
    Put(kWorkOrderFile, orders_);
    Put(kArchiveFile, archive_);
    Put(kHistoryFile, History(1, 4));
    Put(kHoursFile, "a filed report\r\n");
    SetRecord(kArchiveMarkRecord, "");
  }
  void Work(ZvbSession& s) override {
    fake.Type(keys::kEnter, fake.Epoch() + 1);
    fake.Type("Y", fake.Epoch() + 2);
    RunFunction(s, *FunctionForKey(GetParam()));
  }
  void CheckAfterCrash(const std::string& when) override {
    SCOPED_TRACE(when);
    EXPECT_EQ(Bytes(kSettingsFile).size(), 3000u);
    EXPECT_EQ(Bytes(kHistoryFile), History(1, 4));
    EXPECT_EQ(Bytes(kHoursFile), "a filed report\r\n");
    const std::string orders = Bytes(kWorkOrderFile);
    EXPECT_TRUE(orders == orders_ || orders == kept_) << orders.size() << " bytes";
    // Every work order is in the file or in the archive.
    const std::string archive = Bytes(kArchiveFile);
    ASSERT_EQ(archive.substr(0, archive_.size()), archive_);
    auto there = Records(orders);
    for (const auto& [record, count] : Records(archive.substr(archive_.size()))) there[record] += count;
    for (const auto& [record, count] : Records(orders_)) {
      EXPECT_GE(there[record], count) << "lost: " << record.substr(0, 10);
    }
    // The next run finishes the job, each removed record archived once, and
    // leaves no history entry past the log mark.
    fake.Type(keys::kEnter, fake.Epoch() + 1);
    fake.Type("Y", fake.Epoch() + 2);
    RunFunction(session, *FunctionForKey(GetParam()));
    EXPECT_EQ(Bytes(kWorkOrderFile), kept_);
    EXPECT_EQ(Bytes(kArchiveFile), archive_ + gone_);
    EXPECT_TRUE(IsBlank(Record(kArchiveMarkRecord)));
    EXPECT_EQ(Record(kLogMarkRecord), test_support::MarkOf(Bytes(kHistoryFile)));
    EXPECT_FALSE(files().Exists(kWorkOrderNew));
  }
  std::string orders_, kept_, gone_, archive_;
};

TEST_P(RemovalCrashTest, KilledAtEveryWrite) { KillAtEveryWrite(40); }

TEST_P(RemovalCrashTest, KilledAtAnyMoment) { KillAtAnyMoment(9999); }

INSTANTIATE_TEST_SUITE_P(ShippedAndForgotten, RemovalCrashTest, ::testing::Values('S', 'F'));

// --- M and D: one settings record each, through the store's settings write

class SettingsFunctionCrashTest : public zvb_test::ZvbTest, public ::testing::WithParamInterface<char> {
 protected:
  void LayOut() {
    Put(kSettingsFile, settings_);
    Put(kHistoryFile, History(1, 4));
  }
  void Work() {
    ZvbSession s(fake);
    if (GetParam() == 'M') {
      fake.Press(keys::kUp, fake.Epoch() + 1);
      fake.Type("PARTS IN" + keys::kEnter.text(), fake.Epoch() + 2);
      fake.Type("Y", fake.Epoch() + 3);
      fake.Press(keys::kEsc, fake.Epoch() + 4);
    } else {
      fake.Type("c", fake.Epoch() + 1);
      fake.Type("Y", fake.Epoch() + 2);
      fake.Press(keys::kEsc, fake.Epoch() + 3);
    }
    RunFunction(s, *FunctionForKey(GetParam()));
  }
  // The settings file is as it was, or as it was with the one record
  // changed; nothing else of the folder moves.
  void Check(const std::string& when) {
    SCOPED_TRACE(when);
    const std::string now = Bytes(kSettingsFile);
    std::string changed = laid_out_;
    if (GetParam() == 'M') {
      SetField(changed, (kMacroUpRecord - 1) * 10, 10, "PARTS IN");
    } else {
      SetField(changed, (kBackupOptionsRecord - 1) * 10, 1, "C");
    }
    EXPECT_TRUE(now == laid_out_ || now == changed) << now.substr(80, 80);
    (now == laid_out_ ? as_was_ : changed_) += 1;
    EXPECT_EQ(Bytes(kHistoryFile), History(1, 4));
  }
  std::string settings_ = Bytes(kSettingsFile);
  std::string laid_out_;  // the settings as laid out, the history's mark in them
  int as_was_ = 0, changed_ = 0;
};

// Killed, cut by the power (what was not synced taken back) or with each
// write's sync failing (once, EIO once, EIO from then on; with and without
// a power cut after it).
TEST_P(SettingsFunctionCrashTest, EveryStopLeavesTheRecordOldOrNew) {
  LayOut();
  laid_out_ = Bytes(kSettingsFile);
  FaultyFileSystem& faulty = fake.faulty_files();
  for (test_support::Stop stop : {test_support::Stop::kKill, test_support::Stop::kPowerCut}) {
    const test_support::SweepRuns runs = test_support::KillAtEveryWrite(
        faulty, [&] { LayOut(); }, [&] { Work(); }, [&](const std::string& when) { Check(when); }, 20,
        stop);
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
    EXPECT_GT(runs.kill_points, 0);
  }
  for (test_support::SyncFault fault : test_support::kSyncFaults) {
    const test_support::SweepRuns runs = test_support::FailSyncAtEveryWrite(
        faulty, fault, [&] { LayOut(); }, [&] { Work(); },
        [&](const std::string& when) {
          faulty.Heal();
          faulty.ProgramStartsAgain();
          Check(when);
        },
        20);
    EXPECT_TRUE(runs.finished) << test_support::SyncFaultName(fault);
    EXPECT_GT(runs.kill_points, 0) << test_support::SyncFaultName(fault);
  }
  EXPECT_GT(as_was_, 0);
  EXPECT_GT(changed_, 0);
}

INSTANTIATE_TEST_SUITE_P(MacrosAndDrive, SettingsFunctionCrashTest, ::testing::Values('M', 'D'));

// --- U

class RestoreCrashTest : public ZvbCrashTest {
 protected:
  // The backup holds Friday's files and archives (or, `older_set_`, the
  // four files alone, as an older version made it); today's folder has
  // shortened its history since (entries 1 and 2 went to its archive) and
  // removed work order 18.
  void LayOut(int entries) override {
    for (const auto& e : std::filesystem::directory_iterator(fake.DataDir())) {
      if (e.path().filename().string().starts_with("before-restore-")) {
        std::filesystem::remove_all(e.path());
      }
    }
    const std::string earlier = History(101, 105);  // archived before Friday
    const std::string removed = Order("9", " 1-04-2027", "SHIPPED");
    const std::string shipped = Order("18", " 1-08-2027", "SHIPPED");
    WriteSettings({{EmpRecord(1, kEmpName), "ANNE"}, {kLastStartDateRecord, kFriday}});
    Put(kHistoryFile, History(1, entries + 2));
    backup_ = {{kWorkOrderFile, Order("17", " 1-08-2027", "FINISHED") + shipped},
               {kSettingsFile, Bytes(kSettingsFile)},
               {kHistoryFile, History(1, entries + 2)},
               {kHoursFile, "Friday's report\r\n"},
               {kHistoryArchive, earlier},
               {kArchiveFile, removed}};
    const std::string drive = fake.DriveFolder('B') + "/";
    for (const DataFile& f : RestoredFiles()) {
      const bool archive = f.name == std::string(kHistoryArchive) || f.name == std::string(kArchiveFile);
      if (archive && older_set_) {
        std::filesystem::remove(drive + f.copy);
      } else {
        Put(drive + f.copy, backup_[f.name]);
      }
    }
    // Today's, the history shortened since: the copy's is the longer one,
    // and what it holds past today's log mark must never be replayed.
    // The set's own files prove where its history begins in today's
    // archive, and which work orders were removed since: an older set
    // gets the archives as far as they come before it.
    WriteSettings({});
    Put(kHistoryFile, History(3, entries + 2));
    Put(kHistoryArchive, earlier + History(1, 2));
    Put(kArchiveFile, removed + shipped);
    Put(kWorkOrderFile, Order("17", kToday10, "FINISHED") + Order("20", kToday10, kOpenMarker) +
                            Order("21", kToday10, "SHIPPED"));
    Put(kHoursFile, "today's report\r\n");
    current_.clear();
    for (const DataFile& f : RestoredFiles()) current_[f.name] = Bytes(f.name);
  }
  void Work(ZvbSession& s) override {
    fake.Type("Y", fake.Epoch() + 1);
    RunFunction(s, *FunctionForKey('U'));
  }
  std::string AsideFolder() {
    for (const auto& e : std::filesystem::directory_iterator(fake.DataDir())) {
      if (e.is_directory() && e.path().filename().string().starts_with("before-restore-")) {
        return e.path().filename().string();
      }
    }
    return "";
  }
  // What the next start of any program sees once it has finished or undone
  // the restore (it does so before it reads anything): the six files all
  // as they were or all the backup's, no temporary file or marker left, and
  // whatever was replaced complete in the folder. Every history entry is
  // once in the archive or the history, in order, and the archives' marks
  // fit. The mark is never blanked, so the store finds nothing unfinished
  // in either set.
  void CheckAfterCrash(const std::string& when) override {
    SCOPED_TRACE(when);
    ASSERT_TRUE(FinishRestore(files()).ok());
    int as_was = 0, restored = 0;
    const int all = static_cast<int>(RestoredFiles().size());
    for (const DataFile& f : RestoredFiles()) {
      const std::string now = Bytes(f.name);
      as_was += now == current_[f.name];
      restored += now == backup_[f.name];
      EXPECT_EQ(Bytes(std::string(f.name) + kRestoreTempSuffix), "(missing)") << f.name;
    }
    EXPECT_EQ(Bytes(kRestoreMarker), "(missing)");
    EXPECT_TRUE(as_was == all || restored == all) << as_was << " as they were, " << restored << " restored";
    ++(restored == all ? restored_ : as_was == all ? as_was_ : mixed_);
    const std::string entries = Bytes(kHistoryArchive) + Bytes(kHistoryFile);
    EXPECT_TRUE(entries == current_[kHistoryArchive] + current_[kHistoryFile] ||
                entries == backup_[kHistoryArchive] + backup_[kHistoryFile]);
    EXPECT_TRUE(CheckArchiveMarks(Bytes(kSettingsFile), files().Size(kArchiveFile),
                                  files().Size(kHistoryArchive)).ok());
    if (restored == all) {
      for (const DataFile& f : RestoredFiles()) {
        EXPECT_EQ(Bytes(AsideFolder() + "/" + f.name), current_[f.name]) << f.name;
      }
    }
    const std::string orders = Bytes(kWorkOrderFile);
    int finished = -1;
    ASSERT_TRUE(Store(files()).Recover(kToday, &finished).ok());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(Bytes(kWorkOrderFile), orders);
    // Restoring again ends as an uninterrupted restore does.
    fake.Type("Y", fake.Epoch() + 1);
    RunFunction(session, *FunctionForKey('U'));
    for (const DataFile& f : RestoredFiles()) EXPECT_EQ(Bytes(f.name), backup_[f.name]) << f.name;
    for (const DataFile& f : RestoredFiles()) {
      EXPECT_FALSE(files().Exists(std::string(f.name) + ".zv-copy")) << f.name;
    }
  }
  const char* Kind() const { return older_set_ ? " (an older set, without archives)" : ""; }
  void Sweep(test_support::Stop stop) {
    const test_support::SweepRuns runs = test_support::KillAtEveryWrite(
        fake.faulty_files(), [&] { LayOut(4); }, [&] { ZvbSession s(fake); Work(s); },
        [&](const std::string& when) { CheckAfterCrash(when); }, 80, stop);
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
    EXPECT_GT(as_was_, 0);
    EXPECT_GT(restored_, 0);
    std::printf("%s of the restore%s: kill points %d, as they were %d, restored %d, mixed %d\n",
                stop == test_support::Stop::kKill ? "kill sweep" : "power-cut sweep", Kind(),
                runs.kill_points, as_was_, restored_, mixed_);
  }
  void FailSyncs(test_support::SyncFault fault) {
    as_was_ = restored_ = mixed_ = 0;
    const test_support::SweepRuns runs = FailEachSync(
        fault, [&] { LayOut(4); }, [&] { ZvbSession s(fake); Work(s); },
        [&](const std::string& when) { CheckAfterCrash(when); }, 80);
    EXPECT_GT(runs.kill_points, 0);
    std::printf("%s sweep of the restore%s: runs %d, as they were %d, restored %d, mixed %d\n",
                test_support::SyncFaultName(fault), Kind(), runs.kill_points, as_was_, restored_,
                mixed_);
  }
  void EveryFailedSync() {
    for (test_support::SyncFault fault :
         {test_support::SyncFault::kOnce, test_support::SyncFault::kEio,
          test_support::SyncFault::kEioFromThen}) {
      FailSyncs(fault);
    }
  }
  std::map<std::string, std::string> backup_, current_;
  bool older_set_ = false;
  int as_was_ = 0, restored_ = 0, mixed_ = 0;
};

// An older set: the archives that go in place are today's as far as the
// set proves them older than itself.
class OlderSetRestoreCrashTest : public RestoreCrashTest {
 protected:
  OlderSetRestoreCrashTest() { older_set_ = true; }
  void LayOut(int entries) override {
    RestoreCrashTest::LayOut(entries);
    backup_[kHistoryArchive] = History(101, 105);
    backup_[kArchiveFile] = Order("9", " 1-04-2027", "SHIPPED");
  }
};

// A sync that fails as Linux fails it at each write of the restore, with
// and without a power cut after it: the next start still finds the four
// files of one day.
TEST_F(RestoreCrashTest, EveryFailedSyncLeavesTheFilesOfOneDay) { EveryFailedSync(); }

TEST_F(RestoreCrashTest, KilledAtEveryWrite) { Sweep(test_support::Stop::kKill); }

TEST_F(RestoreCrashTest, CutAtEveryWrite) { Sweep(test_support::Stop::kPowerCut); }

TEST_F(RestoreCrashTest, KilledAtAnyMoment) { KillAtAnyMoment(20000); }

TEST_F(OlderSetRestoreCrashTest, KilledAtEveryWrite) { Sweep(test_support::Stop::kKill); }

TEST_F(OlderSetRestoreCrashTest, CutAtEveryWrite) { Sweep(test_support::Stop::kPowerCut); }

TEST_F(OlderSetRestoreCrashTest, EveryFailedSyncLeavesTheFilesOfOneDay) { EveryFailedSync(); }

}  // namespace
}  // namespace zv
