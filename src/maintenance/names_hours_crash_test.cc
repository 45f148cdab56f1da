// Kills a new name, a filing of the clocked-hours report and a clearing of
// the hours with a real SIGKILL just before or just after each of their
// write calls, then checks that the files load and hold one of the
// outcomes of an uninterrupted run: no record torn, and the hours cleared
// only with the report that held them filed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "maintenance/employee_names.h"
#include "maintenance/hours_report.h"
#include "platform/keys.h"
#include "testing/day_test_fixture.h"
#include "testing/kill_harness.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using testing_day::DayTest;

// Each suite lays out its files, names the work and checks what a kill left;
// the killing is the shared harness's (testing/kill_harness.h).
class KillSweep : public DayTest {
 protected:
  virtual void LayOut() = 0;
  // Runs in the child, and once in the parent for the outcome of a whole run.
  virtual void Work(TimeClock& state) = 0;
  virtual void CheckAfterCrash(const std::string& when) = 0;

  // A run that nothing interrupts, on the files as laid out: what it leaves
  // is the outcome a killed run may reach.
  void WholeRun() {
    LayOut();
    TimeClock s(fake);
    Work(s);
  }

  void KillAtEveryWrite() {
    SweepEveryWrite([this] { LayOut(); }, [this](TimeClock& s) { Work(s); },
                    [this](const std::string& when) { CheckAfterCrash(when); });
  }

  // As start-up takes them: the names and the clock status.
  void LoadEmployees(TimeClock& s) {
    std::string data;
    if (!SettingsFile(files()).ReadAll(&data).ok()) throw std::runtime_error("settings");
    for (int e = 1; e <= kEmployees; ++e) {
      s.roster.Employees[e].EmpName = SettingsRecordOf(data, EmpRecord(e, kEmpName));
      s.roster.Employees[e].ClockedIn = !IsBlank(SettingsRecordOf(data, EmpRecord(e, kEmpInTime)));
    }
  }
  // The keys of a session from 10:00:00 on, a second apart: every run reads
  // the same clock, so every run files the same report.
  void Script(const std::vector<Keystrokes>& keys) {
    fake.SetEpoch(fake.At("10:00:00"));
    double at = fake.Epoch();
    for (const Keystrokes& k : keys) fake.Press(k, at += 1);
  }

};

class NameCrashTest : public KillSweep {
 protected:
  // A settled installation (the log mark at the history's end): the name
  // goes through the store, which settles first.
  void LayOut() override { WriteSettings({{kLogMarkRecord, LogMarkText(0, "")}}); }
  void Work(TimeClock& s) override {
    LoadEmployees(s);
    Script({"1", "A", "n", "n", "e", "l", "i", "e", "s", "e", keys::kEnter, keys::kEsc});
    EmployeeNames(s.console, s.config, s.roster);
  }
  // The settings file is whole, with the old name or the new one.
  void CheckAfterCrash(const std::string& when) override {
    SCOPED_TRACE(when);
    const std::string now = Bytes(kSettingsFile);
    EXPECT_TRUE(now == old_ || now == new_) << now.substr(190, 10);
  }
  void SetUp() override {
    LayOut();
    old_ = Bytes(kSettingsFile);
    WholeRun();
    new_ = Bytes(kSettingsFile);
    ASSERT_NE(old_, new_);
    ASSERT_EQ(new_.substr(190, 10), "Anneliese ");
  }
  std::string old_, new_;
};

TEST_F(NameCrashTest, KilledAtEveryWrite) { KillAtEveryWrite(); }

// Anna and Bob have hours; "HOURS" holds an older report.
class HoursCrashTest : public KillSweep {
 protected:
  void LayOut() override {
    WriteSettings({{EmpRecord(1, kEmpHours), " 12.5"},
                   {EmpRecord(2, kEmpHours), " 3.25+"},
                   {kHoursClearedTimeRecord, " 8:15:00"},
                   {kHoursClearedDateRecord, " 1-04-2027"},
                   {kLogMarkRecord, LogMarkText(0, "")}});
    Put(kHoursFile, kOlder);
    ASSERT_TRUE(test_support::Door(files()).Remove(kHoursTemp).ok());
  }
  static constexpr const char* kOlder = "an older report\r\n";

  // The files load, the settings are old or cleared as a whole, "HOURS" is
  // old or has the new report in front, and cleared hours come only with it.
  void CheckAfterCrash(const std::string& when) override {
    SCOPED_TRACE(when);
    std::string data;
    ASSERT_TRUE(SettingsFile(files()).ReadAll(&data).ok());
    std::string hours;
    ASSERT_TRUE(files().ReadAll(kHoursFile, &hours).ok());
    const bool filed = hours == filed_;
    EXPECT_TRUE(filed || hours == kOlder) << hours.size() << " bytes";
    if (data == cleared_) {
      EXPECT_TRUE(filed) << "hours cleared, report not filed";
    } else {
      EXPECT_EQ(data, old_settings_) << "a torn settings file";
    }
  }
  std::string old_settings_, cleared_, filed_;
};

class FilingCrashTest : public HoursCrashTest {
 protected:
  void Work(TimeClock& s) override {
    LoadEmployees(s);
    Script({"F", keys::kEsc});
    ClockedHoursReport(s.console, s.config, s.roster);
  }
  void SetUp() override {
    LayOut();
    old_settings_ = Bytes(kSettingsFile);
    cleared_ = "(never)";
    WholeRun();
    filed_ = Bytes(kHoursFile);
    ASSERT_EQ(Bytes(kSettingsFile), old_settings_);
    ASSERT_TRUE(filed_.ends_with(kOlder));
    ASSERT_GT(filed_.size(), std::string(kOlder).size());
  }
};

TEST_F(FilingCrashTest, KilledAtEveryWrite) { KillAtEveryWrite(); }

class ClearingCrashTest : public HoursCrashTest {
 protected:
  void Work(TimeClock& s) override {
    LoadEmployees(s);
    Script({"C", "Y", keys::kEsc});
    ClockedHoursReport(s.console, s.config, s.roster);
  }
  void SetUp() override {
    LayOut();
    old_settings_ = Bytes(kSettingsFile);
    WholeRun();
    cleared_ = Bytes(kSettingsFile);
    filed_ = Bytes(kHoursFile);
    ASSERT_NE(cleared_, old_settings_);
    ASSERT_EQ(SettingsRecordOf(cleared_, EmpRecord(1, kEmpHours)), " 0.00     ");
    // The filed report holds the hours it cleared.
    ASSERT_NE(filed_.find("ANNA        12.5"), std::string::npos);
  }
};

TEST_F(ClearingCrashTest, KilledAtEveryWrite) { KillAtEveryWrite(); }

}  // namespace
}  // namespace zv
