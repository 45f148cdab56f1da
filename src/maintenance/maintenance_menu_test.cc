#include "maintenance/maintenance_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/keys.h"
#include "testing/golden_screen.h"
#include "testing/menu_test_fixture.h"

namespace zv {
namespace {

using test_support::Played;
using test_support::WorkOrderRecord;
using testing_menu::kPassword;
using testing_menu::MenuTest;

// --- The password

TEST(MaintenancePassword, OnlyTheTenCharactersOfThePasswordOpenTheMenu) {
  struct Case {
    const char* name;
    std::vector<Keystrokes> keys;  // typed at 08:00:01, in one go
    bool opens;
  } cases[] = {
      {"the four characters", {"O", "W", "N", "R", keys::kEnter}, true},
      {"typed in small letters", {"o", "w", "n", "r", keys::kEnter}, true},
      {"a shorter prefix", {"O", "W", "N", keys::kEnter}, false},
      {"a longer one", {"O", "W", "N", "R", "X", keys::kEnter}, false},
      {"with a blank typed", {"O", "W", "N", "R", " ", keys::kEnter}, true},
      {"Esc", {"O", "W", keys::kEsc}, false},
      {"Enter on the empty field", {keys::kEnter}, false},
      {"a function key", {"O", keys::F(1)}, false},
      {"nothing within 30 seconds", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake2(2027, 1, 11, "08:00:00");
    TimeClock s(fake2);
    s.config.Password = Pad(kPassword, 10);
    s.console.screen().SetColor(7, 1);
    for (const Keystrokes& key : c.keys) fake2.Press(key, fake2.At("08:00:01"));
    bool menu_seen = false;
    fake2.CallAt(fake2.At("08:00:02"), [&] {
      menu_seen =
          s.console.screen().RowTrimmed(5) == std::string(14, ' ') + "W  - Wipeout a work order";
    });
    EXPECT_EQ(MaintenanceMenu(s.console, s.config, s.roster, s.main_screen),
              MenuOutcome::kBackToClock);
    EXPECT_EQ(menu_seen, c.opens);
    if (c.opens) {
      // The menu leaves after its 60 seconds without a key.
      EXPECT_NEAR(fake2.Epoch(), fake2.At("08:01:01"), 0.1);
      continue;
    }
    EXPECT_EQ(s.console.screen().RowTrimmed(2), "     INVALID PASSWORD!!!!!!");
    EXPECT_EQ(s.console.screen().At(2, 6).fg, 26);
    EXPECT_TRUE(Played(fake2.tones, Cue::kInvalidPassword));
    // No second try: after the 15 seconds' pause it is over.
    const double refused = c.keys.empty() ? fake2.At("08:00:30") : fake2.At("08:00:01");
    EXPECT_NEAR(fake2.Epoch(), refused + 15, 0.1);
    // The pause drops a key that ended the entry.
    EXPECT_EQ(s.console.PendingKey, keys::kNone);
  }
}

TEST_F(MenuTest, TheFieldShowsStarsAndAKeyEndsThePauseForTheMainScreen) {
  fake.Type("OWN", At("08:00:01"));
  Check("08:00:02", [&] {
    EXPECT_EQ(screen.RowText(1).substr(0, 34), "   Enter maintanance password: ***");
    EXPECT_EQ(screen.At(1, 4).fg, 7);
  });
  Key(keys::kEnter, "08:00:03");
  Key(keys::F(9), "08:00:05");
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_NEAR(fake.Epoch(), At("08:00:05"), 0.01);
  EXPECT_EQ(state.console.PendingKey, keys::F(9));
}

TEST_F(MenuTest, AChangedPasswordIsNeededAtOnceAndEscLeavesTheOldOne) {
  // C, then Esc: nothing changes.
  Password(kPassword, "08:00:01");
  Key("c", "08:00:02");
  Key(keys::kEsc, "08:00:03");
  Check("08:00:04", [&] {
    EXPECT_EQ(screen.RowTrimmed(3), std::string(23, ' ') + "\xBA CHANGE MAINTENANCE PASSWORD \xBA");
    EXPECT_EQ(screen.RowTrimmed(12), std::string(19, ' ') + "New password is not good, nothing done.");
    EXPECT_EQ(screen.At(12, 20).fg, 26);
  });
  Key(keys::kEsc, "08:00:05");  // ends the pause; the menu is back
  Check("08:00:06", [&] { EXPECT_TRUE(MenuShown()); });
  Key(keys::kEsc, "08:00:07");  // leaves
  const std::string before = Bytes(kSettingsFile);
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_TRUE(Played(fake.tones, Cue::kPip));
  EXPECT_EQ(Bytes(kSettingsFile), before);
  EXPECT_EQ(state.config.Password, Pad(kPassword, 10));

  // C, then a new one: stored at once, and the next visit wants it.
  fake.SetEpoch(At("08:01:00"));
  Password(kPassword, "08:01:01");
  Key("C", "08:01:02");
  fake.Type("NEW7\r", At("08:01:03"));
  Check("08:01:04", [&] {
    EXPECT_EQ(screen.RowTrimmed(12), std::string(16, ' ') + "New password is entered, hope you remember it!");
    EXPECT_EQ(screen.At(12, 17).fg, 15);
  });
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);  // the pause of 10 seconds, the menu, its 60 seconds
  EXPECT_EQ(state.config.Password, Pad("NEW7", 10));
  EXPECT_EQ(Record(kPasswordRecord), StoredPassword("NEW7"));
  std::string data = Bytes(kSettingsFile);
  data.replace((kPasswordRecord - 1) * 10, 10, StoredPassword(kPassword));
  EXPECT_EQ(data, before) << "another record changed";

  fake.tones.clear();
  fake.SetEpoch(At("08:03:00"));
  Password(kPassword, "08:03:01");
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_TRUE(Played(fake.tones, Cue::kInvalidPassword)) << "the old password still opens it";
  fake.SetEpoch(At("08:04:00"));
  Password("NEW7", "08:04:01");
  Check("08:04:02", [&] { EXPECT_TRUE(MenuShown()); });
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  // A start reads what was stored.
  TimeClock next(fake);
  LoadAsAStart(next);
  EXPECT_EQ(next.config.Password, Pad("NEW7", 10));
}

TEST_F(MenuTest, APasswordThatCannotBeStoredChangesNothing) {
  Password(kPassword, "08:00:01");
  Key("C", "08:00:02");
  fake.Type("NEW7\r", At("08:00:03"));
  Check("08:00:04", [&] {
    EXPECT_EQ(screen.RowTrimmed(12), std::string(16, ' ') + "Not stored: Disk full.");
    EXPECT_EQ(screen.RowTrimmed(13), std::string(16, ' ') + "The old password stays in force.");
  });
  Key(keys::kEsc, "08:00:05");
  Key(keys::kEsc, "08:00:06");
  const std::string before = Bytes(kSettingsFile);
  fake.faulty_files().FailFrom(1);
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_EQ(Bytes(kSettingsFile), before);
  EXPECT_EQ(state.config.Password, Pad(kPassword, 10));
  EXPECT_TRUE(Played(fake.tones, Cue::kBad));
}

// --- The menu screen

TEST_F(MenuTest, TheMenuScreen) {
  Password(kPassword, "08:00:01");
  Check("08:00:02", [&] {
    test_support::ExpectGolden(std::filesystem::path(__FILE__).parent_path() / "testdata",
                               "maintenance_menu.txt", test_support::ScreenPicture(screen));
  });
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
}

TEST_F(MenuTest, TheItemWordAndTheEmployeeWordAreInsertedAsStored) {
  struct Case {
    const char* item;
    const char* rows[5];  // 5, 6, 14, 15, 16 from column 20
  } cases[] = {
      {"", {"Wipeout a work order", "Change the Total Time on a work order",
            "remove old Shipped work orders from the file",
            "remove Forgotten work orders from the file", "Print current work order file"}},
      {"job", {"Wipeout a job", "Change the Total Time on a job", "remove old Shipped jobs from the file",
               "remove Forgotten jobs from the file", "Print current job file"}},
      {"Auftrag", {"Wipeout a Auftrag", "Change the Total Time on a Auftrag",
                   "remove old Shipped Auftrags from the file",
                   "remove Forgotten Auftrags from the file", "Print current Auftrag file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    SetRecord(kItemWordRecord, c.item);
    LoadAsAStart(state);
    fake.Type(std::string(kPassword) + keys::kEnter.text(), fake.Epoch() + 1);
    fake.CallAt(fake.Epoch() + 2, [&] {
      const int rows[5] = {5, 6, 14, 15, 16};
      for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(screen.RowTrimmed(rows[i]).substr(19), c.rows[i]) << rows[i];
      }
      // The trailing blanks the texts of rows 15 and 16 end in.
      EXPECT_EQ(screen.RowText(15).substr(19, std::string(c.rows[3]).size() + 1), std::string(c.rows[3]) + " ");
      EXPECT_EQ(screen.RowTrimmed(8), std::string(14, ' ') +
                                          "V  - View, print or clear employees' clocked in times");
      EXPECT_EQ(screen.RowTrimmed(20), std::string(14, ' ') + "N  - New employee Names");
    });
    EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
              MenuOutcome::kBackToClock);
  }
}

// --- Keys

TEST_F(MenuTest, KeysTypedAheadNeverChooseAnEntry) {
  Put(kWorkOrderFile, WorkOrderRecord("17", "ANNA", kToday10, " 7:00", " 13", " 1.50", "FINISHED"));
  Password(kPassword, "08:00:01");
  // "S" and a "W" typed right behind it: the W is dropped before the entry.
  fake.Type("SW", At("08:00:02"));
  int runs = 0;
  fake.on_run = [&](const std::string&, const std::vector<std::string>&) {
    // And keys typed while ZVb.exe ran are dropped before the menu is back.
    if (++runs == 1) fake.Type("W17\r", fake.Epoch());
  };
  Check("08:00:03", [&] { EXPECT_TRUE(MenuShown()); });
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(fake.runs, std::vector<std::string>{"ZVb.exe \x0fS"});
  EXPECT_EQ(fake.KeysLeft(), 0u);
  EXPECT_NEAR(fake.Epoch(), At("08:01:02"), 0.1);  // left by the time-out
  EXPECT_NE(Bytes(kWorkOrderFile), "") << "a key typed ahead wiped out a work order";
  EXPECT_EQ(Bytes(kHistoryFile), "(missing)");
}

TEST_F(MenuTest, AnyOtherKeyLeavesAndStaysForTheMainScreen) {
  struct Case {
    const char* name;
    zv::Key key;
  } cases[] = {
      {"Esc", keys::kEsc}, {"Enter", keys::kEnter}, {"a letter", 'x'}, {"a digit", '1'},
      {"a function key", keys::F(1)}, {"a cursor key", keys::kUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double t = fake.Epoch();
    fake.Type(std::string(kPassword) + keys::kEnter.text(), t + 1);
    fake.Press(c.key, t + 3);
    EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
              MenuOutcome::kBackToClock);
    EXPECT_NEAR(fake.Epoch(), t + 3, 0.01);
    EXPECT_EQ(state.console.PendingKey, c.key);
    EXPECT_TRUE(fake.runs.empty());
    state.console.PendingKey = keys::kNone;
  }
}

// --- What a visit leaves for the clock

// The menu ends nothing and takes up nothing itself: it says what the clock
// is to do, and the clock does it (shell/maintenance_key_test.cc).
TEST_F(MenuTest, TheVisitSaysWhatTheClockIsToDo) {
  struct Case {
    const char* name;
    std::vector<Keystrokes> keys;  // after the password, a second apart
    MenuOutcome outcome;
  } cases[] = {
      {"Esc", {keys::kEsc}, MenuOutcome::kBackToClock},
      {"no key", {}, MenuOutcome::kBackToClock},
      {"Exit to DOS", {"e"}, MenuOutcome::kExit},
      {"Exit to DOS in capitals", {"E"}, MenuOutcome::kExit},
      {"the backup put back", {"u"}, MenuOutcome::kFilesReplaced},
      {"a wipe-out abandoned", {"W", keys::kEsc}, MenuOutcome::kBackToClock},
      {"a total change abandoned", {"T", keys::kEsc}, MenuOutcome::kBackToClock},
  };
  // As ZVb.exe's restore would: the backup's settings, with another password.
  std::string backup = Bytes(kSettingsFile);
  SetField(backup, (kPasswordRecord - 1) * 10, 10, StoredPassword("OLDPW"));
  fake.on_run = [&](const std::string&, const std::vector<std::string>&) { Put(kSettingsFile, backup); };
  const std::string settings = Bytes(kSettingsFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kSettingsFile, settings);
    state.main_screen.LastEntry[1] = Pad("642123", 10);
    const double t = fake.Epoch();
    fake.Type(std::string(kPassword) + keys::kEnter.text(), t + 1);
    for (size_t i = 0; i < c.keys.size(); ++i) fake.Press(c.keys[i], t + 2 + static_cast<double>(i));
    EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
              c.outcome);
    // Neither the way out (its backup question, the last numbers saved) nor
    // the restored files taken into memory: those are the caller's.
    EXPECT_EQ(screen.RowTrimmed(10).find("(Y or N)?"), std::string::npos);
    EXPECT_EQ(Record(EmpRecord(1, kEmpLastOrder)), std::string(10, ' '));
    EXPECT_EQ(state.config.Password, Pad(kPassword, 10));
    state.console.PendingKey = keys::kNone;
  }
}

// After the caller took up the restored files, the same visit goes on: the
// menu again without the password, then whatever the owner does there.
TEST_F(MenuTest, AfterTheRestoredFilesTheMenuGoesOnWithoutThePassword) {
  Key("v", "08:00:01");
  Check("08:00:02", [&] {
    EXPECT_NE(Upper(screen.RowTrimmed(3)).find("CLOCKED"), std::string::npos) << screen.RowTrimmed(3);
  });
  Key(keys::kEsc, "08:00:03");  // leaves the report
  Check("08:00:04", [&] { EXPECT_TRUE(MenuShown()); });
  Key("E", "08:00:05");
  EXPECT_EQ(ResumeMaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kExit);
  EXPECT_NEAR(fake.Epoch(), At("08:00:05"), 0.01);
}

// --- The entries

TEST_F(MenuTest, ZVbGetsTheKeyAsTypedAndTheDriveAndMacrosAreReadAgain) {
  SetRecord(kBackupOptionsRecord, "A");
  LoadAsAStart(state);
  Put(kWorkOrderFile, WorkOrderRecord("17", "ANNA", kToday10, " 7:00", " 13", " 1.50", "FINISHED"));
  state.main_screen.WorkOrderCount = 1;
  Password(kPassword, "08:00:01");
  Check("08:00:02", [&] { EXPECT_EQ(screen.RowTrimmed(12).substr(19), "Backup data files to floppy disc A"); });
  Key("d", "08:00:03");
  fake.on_run = [&](const std::string& program, const std::vector<std::string>& args) {
    EXPECT_EQ(program, "ZVb.exe");
    EXPECT_EQ(args, std::vector<std::string>{"\x0f" "d"});
    EXPECT_EQ(screen.RowTrimmed(24), std::string(14, ' ') + "Please wait ...");
    EXPECT_EQ(screen.At(24, 15).fg, 23);
    // As ZVb.exe would: a drive outside A to D, a macro, a work order more.
    ChangeSettingsOnDisc(kBackupOptionsRecord, "E");
    ChangeSettingsOnDisc(kMacroLeftRecord, "SHIPPED   ");
    Put(kWorkOrderFile, Bytes(kWorkOrderFile) +
                            WorkOrderRecord("18", "BOB", kToday10, " 7:10", " 2", " 0.25", "DONE"));
  };
  Check("08:00:04", [&] {
    EXPECT_EQ(screen.RowTrimmed(12).substr(19), "Backup data files to floppy disc B");
  });
  // B now backs up to drive B.
  Key("B", "08:00:05");
  Check("08:00:06", [&] { EXPECT_EQ(screen.RowTrimmed(10).substr(19), "Backup drive is B."); });
  Key(" ", "08:00:07");
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_EQ(state.config.BackupDrive, 'B');
  EXPECT_EQ(state.config.Macros[3], "SHIPPED ");
  EXPECT_EQ(state.main_screen.WorkOrderCount, 2);
  EXPECT_EQ(Bytes(fake.DriveFolder('B') + "/zvstuff.bak"), Bytes(kSettingsFile));
  EXPECT_EQ(Bytes(fake.DriveFolder('A') + "/zvstuff.bak"), "(missing)");
}

TEST_F(MenuTest, EveryFunctionOfZVbIsStartedAndAMissingProgramIsSaid) {
  Password(kPassword, "08:00:01");
  for (int i = 0; i < 6; ++i) fake.Press(std::string(1, "UsFpMD"[i]), At("08:00:02") + i);
  // U hands the restored files to the clock first; the visit goes on.
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kFilesReplaced);
  EXPECT_EQ(ResumeMaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_EQ(fake.runs, (std::vector<std::string>{"ZVb.exe \x0fU", "ZVb.exe \x0fs", "ZVb.exe \x0f" "F",
                                                 "ZVb.exe \x0fp", "ZVb.exe \x0fM", "ZVb.exe \x0f" "D"}));
  // Each works under the clock's lock on the folder, which it is lent.
  EXPECT_EQ(fake.lent_runs, fake.runs);

  // Without the program: what is said about it stands for 5 seconds, and
  // the menu comes back as after a run.
  fake.runs.clear();
  fake.program_files.erase("ZVb.exe");
  fake.SetEpoch(At("08:02:00"));
  Password(kPassword, "08:02:01");
  Key("S", "08:02:02");
  Check("08:02:06", [&] { EXPECT_EQ(screen.RowTrimmed(24), "Bad command or file name"); });
  Check("08:02:08", [&] { EXPECT_TRUE(MenuShown()); });
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_EQ(fake.runs, std::vector<std::string>{"ZVb.exe \x0fS"});
  EXPECT_NEAR(fake.Epoch(), At("08:03:07"), 0.1);
}

// V, A and N show their own screens and come back to the menu.
TEST_F(MenuTest, TheReportTheReviewAndTheNamesComeBackToTheMenu) {
  struct Case {
    const char* key;
    int row;
    const char* shows;  // on row `row` of the entry's screen
  } cases[] = {
      {"v", 3, "CLOCKED"},
      {"A", 2, "REVIEW ALL WORK DONE"},
      {"n", 3, "NAMES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const double t = fake.Epoch();
    fake.Type(std::string(kPassword) + keys::kEnter.text(), t + 1);
    fake.Press(c.key, t + 2);
    fake.CallAt(t + 3, [&] {
      EXPECT_NE(Upper(screen.RowTrimmed(c.row)).find(c.shows), std::string::npos) << screen.RowTrimmed(c.row);
    });
    fake.Press(keys::kEsc, t + 4);  // leaves the entry
    fake.CallAt(t + 5, [&] { EXPECT_TRUE(MenuShown()); });
    fake.Press(keys::kEsc, t + 6);  // leaves the menu
    EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
              MenuOutcome::kBackToClock);
    EXPECT_NEAR(fake.Epoch(), t + 6, 0.01);
  }
}

// A clock-out filed just before the menu (its record waits for the settle)
// is settled before an entry writes the settings outside the store: the
// hours cleared stay cleared, and the clock-out is not carried out again
// over them.
TEST_F(MenuTest, AnEntryFindsTheLastChangeSettled) {
  SetRecord(EmpRecord(1, kEmpInTime), "07:00:00");
  SetRecord(EmpRecord(1, kEmpInDate), kToday);
  const std::string entry =
      ClockingEntry(Pad("ANNA", 10), kToday10, " 8:00", " 13.50", "Clocking out. (1.0)");
  ASSERT_TRUE(Store(files()).Commit(ClockOutEvent(1, entry)).ok());
  ASSERT_EQ(Record(EmpRecord(1, kEmpHours)), " 13.50    ");
  ASSERT_FALSE(Store(files()).CheckSettled().ok());

  Password(kPassword, "08:00:01");
  Key("v", "08:00:02");  // the clocked hours
  Key("c", "08:00:03");
  Key("y", "08:00:04");
  Key(keys::kEsc, "08:00:06");
  Key(keys::kEsc, "08:00:07");
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_EQ(Record(EmpRecord(1, kEmpHours)), " 0.00     ");
  ASSERT_TRUE(Store(files()).Settle(kToday).ok());
  EXPECT_EQ(Record(EmpRecord(1, kEmpHours)), " 0.00     ");
  EXPECT_EQ(Record(EmpRecord(1, kEmpInTime)), std::string(10, ' '));
}

TEST_F(MenuTest, BackupShowsItsScreenAndComesBackToTheMenu) {
  Password(kPassword, "08:00:01");
  Key("b", "08:00:02");
  Check("08:00:03", [&] {
    EXPECT_EQ(screen.RowTrimmed(3),
              std::string(26, ' ') + "\xBA" + std::string(9, ' ') + "BACKUP" + std::string(8, ' ') + "\xBA");
  });
  Key(keys::kEsc, "08:00:04");
  Check("08:00:05", [&] { EXPECT_TRUE(MenuShown()); });
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_EQ(Bytes(fake.DriveFolder('B') + "/zvstuff.bak"), "(missing)");
  EXPECT_NEAR(fake.Epoch(), At("08:01:04"), 0.1);
}

TEST_F(MenuTest, WipeOutAndTotalChangeLeaveMaintenance) {
  Put(kWorkOrderFile, WorkOrderRecord("17", "ANNA", kToday10, " 7:00", " 13", " 1.50", "FINISHED") +
                          WorkOrderRecord("18", "BOB", kToday10, " 7:10", " 2", " 0.25", "DONE"));
  state.main_screen.WorkOrderCount = 2;
  // W: the wipe-out, its 3 seconds, and back to the main screen.
  Password(kPassword, "08:00:01");
  Key("w", "08:00:02");
  fake.Type("18\r", At("08:00:03"));
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_NEAR(fake.Epoch(), At("08:00:06"), 0.1);
  EXPECT_EQ(screen.RowTrimmed(12), std::string(24, ' ') + "work order CANCELLED.");
  EXPECT_EQ(state.main_screen.WorkOrderCount, 1);
  // T: the change, then 15 seconds, then the main screen.
  fake.SetEpoch(At("08:01:00"));
  Password(kPassword, "08:01:01");
  Key("t", "08:01:02");
  fake.Type("17\r", At("08:01:03"));
  fake.Type("2.5\r", At("08:01:04"));
  EXPECT_EQ(MaintenanceMenu(state.console, state.config, state.roster, state.main_screen),
            MenuOutcome::kBackToClock);
  EXPECT_NEAR(fake.Epoch(), At("08:01:19"), 0.1);
  EXPECT_EQ(screen.RowTrimmed(13), std::string(36, ' ') + "Done!");
  EXPECT_EQ(Bytes(kWorkOrderFile),
            WorkOrderRecord("17", "ANNA", kToday10, " 7:00", " 13", " 2.50", "FINISHED"));
}

}  // namespace
}  // namespace zv
