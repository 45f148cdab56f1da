#include "clocking/clock_in_out.h"

#include <gtest/gtest.h>

#include "clocking/clocking_test_support.h"
#include "clocking/work_order_prompt.h"
#include "platform/keys.h"

namespace zv {
namespace {

using clocking_test::Installation;

const std::string kBlank10(10, ' ');

// Carla clocked in at 08:00 today with these accumulated hours.
void InSinceEight(Installation& site, const std::string& hours) {
  site.SetSetting(3, kEmpHours, hours);
  site.SetSetting(3, kEmpInTime, "08:00:00");
  site.SetSetting(3, kEmpInDate, "01-05-2027");
  site.LoadEmployees();
}

TEST(ClockInOut, ClockingInStoresTheStartAndFilesIt) {
  Installation site("08:00:00");
  site.SetSetting(3, kEmpHours, " 12.50");
  site.platform.CallAt(site.At("08:00:02"), [&] {
    const ScreenGrid& screen = site.state.screen();
    EXPECT_EQ(screen.RowTrimmed(1), std::string(11, ' ') + "CLOCKING IN." + std::string(6, ' ') +
                                        "Accumulated:  12.50");
    EXPECT_EQ(screen.At(1, 12).fg, 31);
    EXPECT_EQ(screen.At(1, 30).fg, 7);
  });
  ClockInOut(site.state, 3);

  EXPECT_TRUE(site.state.Employees[3].clocked_in);
  // Leading zeros kept in the settings file, blanked in history and journal.
  EXPECT_EQ(site.Setting(3, kEmpInTime), "08:00:00  ");
  EXPECT_EQ(site.Setting(3, kEmpInDate), "01-05-2027");
  EXPECT_EQ(site.Setting(3, kEmpHours), " 12.50    ");
  EXPECT_EQ(site.History(),
            "Carla                1-05-2027 8:00       12.50    Clocking in.           \r\n");
  EXPECT_EQ(site.platform.printed,
            "Carla                1-05-2027    8:00   12.50    Clocking in. \r\n");
  // Then the who-is-in display, which counts her.
  EXPECT_EQ(site.state.InCount, 1);
}

TEST(ClockInOut, ClockingOutBooksTheSession) {
  struct Case {
    std::string old_hours, now, new_hours, shown, history_tail, journal_tail;
  };
  const Case cases[] = {
      {" 12.50", "16:30:00", " 21.0", "  This session: 8.5", "Clocking out. (8.5)", "Clocking out.  ( 8.5 )"},
      {" 4.25", "16:30:00", " 12.75", "  This session: 8.5", "Clocking out. (8.5)", "Clocking out.  ( 8.5 )"},
      {" 999.50", "10:00:00", " 1000>", "  This session:! 0", "Clocking out. (0)", "Clocking out.  ( 0 )"},
      {" 4.00+", "10:30:00", " 6.50+", "  This session: 2.5", "Clocking out. (2.5)", "Clocking out.  ( 2.5 )"},
      {" 0.00", "08:30:00", " 0.50", "  This session: .5", "Clocking out. (.5)", "Clocking out.  ( .5 )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_hours + " at " + c.now);
    Installation site(c.now);
    InSinceEight(site, c.old_hours);
    site.platform.CallAt(site.platform.Epoch() + 1, [&] {
      const ScreenGrid& screen = site.state.screen();
      EXPECT_EQ(screen.RowText(1).substr(11, 13), "CLOCKING OUT.");
      EXPECT_EQ(screen.RowTrimmed(1).substr(29), "Accumulated: " + c.new_hours + c.shown);
    });
    ClockInOut(site.state, 3);

    EXPECT_FALSE(site.state.Employees[3].clocked_in);
    EXPECT_EQ(site.Setting(3, kEmpHours), Pad(c.new_hours, 10));
    EXPECT_EQ(site.Setting(3, kEmpInTime), kBlank10);
    EXPECT_EQ(site.Setting(3, kEmpInDate), "01-05-2027");
    const std::string time5 = (c.now[0] == '0' ? " " : c.now.substr(0, 1)) + c.now.substr(1, 4);
    const std::string history = site.History();
    ASSERT_EQ(history.size(), 76u);
    EXPECT_EQ(history, "Carla     " + kBlank10 + " 1-05-2027" + time5 + "      " + Pad(c.new_hours, 10) +
                           Pad(c.history_tail, 23) + "\r\n");
    EXPECT_EQ(site.platform.printed, "Carla     " + kBlank10 + " 1-05-2027   " + time5 + "  " +
                                         Pad(c.new_hours, 10) + c.journal_tail + "\r\n");
  }
}

TEST(ClockInOut, ClockPrintSwitchOffPrintsNothing) {
  Installation site("16:30:00");
  InSinceEight(site, " 1.00");
  site.state.ClockPrintSwitch = Switch::kOff;
  ClockInOut(site.state, 3);
  EXPECT_EQ(site.platform.printed, "");
  EXPECT_EQ(site.History().size(), 76u);
  EXPECT_EQ(site.Setting(3, kEmpHours), " 9.50     ");
}

TEST(ClockInOut, FailedWritesAreShownAndLoseNothing) {
  struct Case {
    const char* name;
    bool was_in;
    int writes_allowed;
    bool only_that_write;  // the writes after the failed one (an undo) go ahead
    bool now_in;
    bool settings_changed;
    const char* message;
  };
  const Case cases[] = {
      {"clock-in", false, 0, false, false, false, "Could not clock in: Disk full."},
      // The date alone does not make her clocked in.
      {"clock-in date only", false, 1, false, false, true, "Could not clock in: Disk full."},
      {"clock-out", true, 0, false, true, false, "Could not clock out: Disk full."},
      // The hours were written, the start time was not: the hours go back.
      {"clock-out start time", true, 1, true, true, false, "Could not clock out: Disk full."},
      {"clock-in history", false, 2, false, true, true,
       "Could not write the history file: Disk full."},
      {"clock-out history", true, 2, false, false, true,
       "Could not write the history file: Disk full."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation site("16:30:00");
    if (c.was_in) InSinceEight(site, " 1.00");
    const std::string earlier = "Bruno" + std::string(69, '.') + "\r\n";
    site.WriteFile(kHistoryFile, earlier);
    const std::string settings = site.Bytes(kSettingsFile);
    FaultyFileSystem& files = site.platform.faulty_files();
    if (c.only_that_write) {
      files.FailCall(files.calls() + c.writes_allowed + 1);
    } else {
      files.FailWritesAfter(c.writes_allowed);
    }

    ClockInOut(site.state, 3);

    EXPECT_EQ(site.History(), earlier);
    EXPECT_EQ(site.state.Employees[3].clocked_in, c.now_in);
    EXPECT_EQ(site.state.screen().RowTrimmed(3), c.message);
    EXPECT_EQ(site.Bytes(kSettingsFile) != settings, c.settings_changed);
    // Stored as clocked in exactly when the program believes so.
    EXPECT_EQ(!IsBlank(site.Setting(3, kEmpInTime)), c.now_in);
    // The paper journal still gets a line for an event that happened.
    const bool happened = c.writes_allowed == 2;
    EXPECT_EQ(site.platform.printed.empty(), !happened);
    if (happened) {
      EXPECT_EQ(site.state.InCount, c.now_in ? 1 : 0);
    }
  }
}


// Through the prompt, as an employee does it: the Home key that asked for
// the clock event must not come back as the next command and cover the
// failure with the who-is-in screen.
TEST(ClockInOut, FailureAtThePromptStaysOnTheScreen) {
  Installation site("08:00:00");
  site.platform.faulty_files().FailWritesAfter(2);  // both records, then the history
  site.platform.Press(keys::kHome, site.At("08:00:01"));
  site.state.CommandCode = 3;
  WorkOrderPrompt(site.state, 3);
  EXPECT_EQ(site.state.PendingKey, "");
  EXPECT_EQ(site.state.screen().RowTrimmed(3), "Could not write the history file: Disk full.");
  EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:05"), 0.1);
}

}  // namespace
}  // namespace zv
