// Kills ZVb.exe's restore and removals with a real SIGKILL just before or
// just after each of their write calls (and, on a big file, at any moment),
// then checks what the kill left: the four data files load, no record is
// torn, no work order is lost (it is in the work-order file, in the archive
// or, for a restore, in the folder of the files put aside), and the next run
// ends as an uninterrupted one would, archiving nothing twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "files/history_file.h"
#include "files/store.h"
#include "platform/keys.h"
#include "testing/kill_harness.h"
#include "zvb/archive.h"
#include "zvb/restore.h"
#include "zvb/zvb_test_support.h"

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
    EXPECT_EQ(Record(kLogMarkRecord), Pad(std::to_string(HistoryLength(files())), 10));
    EXPECT_FALSE(files().Exists(kWorkOrderNew));
  }
  std::string orders_, kept_, gone_, archive_;
};

TEST_P(RemovalCrashTest, KilledAtEveryWrite) { KillAtEveryWrite(40); }

TEST_P(RemovalCrashTest, KilledAtAnyMoment) { KillAtAnyMoment(9999); }

INSTANTIATE_TEST_SUITE_P(ShippedAndForgotten, RemovalCrashTest, ::testing::Values('S', 'F'));

// --- U

class RestoreCrashTest : public ZvbCrashTest {
 protected:
  void LayOut(int entries) override {
    for (const auto& e : std::filesystem::directory_iterator(fake.DataDir())) {
      if (e.path().filename().string().starts_with("before-restore-")) {
        std::filesystem::remove_all(e.path());
      }
    }
    // The backup: Friday's files.
    WriteSettings({{EmpRecord(1, kEmpName), "ANNE"}, {kLastStartDateRecord, kFriday}});
    Put(kHistoryFile, History(1, entries + 2));
    backup_ = {{kWorkOrderFile, Order("17", " 1-08-2027", "FINISHED") + Order("18", " 1-08-2027", "SHIPPED")},
               {kSettingsFile, Bytes(kSettingsFile)},
               {kHistoryFile, History(1, entries + 2)},
               {kHoursFile, "Friday's report\r\n"}};
    const std::string drive = fake.DriveFolder('B') + "/";
    for (const DataFile& f : RestoredFiles()) Put(drive + f.copy, backup_[f.name]);
    // Today's, the history shortened since: the copy's is the longer one,
    // and what it holds past today's log mark must never be replayed.
    WriteSettings({});
    Put(kHistoryFile, History(3, entries + 2));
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
  void CheckAfterCrash(const std::string& when) override {
    SCOPED_TRACE(when);
    const std::string folder = AsideFolder();
    for (const DataFile& f : RestoredFiles()) {
      SCOPED_TRACE(f.name);
      std::string now = Bytes(f.name);
      if (f.kind == DataKind::kSettings && now != backup_[f.name]) {
        // The log mark may stand blanked, which the store reads as "all done".
        ASSERT_EQ(now.size(), 3000u);
        SetField(now, (kLogMarkRecord - 1) * 10, 10, SettingsRecordOf(current_[f.name], kLogMarkRecord));
      }
      EXPECT_TRUE(now == current_[f.name] || now == backup_[f.name]) << now.size() << " bytes";
      // Whatever was replaced is in the folder, complete.
      if (now != current_[f.name]) {
        EXPECT_EQ(Bytes(folder + "/" + f.name), current_[f.name]);
      }
    }
    // The time clock's start replays nothing onto the work orders.
    const std::string orders = Bytes(kWorkOrderFile);
    ASSERT_TRUE(Store(files()).Recover(kToday).ok());
    EXPECT_EQ(Bytes(kWorkOrderFile), orders);
    // Restoring again ends as an uninterrupted restore does.
    fake.Type("Y", fake.Epoch() + 1);
    RunFunction(session, *FunctionForKey('U'));
    for (const DataFile& f : RestoredFiles()) EXPECT_EQ(Bytes(f.name), backup_[f.name]) << f.name;
    for (const DataFile& f : RestoredFiles()) {
      EXPECT_FALSE(files().Exists(std::string(f.name) + ".zv-copy")) << f.name;
    }
  }
  std::map<std::string, std::string> backup_, current_;
};

TEST_F(RestoreCrashTest, KilledAtEveryWrite) { KillAtEveryWrite(4); }

TEST_F(RestoreCrashTest, KilledAtAnyMoment) { KillAtAnyMoment(20000); }

}  // namespace
}  // namespace zv
