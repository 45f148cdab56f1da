/*
 * Runs ClockInOut for employee 3 against a fake platform and compares what it leaves behind: the
 * screen, the settings records, the history file, the printed journal line and the roster in
 * memory. Settings, scripted callbacks and write failures have to be in place before the call,
 * because it waits four seconds inside and, on success, then draws the who-is-in display over the
 * result. Messages of a successful event are therefore read from a CallAt callback during that
 * wait, those of a failed one after the call returns.
 */
#include "clocking/clock_in_out.h"

#include <gtest/gtest.h>

#include "clocking/work_order_prompt.h"
#include "platform/keys.h"
#include "testing/clocking_installation.h"

namespace zv {
namespace {

using clocking_test::Installation;

const std::string kBlank10(10, ' ');

// Carla clocked in at 08:00 today with these accumulated hours.
void InSinceEight(Installation& site, const std::string& hours) {
  // The direction is decided by the stored clock-in time, not by the roster, so a non-blank time
  // here makes the next event a clock-out. LoadEmployees then brings the roster into line with the
  // file.
  site.SetSetting(3, kEmpHours, hours);
  site.SetSetting(3, kEmpInTime, "08:00:00");
  site.SetSetting(3, kEmpInDate, "01-05-2027");
  site.LoadEmployees();
}

TEST(ClockInOut, ClockingInStoresTheStartAndFilesIt) {
  Installation site("08:00:00");
  site.SetSetting(3, kEmpHours, " 12.50");
  // Two seconds in falls inside the four-second wait. "CLOCKING IN." fills columns 12 to 23, so
  // six blanks lead up to "Accumulated:" at column 30.
  site.platform.CallAt(site.At("08:00:02"), [&] {
    const ScreenGrid& screen = site.state.console.screen();
    EXPECT_EQ(screen.RowTrimmed(1), std::string(11, ' ') + "CLOCKING IN." + std::string(6, ' ') +
                                        "Accumulated:  12.50");
    EXPECT_EQ(screen.At(1, 12).fg, 31);
    EXPECT_EQ(screen.At(1, 30).fg, 7);
  });
  ClockInOut(site.state.console, site.state.config, site.state.roster, site.state.main_screen, 3);

  EXPECT_TRUE(site.state.roster.Employees[3].ClockedIn);
  // Leading zeros kept in the settings file, blanked in history and journal.
  EXPECT_EQ(site.Setting(3, kEmpInTime), "08:00:00  ");
  EXPECT_EQ(site.Setting(3, kEmpInDate), "01-05-2027");
  EXPECT_EQ(site.Setting(3, kEmpHours), " 12.50    ");
  EXPECT_EQ(site.History(),
            "Carla                1-05-2027 8:00       12.50    Clocking in.           \r\n");
  EXPECT_EQ(site.platform.printed,
            "Carla                1-05-2027    8:00   12.50    Clocking in. \r\n");
  // Then the who-is-in display, which counts her.
  EXPECT_EQ(site.state.roster.InCount, 1);
}

TEST(ClockInOut, ClockingOutBooksTheSession) {
  struct Case {
    std::string old_hours, now, new_hours, shown, history_tail, journal_tail;
  };
  // From 08:00 to 16:30 is 8.5 hours, so 12.50 becomes 21.0. In the third case 999.50 plus 2 would
  // pass 1000: the total comes back as " 1000>", and the session is then shown as 0 behind a "!".
  // A "+" on the old total is carried to the new one.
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
    // Relative to the case's own start time, one second into the wait.
    site.platform.CallAt(site.platform.Epoch() + 1, [&] {
      const ScreenGrid& screen = site.state.console.screen();
      EXPECT_EQ(screen.RowText(1).substr(11, 13), "CLOCKING OUT.");
      EXPECT_EQ(screen.RowTrimmed(1).substr(29), "Accumulated: " + c.new_hours + c.shown);
    });
    ClockInOut(site.state.console, site.state.config, site.state.roster, site.state.main_screen, 3);

    EXPECT_FALSE(site.state.roster.Employees[3].ClockedIn);
    EXPECT_EQ(site.Setting(3, kEmpHours), Pad(c.new_hours, 10));
    EXPECT_EQ(site.Setting(3, kEmpInTime), kBlank10);
    EXPECT_EQ(site.Setting(3, kEmpInDate), "01-05-2027");
    // A leading zero of the hour is blanked, so "08:30:00" gives " 8:30" and "16:30:00" gives
    // "16:30".
    const std::string time5 = (c.now[0] == '0' ? " " : c.now.substr(0, 1)) + c.now.substr(1, 4);
    const std::string history = site.History();
    // One entry exactly: 10 + 10 + 10 + 5 + 6 + 10 + 23 + 2 bytes.
    ASSERT_EQ(history.size(), 76u);
    EXPECT_EQ(history, "Carla     " + kBlank10 + " 1-05-2027" + time5 + "      " + Pad(c.new_hours, 10) +
                           Pad(c.history_tail, 23) + "\r\n");
    // Unlike the history text, the journal text is not padded to 23, and its number keeps the
    // blanks around it.
    EXPECT_EQ(site.platform.printed, "Carla     " + kBlank10 + " 1-05-2027   " + time5 + "  " +
                                         Pad(c.new_hours, 10) + c.journal_tail + "\r\n");
  }
}

TEST(ClockInOut, ClockPrintSwitchOffPrintsNothing) {
  Installation site("16:30:00");
  InSinceEight(site, " 1.00");
  site.state.config.ClockPrintSwitch = Switch::kOff;
  ClockInOut(site.state.console, site.state.config, site.state.roster, site.state.main_screen, 3);
  EXPECT_EQ(site.platform.printed, "");
  // The switch governs the printer alone: the entry is still filed and 1.00 still grows by 8.5.
  EXPECT_EQ(site.History().size(), 76u);
  EXPECT_EQ(site.Setting(3, kEmpHours), " 9.50     ");
}

// The entry is filed first, then both records in one write; a failed write
// takes the entry back off, so nothing is changed, printed or believed.
TEST(ClockInOut, FailedWritesAreShownAndLoseNothing) {
  struct Case {
    const char* name;
    bool was_in;
    int failing_write;  // 1: the history entry, 2: the records
    const char* message;
  };
  const Case cases[] = {
      {"clock-in entry", false, 1, "Could not clock in: Disk full."},
      {"clock-in records", false, 2, "Could not clock in: Disk full."},
      {"clock-out entry", true, 1, "Could not clock out: Disk full."},
      {"clock-out records", true, 2, "Could not clock out: Disk full."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation site("16:30:00");
    if (c.was_in) InSinceEight(site, " 1.00");
    // A full 76-byte record, so that a leftover or over-eager removal of the new entry shows up in
    // the comparison.
    const std::string earlier = "Bruno" + std::string(69, '.') + "\r\n";
    site.WriteFile(kHistoryFile, earlier);
    const std::string settings = site.Bytes(kSettingsFile);
    FaultyFileSystem& files = site.platform.faulty_files();
    // Counted from the calls the set-up has already made, so 1 is the first one ClockInOut itself
    // makes.
    files.FailCall(files.calls() + c.failing_write);

    ClockInOut(site.state.console, site.state.config, site.state.roster, site.state.main_screen, 3);

    EXPECT_EQ(site.History(), earlier);
    EXPECT_EQ(site.state.roster.Employees[3].ClockedIn, c.was_in);
    EXPECT_EQ(site.state.console.screen().RowTrimmed(3), c.message);
    EXPECT_EQ(site.Bytes(kSettingsFile), settings);
    EXPECT_EQ(site.platform.printed, "");
  }
}

// Through the prompt, as an employee does it: the Home key that asked for
// the clock event must not come back as the next command and cover the
// failure with the who-is-in screen.
TEST(ClockInOut, FailureAtThePromptStaysOnTheScreen) {
  Installation site("08:00:00");
  // Only after the installation is built, since that has to write its settings file.
  site.platform.faulty_files().FailWritesAfter(0);
  site.platform.Press(keys::kHome, site.At("08:00:01"));
  site.state.main_screen.CommandCode = 3;
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  3);
  EXPECT_EQ(site.state.console.PendingKey, keys::kNone);
  EXPECT_EQ(site.state.console.screen().RowTrimmed(3), "Could not clock in: Disk full.");
  // Home at 08:00:01 plus the full four seconds: the key did not cut the wait short.
  EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:05"), 0.1);
}

}  // namespace
}  // namespace zv
