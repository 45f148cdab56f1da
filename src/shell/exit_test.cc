/*
 * Drives the way out of the program to its end and checks what it leaves behind: the backup file,
 * the saved last work-order numbers and the goodbye screen. ExitProgram ends by throwing
 * ProgramEnd, which the fixture catches so that a test can go on to look at files and screen. Keys
 * and checks are scheduled on the fake clock ahead of the call, because the call does not come
 * back until the exit is over.
 */
#include "shell/exit.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "testing/day_test_fixture.h"
#include "shell/main_screen.h"
#include "shell/start_up.h"

namespace zv {
namespace {

using testing_day::DayTest;

class ExitTest : public DayTest {
 protected:
  // The numbers are set after the load, which is handed the same main screen, and exist only in
  // memory: finding them in the settings file shows that the exit saved them.
  ExitTest() {
    LoadClockSettings(state.console, state.config, state.roster, state.main_screen);
    state.main_screen.LastEntry[1] = "642123";
    state.main_screen.LastEntry[33] = "A7";
  }
  ProgramEnd Exit(bool ask) {
    try {
      ExitProgram(state.console, state.config, state.main_screen, ask);
    } catch (const ProgramEnd& end) {
      return end;
    }
    ADD_FAILURE() << "ExitProgram returned";
    return {};
  }
  bool BackedUp() { return std::filesystem::exists(fake.DataDir() + "/drive-B/zvstuff.bak"); }
  void ExpectSaved() {
    EXPECT_EQ(Record(EmpRecord(1, kEmpLastOrder)), "642123    ");
    EXPECT_EQ(Record(EmpRecord(33, kEmpLastOrder)), "A7        ");
  }
  // "Bye!  Type " fills columns 1 to 11, so the bright command runs from 12 to 20 and the plain
  // text resumes at 21. Two line ends leave the cursor two rows below `row`.
  void ExpectGoodbye(int row = 1) {
    EXPECT_EQ(screen.RowTrimmed(row), "Bye!  Type \\ZENTROVA to restart.");
    EXPECT_EQ(screen.At(row, 1).fg, 7);
    EXPECT_EQ(screen.At(row, 1).bg, 0);
    EXPECT_EQ(screen.At(row, 12).fg, 15);
    EXPECT_EQ(screen.At(row, 20).fg, 15);
    EXPECT_EQ(screen.At(row, 21).fg, 7);
    EXPECT_EQ(screen.RowTrimmed(row + 1), "");
    EXPECT_EQ(screen.Row(), row + 2);
  }
};

TEST_F(ExitTest, AsksForABackupThenSavesAndSaysGoodbye) {
  struct Case {
    Key key;  // none: nobody answers
    bool backup;
  } cases[] = {
      {keys::kEnter, true}, {'y', true}, {'Y', true},
      {'n', false}, {keys::kEsc, false}, {keys::F(1), false}, {keys::kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    // A backup left by the case before would make BackedUp true for a case that declines.
    std::filesystem::remove_all(fake.DataDir() + "/drive-B");
    // Blanked so that each case has to save the number anew.
    SetRecord(EmpRecord(1, kEmpLastOrder), "");
    const double start = fake.Epoch();
    // Looks at the question while it is still waiting, one second before the answer; the goodbye
    // screen clears it.
    fake.CallAt(start + 1, [this] {
      EXPECT_EQ(screen.RowText(2).substr(30, 16), "Exiting Zentrova");
      EXPECT_EQ(screen.At(2, 31).fg, 14);
      EXPECT_EQ(screen.At(1, 29).ch, 0xC9);
      EXPECT_EQ(screen.At(3, 50).ch, 0xBC);
      EXPECT_EQ(screen.RowTrimmed(10),
                "   Do you wish to backup the files before leaving Zentrova (Y or N)? Y");
      // The question is 65 characters long from column 4, so it ends at 68; the suggested Y stands
      // at 70 after a blank.
      EXPECT_EQ(screen.At(10, 4).fg, 7);
      EXPECT_EQ(screen.At(10, 68).fg, 7);
      EXPECT_EQ(screen.At(10, 70).fg, 15);
    });
    bool backup_screen = false;
    if (!c.key.none()) fake.Press(c.key, start + 2);
    // The backup's own question comes next; a key starts it.
    fake.CallAt(start + 3, [&] { backup_screen = screen.RowTrimmed(12).find("ESC to quit") != std::string::npos; });
    if (c.backup) fake.Press("x", start + 4);
    ProgramEnd end = Exit(true);
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_TRUE(end.leave_screen_text);
    EXPECT_EQ(backup_screen, c.backup);
    EXPECT_EQ(BackedUp(), c.backup);
    if (c.key.none()) {
      // Without a key the question runs out its full 30 seconds, and that counts as no.
      EXPECT_NEAR(fake.Epoch() - start, 30, 0.01);
    }
    ExpectSaved();
    ExpectGoodbye();
  }
}

TEST_F(ExitTest, ATerminationSignalSkipsTheQuestion) {
  const double start = fake.Epoch();
  ProgramEnd end = Exit(false);
  EXPECT_EQ(end.exit_code, 0);
  EXPECT_EQ(fake.Epoch(), start);  // nothing waited for
  EXPECT_FALSE(BackedUp());
  ExpectSaved();
  ExpectGoodbye();
}

TEST_F(ExitTest, ASaveThatFailsIsSaidOnTheGoodbyeScreen) {
  fake.faulty_files().FailWritesAfter(0, "Disk full");
  Exit(false);
  // The failure line takes row 1 of the cleared screen and pushes the goodbye down to row 2.
  EXPECT_EQ(screen.RowTrimmed(1), "The last work order numbers could not be saved.");
  ExpectGoodbye(2);
}

// Nobody at the keyboard at 23:59: the exit comes by itself, makes no
// backup and still saves the last work-order numbers.
TEST_F(ExitTest, TheAutomaticExitAtMidnightSavesTheLastNumbers) {
  std::vector<double> settings_writes;
  // Notes the fake time of each write call that names the settings file, to tell the save at the
  // exit from earlier writes.
  fake.faulty_files().after = [&](int, const std::string& what) {
    if (what.find(kSettingsFile) != std::string::npos) settings_writes.push_back(fake.Epoch());
  };
  // Ten seconds before 23:59, so the loop has to reach the exit time by itself.
  fake.SetEpoch(fake.At("23:58:50"));
  try {
    MainLoop(state);
    FAIL() << "the main loop returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
  }
  // The exit's question waited its 30 seconds, then the save came.
  EXPECT_GE(fake.Epoch(), fake.At("23:59:30"));
  ASSERT_FALSE(settings_writes.empty());
  // Only the last write is compared, as the loop may write settings before the exit begins.
  EXPECT_GE(settings_writes.back(), fake.At("23:59:30"));
  EXPECT_FALSE(BackedUp());
  ExpectSaved();
  ExpectGoodbye();
}

}  // namespace
}  // namespace zv
