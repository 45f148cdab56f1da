// Kills a wipe-out, a changed total and a password change with a real
// SIGKILL just before or just after each of their write calls, then checks
// that the files load, that no record is torn, and that after the next
// start's recovery each change has happened completely or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "maintenance/corrections.h"
#include "maintenance/maintenance_menu.h"
#include "platform/keys.h"
#include "testing/day_test_fixture.h"
#include "testing/file_door.h"
#include "testing/kill_harness.h"

namespace zv {
namespace {

using test_support::History;
using test_support::WorkOrderRecord;
using testing_day::DayTest;

const std::string kNumber = Pad("642123", 10);

std::string Finished(const std::string& number, const std::string& total) {
  return WorkOrderRecord(number, "ANNA", " 1-11-2027", " 7:00", " 13", total, "FINISHED");
}

// The files of one outcome.
struct Files {
  std::string orders, history, settings;
  bool operator==(const Files&) const = default;
};

class CorrectionKillSweep : public DayTest {
 protected:
  virtual void LayOut() = 0;
  // Runs in the child, and once in the parent for the outcome of a whole run.
  virtual void Work(TimeClock& state) = 0;

  void SetUp() override {
    LayOut();
    before_ = Now();
    TimeClock s(fake);
    Work(s);
    after_ = Now();
    ASSERT_NE(before_, after_) << "the work changed nothing";
  }

  Files Now() { return {Bytes(kWorkOrderFile), Bytes(kHistoryFile), Bytes(kSettingsFile)}; }

  // The keys of a session from 10:00:00 on, a second apart: every run reads
  // the same clock.
  void Script(const std::vector<Keystrokes>& keys) {
    fake.SetEpoch(fake.At("10:00:00"));
    double at = fake.Epoch();
    for (const Keystrokes& k : keys) fake.Press(k, at += 1);
  }

  // What a kill left: files that load and hold whole records; then, once
  // the next start has finished what was begun, the files as they were or
  // as the whole run left them (the log mark aside: it may stand anywhere
  // up to the history's end).
  void CheckAfterCrash(const std::string& when) {
    SCOPED_TRACE(when);
    std::string settings;
    ASSERT_TRUE(SettingsFile(files()).ReadAll(&settings).ok());
    std::vector<WorkOrder> orders;
    ASSERT_TRUE(WorkOrderFile(files()).ReadAll(&orders).ok());
    const std::string order_bytes = test_support::FileBytes(fake, kWorkOrderFile);
    EXPECT_EQ(order_bytes.size() % kWorkOrderRecordLength, 0u) << "a torn work-order file";
    for (const WorkOrder& order : orders) EXPECT_EQ(order.woEol, "\r\n");
    CheckBeforeRecovery();

    Store store(files());
    ASSERT_TRUE(store.Recover(kToday).ok());
    ASSERT_TRUE(store.RemoveLeftovers().ok());
    const Files now = Now();
    const bool none = WithoutMark(now) == WithoutMark(before_);
    const bool all = WithoutMark(now) == WithoutMark(after_);
    EXPECT_TRUE(none || all) << "work-order file of " << now.orders.size() << " bytes, history of "
                             << now.history.size();
    CheckAfterRecovery(all);
  }
  virtual void CheckBeforeRecovery() {}
  virtual void CheckAfterRecovery(bool /*done*/) {}

  static Files WithoutMark(Files files) {
    if (files.settings.size() == kSettingsLength) {
      files.settings.replace((kLogMarkRecord - 1) * kSettingsRecordLength, kSettingsRecordLength,
                             kSettingsRecordLength, ' ');
    }
    return files;
  }

  void KillAtEveryWrite() {
    SweepEveryWrite([this] { LayOut(); }, [this](TimeClock& s) { Work(s); },
                    [this](const std::string& when) { CheckAfterCrash(when); });
  }

  Files before_, after_;
};

// 642123 twice among three others; the history holds older entries.
class WipeOutCrashTest : public CorrectionKillSweep {
 protected:
  void LayOut() override {
    WriteSettings({});
    old_orders_ = Finished("100", " 1.00") + Finished("200", " 3.00") + Finished("642123", " 2.00") +
                  Finished("642123", " 4.00") + Finished("700000", " 5.00");
    Put(kWorkOrderFile, old_orders_);
    Put(kHistoryFile, History(1, 20));
    for (const char* name : {kWorkOrderTemp, kWorkOrderNew, "WORKORDE.tmp.zv-copy"}) {
      ASSERT_TRUE(test_support::Door(files()).Remove(name).ok());
    }
  }
  void Work(TimeClock& s) override {
    Script({"6", "4", "2", "1", "2", "3", keys::kEnter});
    WipeOutWorkOrder(s.console, s.config, s.main_screen);
  }
  // The work-order file is the old one or the new one, never in between.
  void CheckBeforeRecovery() override {
    const std::string now = Bytes(kWorkOrderFile);
    EXPECT_TRUE(now == old_orders_ || now == after_.orders) << now.size() << " bytes";
  }
  // Done: both records gone, the cancelled record filed once, and the file
  // kept whole in "WORKORDE.tmp" with the record found rewritten as cancelled.
  void CheckAfterRecovery(bool done) override {
    if (!done) return;
    std::string copy = old_orders_;
    copy.replace(copy.rfind(kNumber), 76,
                 Pad("642123", 10) + Pad("CANCELLED", 25) + Pad(" 2", 6) + Pad("", 33) + "\r\n");
    EXPECT_EQ(Bytes(kWorkOrderTemp), copy);
    EXPECT_EQ(Bytes(kWorkOrderFile).find(kNumber), std::string::npos);
  }
  std::string old_orders_;
};

TEST_F(WipeOutCrashTest, KilledAtEveryWrite) {
  ASSERT_EQ(after_.orders, Finished("100", " 1.00") + Finished("200", " 3.00") + Finished("700000", " 5.00"));
  ASSERT_EQ(after_.history.size(), before_.history.size() + kHistoryEntryLength);
  KillAtEveryWrite();
}

class TotalCrashTest : public CorrectionKillSweep {
 protected:
  void LayOut() override {
    WriteSettings({});
    Put(kWorkOrderFile, Finished("100", " 1.00") + Finished("642123", " 12.50") +
                            Finished("700000", " 3.00"));
    Put(kHistoryFile, History(1, 20));
  }
  void Work(TimeClock& s) override {
    Script({"6", "4", "2", "1", "2", "3", keys::kEnter, "7", keys::kEnter});
    ChangeTotalTime(s.console, s.config, s.main_screen);
  }
  // The record holds the old total or the new one.
  void CheckBeforeRecovery() override {
    const std::string record = Bytes(kWorkOrderFile).substr(kWorkOrderRecordLength, kWorkOrderRecordLength);
    EXPECT_TRUE(record == Finished("642123", " 12.50") || record == Finished("642123", " 7.00"));
  }
};

TEST_F(TotalCrashTest, KilledAtEveryWrite) {
  ASSERT_EQ(after_.orders.substr(kWorkOrderRecordLength, kWorkOrderRecordLength),
            Finished("642123", " 7.00"));
  KillAtEveryWrite();
}

class PasswordCrashTest : public CorrectionKillSweep {
 protected:
  void LayOut() override {
    WriteSettings({{kPasswordRecord, StoredPassword("OWNR")}});
    Put(kHistoryFile, History(1, 5));
  }
  void Work(TimeClock& s) override {
    s.config.Password = Pad("OWNR", 10);
    Script({"N", "E", "W", "7", keys::kEnter});
    ChangeMaintenancePassword(s.console, s.config, s.main_screen);
  }
  // Every record but the password's as it was; the password old or new.
  void CheckBeforeRecovery() override {
    const std::string now = Bytes(kSettingsFile);
    const size_t at = (kPasswordRecord - 1) * kSettingsRecordLength;
    const std::string password = now.substr(at, kSettingsRecordLength);
    EXPECT_TRUE(password == StoredPassword("OWNR") || password == StoredPassword("NEW7"));
    std::string rest = now;
    rest.replace(at, kSettingsRecordLength, StoredPassword("OWNR"));
    EXPECT_EQ(WithoutMark({"", "", rest}), WithoutMark({"", "", before_.settings}));
  }
};

TEST_F(PasswordCrashTest, KilledAtEveryWrite) {
  ASSERT_EQ(after_.settings.substr((kPasswordRecord - 1) * kSettingsRecordLength, kSettingsRecordLength),
            StoredPassword("NEW7"));
  KillAtEveryWrite();
}

}  // namespace
}  // namespace zv
