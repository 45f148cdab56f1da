// The main screen's F10 reaches the maintenance menu and carries out what
// the visit leaves for the clock: the way out, and the files a restore put
// back taken up as a start takes them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/keys.h"
#include "shell/main_screen.h"
#include "testing/menu_test_fixture.h"

namespace zv {
namespace {

using test_support::WorkOrderRecord;
using testing_menu::kPassword;

// Each test presses F10 on the main screen first.
using MaintenanceKeyTest = testing_menu::MenuTest;

TEST_F(MaintenanceKeyTest, ExitAsksForTheBackupAndEnds) {
  state.main_screen.LastEntry[1] = Pad("642123", 10);
  Key(keys::F(10), "08:00:00");
  Password(kPassword, "08:00:01");
  Key("e", "08:00:02");
  Check("08:00:03", [&] { EXPECT_NE(screen.RowTrimmed(10).find("(Y or N)?"), std::string::npos); });
  Key("N", "08:00:04");
  EXPECT_THROW(MainLoop(state), ProgramEnd);
  EXPECT_EQ(screen.RowTrimmed(1), "Bye!  Type \\ZENTROVA to restart.");
  EXPECT_EQ(Record(EmpRecord(1, kEmpLastOrder)), Pad("642123", 10));
  EXPECT_EQ(Bytes(fake.DriveFolder('B') + "/zvstuff.bak"), "(missing)");
}


// --- U: the backup put back

class RestoreTest : public MaintenanceKeyTest {
 protected:
  // The files the backup holds, put in place by "ZVb.exe <15>U".
  void RestoreOnRun(const std::string& settings, const std::string& orders,
                    const std::string& history) {
    fake.on_run = [=, this](const std::string&, const std::vector<std::string>& args) {
      ASSERT_EQ(args, std::vector<std::string>{"\x0fU"});
      Put(kSettingsFile, settings);
      Put(kWorkOrderFile, orders);
      Put(kHistoryFile, history);
    };
  }
  // A settings file as the backup holds it: the fixture's with `records`.
  std::string BackupSettings(const std::map<int, std::string>& records) {
    const std::string now = Bytes(kSettingsFile);
    WriteSettings(records);
    std::string backup = Bytes(kSettingsFile);
    Put(kSettingsFile, now);
    return backup;
  }
};

TEST_F(RestoreTest, TheRestoredSettingsAreTakenUpAndNeverWrittenOver) {
  state.main_screen.LastEntry[1] = Pad("555", 10);  // a number since the backup was made
  const std::string backup = BackupSettings({
      {EmpRecord(1, kEmpName), "ROSA"},
      {EmpRecord(1, kEmpLastOrder), "777"},
      {EmpRecord(2, kEmpInTime), "07:45:00"},
      {EmpRecord(2, kEmpInDate), kToday},
      {kPasswordRecord, StoredPassword("OLDPW")},
      {kItemWordRecord, "job"},
      {kBackupOptionsRecord, "C"},
  });
  RestoreOnRun(backup, "", "");

  // The main screen: F10, the password, U, then Esc; Home shows who is in.
  Key(keys::F(10), "08:00:05");
  Password(kPassword, "08:00:06");
  Key("U", "08:00:07");
  Check("08:00:08", [&] {
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(screen.RowTrimmed(5).substr(19), "Wipeout a job");
    EXPECT_EQ(screen.RowTrimmed(12).substr(19), "Backup data files to floppy disc C");
  });
  Key(keys::kEsc, "08:00:09");
  Key(keys::kHome, "08:00:20");
  Check("08:00:21", [&] {
    const std::string names = screen.RowText(10);
    EXPECT_NE(names.find("ROSA"), std::string::npos) << names;
    EXPECT_EQ(names.find("ANNA"), std::string::npos) << names;
    // Bob clocked in, as the restored file says: in red.
    const size_t bob = names.find("BOB");
    ASSERT_NE(bob, std::string::npos);
    EXPECT_EQ(screen.At(10, static_cast<int>(bob) + 1).fg, 31);
  });
  fake.StopAt(At("08:31:00"));
  EXPECT_THROW(MainLoop(state), SessionOver);

  // The half-hour save at 08:30 wrote the restored numbers, not the old.
  EXPECT_EQ(Record(EmpRecord(1, kEmpLastOrder)), Pad("777", 10));
  EXPECT_EQ(Record(EmpRecord(1, kEmpName)), Pad("ROSA", 10));
  EXPECT_EQ(state.config.Password, Pad("OLDPW", 10));
  EXPECT_EQ(state.config.ItemWord, "job");
  EXPECT_EQ(state.roster.InCount, 1);
  std::string on_disc = Bytes(kSettingsFile);
  EXPECT_EQ(on_disc.substr(0, (kLogMarkRecord - 1) * 10), backup.substr(0, (kLogMarkRecord - 1) * 10));
  EXPECT_EQ(on_disc.substr(kLogMarkRecord * 10), backup.substr(kLogMarkRecord * 10));
}

// Files of an earlier day are settled as a start settles them.
TEST_F(RestoreTest, FilesOfAnEarlierDayAreSettledAsAStartSettlesThem) {
  const std::string backup = BackupSettings({
      {kLastStartDateRecord, kFriday},
      {EmpRecord(1, kEmpInTime), "07:00:00"},
      {EmpRecord(1, kEmpInDate), kFriday},
      {EmpRecord(2, kEmpDayTime), " 3.25"},
  });
  const std::string open = WorkOrderRecord("17", "ANNA", " 1-08-2027", " 7:00", " 7", " 0.00",
                                           std::string(3, '\x0f') + " OPENED " + std::string(3, '\x0f'));
  RestoreOnRun(backup, open, "");
  state.roster.Employees[1].ClockedIn = true;
  Key(keys::F(10), "08:00:00");
  Password(kPassword, "08:00:01");
  Key("U", "08:00:02");
  Key(keys::kEsc, "08:00:03");
  fake.StopAt(At("08:00:10"));
  EXPECT_THROW(MainLoop(state), SessionOver);

  EXPECT_FALSE(state.roster.Employees[1].ClockedIn);
  EXPECT_EQ(Record(EmpRecord(1, kEmpInTime)), Pad("", 10));
  EXPECT_EQ(Record(kLastStartDateRecord), kToday);
  EXPECT_EQ(Record(EmpRecord(2, kEmpDayTime)), Pad("0.00", 10));
  WorkOrder order;
  ASSERT_TRUE(WorkOrderFile(files()).Read(1, &order).ok());
  EXPECT_EQ(order.woComment, Pad("Ran overnight, closed. ", 23));
  const std::string history = Bytes(kHistoryFile);
  EXPECT_NE(history.find("Daily Chargable Time"), std::string::npos);
  EXPECT_NE(history.find("Was not clocked out!!"), std::string::npos);
}

TEST_F(RestoreTest, ARestoredSettingsFileThatIsNotSoundEndsTheProgram) {
  RestoreOnRun(std::string(2990, ' '), "", "");
  Key(keys::F(10), "08:00:00");
  Password(kPassword, "08:00:01");
  Key("U", "08:00:02");
  EXPECT_THROW(MainLoop(state), ProgramEnd);
  EXPECT_NE(screen.RowTrimmed(5).find("Error code 20"), std::string::npos) << screen.RowTrimmed(5);
}

}  // namespace
}  // namespace zv
