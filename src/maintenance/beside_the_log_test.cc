// The maintenance entries that write what no history entry describes (the
// clearing of the clocked hours, a name, the password) after a settle that
// failed: the store refuses them until the last change is settled, so that
// no entry carried out later writes over them. Each case ends with the
// restart that carries out what is past the mark, and checks that the files
// hold what the screen said.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "maintenance/maintenance_menu.h"
#include "platform/keys.h"
#include "testing/day_test_fixture.h"

namespace zv {
namespace {

using testing_day::DayTest;

constexpr const char* kPassword = "OWNR";

// How the settle goes wrong on the menu's way in.
enum class Fault {
  kHistoryUnreadable,   // every read of the history's tail fails, till the restart
  kHistoryReadOnce,     // the menu's settle alone cannot read it
  kChangesStopped,      // a write or sync failed earlier: changes are stopped
};

const char* Name(Fault fault) {
  switch (fault) {
    case Fault::kHistoryUnreadable: return "history unreadable";
    case Fault::kHistoryReadOnce: return "history unreadable once";
    case Fault::kChangesStopped: return "changes stopped";
  }
  return "";
}

// ANNA (slot 1) clocked in at 8:00 with 10.00 hours and clocked out at
// 10:00 with 12.00: both entries are in the history, the mark stands
// before the clock-out.
class BesideTheLogTest : public DayTest {
 protected:
  static std::string ClockIn() {
    return ClockingEntry("ANNA", kToday10, " 8:00", " 10.00", "Clocking in. ");
  }
  static std::string ClockOut() {
    return ClockingEntry("ANNA", kToday10, "10:00", " 12.00", "Clocking out. (2.00)");
  }

  // `done`: the clock-out's records are written (only its settle is
  // missing); otherwise ANNA is still in on the disc and in memory.
  void LayOut(bool done) {
    Put(kHistoryFile, ClockIn() + "\r\n" + ClockOut() + "\r\n");
    WriteSettings({{kPasswordRecord, StoredPassword(kPassword)},
                   {kLogMarkRecord, "76"},
                   {kHoursClearedTimeRecord, " 7:00:00"},
                   {kHoursClearedDateRecord, " 1-04-2027"},
                   {EmpRecord(1, kEmpHours), done ? " 12.00" : " 10.00"},
                   {EmpRecord(1, kEmpInTime), done ? "" : "08:00:00"},
                   {EmpRecord(1, kEmpInDate), done ? "" : kToday}});
    Put(kHoursFile, "");
    // As start-up loads them.
    state.config.Password = Pad(kPassword, 10);
    for (int e : {1, 2, 8, 33}) state.roster.Employees[e].EmpName = Record(EmpRecord(e, kEmpName));
    state.roster.Employees[1].ClockedIn = !done;
    screen.SetColor(7, 1);
    screen.Clear();
  }

  void Inject(Fault fault) {
    FaultyFileSystem& faulty = fake.faulty_files();
    switch (fault) {
      case Fault::kHistoryUnreadable:
      case Fault::kHistoryReadOnce: {
        const bool once = fault == Fault::kHistoryReadOnce;
        faulty.before_read = [once, failed = false](int, const std::string& what) mutable {
          if (what != std::string("ReadAt ") + kHistoryFile || (once && failed)) return Status::OK();
          failed = true;
          return Status::Error("Read fault");
        };
        break;
      }
      case Fault::kChangesStopped:
        files().StopChanges(Status::Error(StatusCode::kIOError, "Input/output error"));
        break;
    }
  }

  // The next morning: a program started afresh on the same files (a file
  // system of its own, with changes not stopped).
  void Restart() {
    std::unique_ptr<FileSystem> again = NewPosixFileSystem(fake.DataDir());
    ASSERT_TRUE(Store(*again).Recover("01-12-2027").ok());
    ASSERT_TRUE(again->ReadAll(kSettingsFile, &after_).ok());
    ASSERT_TRUE(again->ReadAll(kHoursFile, &hours_file_).ok());
  }
  std::string After(int record) const { return SettingsRecordOf(after_, record); }

  void Key(const Keystrokes& key, const std::string& hhmmss) { fake.Press(key, fake.At(hhmmss)); }
  void Enter(const std::string& typed, const std::string& hhmmss) {
    fake.Type(typed + keys::kEnter.text(), fake.At(hhmmss));
  }

  std::string after_, hours_file_;
};

class ClearingAfterAFailedSettle : public BesideTheLogTest,
                                   public ::testing::WithParamInterface<Fault> {};

// V, C, Y: the hours are cleared only with the report that holds ANNA's
// 12.00 filed, and then stay cleared after the restart; or nothing is
// cleared, the screen says so, and ANNA has her 12.00.
TEST_P(ClearingAfterAFailedSettle, HoursClearedStayClearedAndArePaidOnce) {
  LayOut(true);
  Inject(GetParam());
  std::string row6, row8;
  Enter(kPassword, "08:00:01");
  Key("V", "08:00:02");
  Key("C", "08:00:03");
  Key("Y", "08:00:04");
  fake.CallAt(fake.At("08:00:05"), [&] {
    row6 = TrimLeft(screen.RowTrimmed(6));
    row8 = TrimLeft(screen.RowTrimmed(8));
  });
  Key(keys::kEsc, "08:00:20");
  Key(keys::kEsc, "08:00:40");
  Key(keys::kEsc, "08:01:00");
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  Restart();

  const bool said_cleared = row6.find("at  8:00 on  1-11-2027") != std::string::npos;
  if (said_cleared) {
    EXPECT_EQ(row8, "C - Clear all the clocked hours to zero (Files first).");
    EXPECT_EQ(After(EmpRecord(1, kEmpHours)), Pad(" 0.00", 10)) << "paid twice";
    EXPECT_EQ(After(kHoursClearedDateRecord), Pad(" 1-11-2027", 10));
    EXPECT_NE(hours_file_.find("ANNA        12.00"), std::string::npos) << hours_file_;
  } else {
    EXPECT_TRUE(row8.ends_with("Nothing was cleared.")) << row8;
    EXPECT_EQ(row6, "Clocked hours were last cleared to zero at  7:00 on  1-04-2027.");
    EXPECT_EQ(After(EmpRecord(1, kEmpHours)), Pad(" 12.00", 10));
    EXPECT_EQ(After(kHoursClearedDateRecord), Pad(" 1-04-2027", 10));
    EXPECT_EQ(hours_file_, "");
  }
  // Where the settle can be done at all, the clearing goes ahead after it.
  EXPECT_EQ(said_cleared, GetParam() == Fault::kHistoryReadOnce) << row8;
}

INSTANTIATE_TEST_SUITE_P(Faults, ClearingAfterAFailedSettle,
                         ::testing::Values(Fault::kHistoryUnreadable, Fault::kHistoryReadOnce,
                                           Fault::kChangesStopped),
                         [](const auto& info) {
                           std::string name = Name(info.param);
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

// The report built before the settle shows hours that the settle then
// changes: it is not filed, and nothing is cleared.
TEST_F(BesideTheLogTest, AReportOlderThanTheSettleIsNeitherFiledNorCleared) {
  LayOut(true);
  // The clock-out's total written back as it was before it, with the mark
  // still before it: the settle finds it undone and does it.
  SetRecord(EmpRecord(1, kEmpHours), " 10.00");
  Inject(Fault::kHistoryReadOnce);
  std::string row8;
  Enter(kPassword, "08:00:01");
  Key("V", "08:00:02");
  Key("C", "08:00:03");
  Key("Y", "08:00:04");
  fake.CallAt(fake.At("08:00:05"), [&] { row8 = TrimLeft(screen.RowTrimmed(8)); });
  Key(keys::kEsc, "08:00:20");
  Key(keys::kEsc, "08:00:40");
  Key(keys::kEsc, "08:01:00");
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  Restart();
  EXPECT_EQ(row8,
            "The report was not filed: The settings changed meanwhile. Nothing was cleared.");
  EXPECT_EQ(After(EmpRecord(1, kEmpHours)), Pad(" 12.00", 10));
  EXPECT_EQ(hours_file_, "");
}

class NameAfterAFailedSettle : public BesideTheLogTest,
                               public ::testing::WithParamInterface<Fault> {};

// ANNA's clock-out is past the mark, not done; slot 1 is given the name
// ANNE. The restart must clock out slot 1 with ANNA's 12.00, whichever
// name it then has: the store never lets the name change before it.
TEST_P(NameAfterAFailedSettle, TheClockOutIsDoneOnItsSlot) {
  LayOut(false);
  ASSERT_TRUE(state.roster.Employees[1].ClockedIn);
  Inject(GetParam());
  std::string notice;
  Enter(kPassword, "08:00:01");
  Key("N", "08:00:02");
  Key("1", "08:00:03");
  Enter("ANNE", "08:00:04");
  fake.CallAt(fake.At("08:00:06"), [&] { notice = TrimLeft(screen.RowTrimmed(8)); });
  Key(keys::kEsc, "08:00:30");
  Key(keys::kEsc, "08:00:50");
  Key(keys::kEsc, "08:01:10");
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  Restart();

  EXPECT_EQ(After(EmpRecord(1, kEmpHours)), Pad(" 12.00", 10)) << "ANNA's clock-out lost";
  EXPECT_TRUE(IsBlank(After(EmpRecord(1, kEmpInTime))));
  const bool renamed = After(EmpRecord(1, kEmpName)) == Pad("ANNE", 10);
  EXPECT_EQ(renamed, GetParam() == Fault::kHistoryReadOnce) << notice;
  EXPECT_EQ(state.roster.Employees[1].EmpName, Pad(renamed ? "ANNE" : "ANNA", 10));
  if (!renamed) {
    EXPECT_TRUE(notice.starts_with("The name was not stored: ")) << notice;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, NameAfterAFailedSettle,
                         ::testing::Values(Fault::kHistoryUnreadable, Fault::kHistoryReadOnce,
                                           Fault::kChangesStopped),
                         [](const auto& info) {
                           std::string name = Name(info.param);
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

class PasswordAfterAFailedSettle : public BesideTheLogTest,
                                   public ::testing::WithParamInterface<Fault> {};

// A new password is in force only when it is on the disc: refused while the
// store cannot settle or changes are stopped, and then the old one stays
// in memory and in the file.
TEST_P(PasswordAfterAFailedSettle, InForceOnlyWhenStored) {
  LayOut(true);
  Inject(GetParam());
  std::string row12;
  Enter(kPassword, "08:00:01");
  Key("C", "08:00:02");
  Enter("NEW7", "08:00:03");
  fake.CallAt(fake.At("08:00:04"), [&] { row12 = TrimLeft(screen.RowTrimmed(12)); });
  Key(keys::kEsc, "08:00:20");
  Key(keys::kEsc, "08:00:40");
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  Restart();

  const bool stored = GetParam() == Fault::kHistoryReadOnce;
  EXPECT_EQ(After(kPasswordRecord), StoredPassword(stored ? "NEW7" : kPassword));
  EXPECT_EQ(state.config.Password, Pad(stored ? "NEW7" : kPassword, 10));
  EXPECT_EQ(row12, stored ? "New password is entered, hope you remember it!"
                          : (GetParam() == Fault::kChangesStopped ? "Not stored: Input/output error."
                                                                  : "Not stored: Read fault."));
}

INSTANTIATE_TEST_SUITE_P(Faults, PasswordAfterAFailedSettle,
                         ::testing::Values(Fault::kHistoryUnreadable, Fault::kHistoryReadOnce,
                                           Fault::kChangesStopped),
                         [](const auto& info) {
                           std::string name = Name(info.param);
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

}  // namespace
}  // namespace zv
