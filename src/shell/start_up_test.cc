/*
 * Runs StartUp and LoadClockSettings against a simulated platform and checks what they leave on
 * the screen, in the data files, at the printer and on the simulated clock. Start-up paints over
 * its own messages as it goes, so tests that need an intermediate picture register a callback with
 * CallAt before the start, timed to fall inside one of its pauses or waits. Refusals leave StartUp
 * as a ProgramEnd exception, which the fixture catches and hands back for checking. Tests that
 * start more than once share one set of files and one clock, so they reset whatever the previous
 * pass changed.
 */
#include "shell/start_up.h"

#include <gtest/gtest.h>

#include "console/sound_cues.h"
#include "platform/keys.h"
#include "testing/day_test_fixture.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using testing_day::DayTest;
using test_support::History;
using test_support::WorkOrderRecord;

class StartUpTest : public DayTest {
 protected:
  // Uses the fixture's shared state, so switches turned on by one call are still on in the next
  // call of the same test.
  void Start(const std::string& tail) {
    StartUp(state.console, state.config, state.roster, state.main_screen, tail);
  }

  // The row on which `text` stands trimmed, from column `col`; 0 when none.
  int RowOf(const std::string& text, int col = 1) {
    // The rest of the row from `col` must equal `text`; only trailing blanks are dropped. Rows
    // count from 1, which leaves 0 free to mean not found.
    for (int row = 1; row <= ScreenGrid::kRows; ++row) {
      if (TrimRight(screen.RowText(row).substr(static_cast<size_t>(col - 1))) == text) return row;
    }
    return 0;
  }
  std::string From(int row, int col) {
    return TrimRight(screen.RowText(row).substr(static_cast<size_t>(col - 1)));
  }
  // Ends the start-up with the ProgramEnd it throws.
  ProgramEnd StartExpectingEnd(const std::string& tail) {
    // Only ProgramEnd is caught; another exception passes through and fails the test by itself.
    try {
      Start(tail);
    } catch (const ProgramEnd& end) {
      return end;
    }
    ADD_FAILURE() << "start-up went on";
    // ADD_FAILURE does not leave the function, so a value must be returned; exit code -1 matches
    // neither the 0 of the help nor the 1 of an error code.
    return ProgramEnd{-1, false};
  }
};

// Letters count in either case, while blanks, slashes and R are accepted without effect. J turns
// on the clock printing too, and the switch line then names only the journal: "J C" shows no
// "Clock in/out printed."
TEST_F(StartUpTest, OptionsSetTheSwitchesAndTheSwitchLine) {
  constexpr Switch kOn = Switch::kOn, kOff = Switch::kOff;
  struct Case {
    std::string tail;
    bool logo;
    Switch sound, journal, clock_print;
    std::string switch_line;  // row 21 from column 15
  } cases[] = {
      {"", true, kOn, kOff, kOff, "Sound is on"},
      {"/q s", false, kOff, kOff, kOff, ""},
      {"J C", true, kOn, kOn, kOn, "Journal is on     Sound is on"},
      {"C", true, kOn, kOff, kOn, "Sound is on     Clock in/out printed."},
      {"jcs", true, kOff, kOn, kOn, "Journal is on"},
      {"sc", true, kOff, kOff, kOn, "Clock in/out printed."},
      {"R/", true, kOn, kOff, kOff, "Sound is on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tail \"" + c.tail + "\"");
    // ReadOptions only ever turns the journal and clock-print switches on, so each case needs a
    // fresh clock. On a shared one the J of "J C" would still be on when "C" runs.
    TimeClock s(fake);
    fake.runs.clear();
    std::string switch_line = "(not seen)";
    // One second in, the start stands in its first 2-second pause. Later would be too late for "/q
    // s", because a quick start clears the screen before it returns.
    fake.CallAt(fake.Epoch() + 1, [&] { switch_line = From(21, 15); });
    StartUp(s.console, s.config, s.roster, s.main_screen, c.tail);
    // The whole list is compared, so a start that ran any program besides the logo would fail too.
    EXPECT_EQ(fake.runs, c.logo ? std::vector<std::string>{"logo"} : std::vector<std::string>{});
    EXPECT_EQ(s.console.SoundSwitch, c.sound);
    EXPECT_EQ(s.config.JournalSwitch, c.journal);
    EXPECT_EQ(s.config.ClockPrintSwitch, c.clock_print);
    EXPECT_EQ(switch_line, c.switch_line);
  }
}

TEST_F(StartUpTest, QuickSilentStartPlaysNoToneAndSkipsTheLogo) {
  // Both a missed clock-out and a history above its limit would sound a cue.
  SetRecord(EmpRecord(1, kEmpInTime), "16:00:00");
  SetRecord(EmpRecord(1, kEmpInDate), kFriday);
  const double start = fake.Epoch();
  for (const char* tail : {"/q", "/q s"}) {
    Put(kHistoryFile, History(1, 101));
    // Settling a missed clock-out blanks the clock-in time, so the second pass has to set it again
    // to have something to settle.
    SetRecord(EmpRecord(1, kEmpInTime), "16:00:00");
    fake.tones.clear();
    fake.runs.clear();
    Start(tail);
    EXPECT_TRUE(fake.runs.empty()) << tail;
    // One comparison covers both directions: "/q" must have sounded something, and "/q s" must
    // have sounded nothing.
    EXPECT_EQ(fake.tones.empty(), std::string(tail) == "/q s") << tail;
    // The clock-out is settled before the history is shortened, so an entry added by the settling
    // is trimmed along with the rest and the count still ends at 90.
    EXPECT_EQ(CountHistory(files()), 90) << tail;
  }
  // Three pauses of 2 seconds each time, no 20-second one.
  EXPECT_NEAR(fake.Epoch() - start, 12, 0.01);
}

// Three of the tails have valid letters before the bad character. Those options are already taken
// when the throw comes, but the throw precedes all file work, so the data folder must be
// unchanged.
TEST_F(StartUpTest, AnUnknownOptionShowsTheHelpAndTouchesNoFile) {
  for (const char* tail : {"X", "q/x", "B9", "J-"}) {
    SCOPED_TRACE(tail);
    fake.runs.clear();
    const auto before = Snapshot();
    ProgramEnd end = StartExpectingEnd(tail);
    EXPECT_EQ(end.exit_code, 0);
    // The help was run, so the screen text need not stay; the flag is the opposite of what
    // RunCommand returned.
    EXPECT_FALSE(end.leave_screen_text);
    EXPECT_EQ(fake.runs, std::vector<std::string>{"ZVb.exe h"});
    EXPECT_EQ(Snapshot(), before);
  }
  EXPECT_TRUE(fake.tones.empty());
  EXPECT_TRUE(fake.printed.empty());

  // Without the maintenance program, its absence is what the user must read.
  fake.program_files.erase("ZVb.exe");
  ProgramEnd end = StartExpectingEnd("X");
  // RunCommand now reports failure, which turns the flag to true and keeps its message on the
  // screen.
  EXPECT_TRUE(end.leave_screen_text);
  bool said = false;
  for (int row = 1; row <= ScreenGrid::kRows; ++row) {
    said = said || screen.RowTrimmed(row) == "Bad command or file name";
  }
  EXPECT_TRUE(said);
}

TEST_F(StartUpTest, QuickStartSkipsHeaderBackupAndLastPause) {
  const double start = fake.Epoch();
  Start("QJB");
  // Only the three 2-second pauses remain; J and B add no time because the quick start returns
  // before the header and the backup.
  EXPECT_NEAR(fake.Epoch() - start, 6, 0.01);
  EXPECT_TRUE(fake.printed.empty());
  EXPECT_FALSE(std::filesystem::exists(fake.DataDir() + "/drive-B/zvstuff.bak"));
  for (int row = 1; row <= ScreenGrid::kRows; ++row) EXPECT_EQ(screen.RowTrimmed(row), "") << row;
  // The screen is cleared in the colours set earlier, so the background stays 1 and does not fall
  // back to 0.
  EXPECT_EQ(screen.At(12, 40).bg, 1);

  // Without Q the same options print the header and back up.
  Start("JB");
  EXPECT_FALSE(fake.printed.empty());
  EXPECT_EQ(Bytes(fake.DataDir() + "/drive-B/zvstuff.bak"), Bytes(kSettingsFile));
  // A full start returns without clearing, so its last progress line is still on row 20.
  EXPECT_EQ(From(20, 15), "Preparing to start.");
}

TEST_F(StartUpTest, JournalHeaderBytes) {
  SetRecord(kItemWordRecord, "job");
  SetRecord(kHeaderWordRecord, "JOB NO.");
  Put(kWorkOrderFile, WorkOrderRecord("17", "ANNA", kToday10, " 7:00", " 7", " 1.5", "FINISHED") +
                          WorkOrderRecord("18", "BOB", kToday10, " 7:10", " 7", " 2.00", "OK") +
                          WorkOrderRecord("19", "ANNA", kToday10, " 7:20", " 7", " 0.50", "PARTS"));
  // The header is made after three pauses, at 08:05:46. The seconds are cut off, so the header
  // shows 8:05.
  fake.SetEpoch(fake.At("08:05:40"));
  Start("J");
  // The site name has 17 characters and is padded to 35, hence 18 blanks, followed by the 5 that
  // separate it from the date. The count brings a blank on each side, which gives three blanks
  // before the 3. The lone carriage return after COMMENTS sends the printer back to the line's
  // start, so the 75 underscores print over the titles.
  const std::string expected =
      std::string("\r\n\r\n\r\n") +
      "ACME MACHINE SHOP" + std::string(18 + 5, ' ') + " 1-11-2027" + " " + " 8:05" + "  " +
      " 3 jobs.\r\n"
      "\r\n"
      "JOB NO.   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS\r" +
      std::string(75, '_') +
      "\r\n"
      "\r\n";
  EXPECT_EQ(fake.printed, expected);
}

TEST_F(StartUpTest, DamagedWorkOrderFileIsPutAside) {
  // 763 bytes are ten records of 76 and 3 bytes over; the remainder of 3 is what marks the file as
  // damaged.
  const std::string damaged = std::string(76 * 10 + 3, 'w');
  Put(kWorkOrderFile, damaged);
  // The new damaged file must replace an older one of that name, otherwise the renaming would fail
  // at the second damage.
  Put(kWorkOrderBad, "an older damaged file");
  // Nobody is there for an hour and a half; the notice waits.
  fake.Press("x", fake.At("09:30:00"));
  // The notice is looked at long before the key at 09:30. StartUp repeats a limited wait until a
  // key is pending, so a wait that merely runs out must not end the notice.
  fake.CallAt(fake.At("08:45:00"), [&] {
    EXPECT_EQ(From(20, 10),
              "The file WORKORDE.rs has been damaged and is renamed WORKORDE.BAD.");
    EXPECT_EQ(From(21, 10), "Please enter maintenance and use the backup.");
    EXPECT_EQ(From(22, 10), "Hit any key to continue.");
    EXPECT_EQ(screen.At(20, 10).fg, 31);
    EXPECT_EQ(screen.At(20, 10).bg, 4);
    // The red reaches column 79 because the rest of the row is blanked in the colours of the
    // message.
    EXPECT_EQ(screen.At(20, 79).bg, 4);
    EXPECT_EQ(screen.At(22, 10).fg, 23);
  });
  Start("J");
  EXPECT_EQ(fake.bells, 1);
  EXPECT_EQ(Bytes(kWorkOrderBad), damaged);
  // No empty file is made in its place, since a later backup could copy that over the good one.
  EXPECT_EQ(Bytes(kWorkOrderFile), "(missing)");
  // Both were first set to 10 by dividing the length; they must go back to 0 once the file is put
  // aside, or the list would point at records that are gone.
  EXPECT_EQ(state.main_screen.WorkOrderCount, 0);
  EXPECT_EQ(state.main_screen.ListPosition, 0);
  EXPECT_NE(fake.printed.find(" 0 work orders.\r\n"), std::string::npos) << fake.printed;
  EXPECT_GT(fake.Epoch(), fake.At("09:30:00"));
}

TEST_F(StartUpTest, DamagedFileThatCannotBePutAsideIsNotBackedUp) {
  // 157 bytes: two records of 76 and 5 bytes over.
  const std::string damaged = std::string(76 * 2 + 5, 'w');
  Put(kWorkOrderFile, damaged);
  // A folder in the way of the new name: the rename fails.
  std::filesystem::create_directory(fake.DataDir() + "/" + kWorkOrderBad);
  fake.Press("x", fake.At("08:01:00"));
  fake.CallAt(fake.At("08:00:30"), [&] {
    EXPECT_EQ(From(20, 10),
              "The file WORKORDE.rs is damaged and could not be renamed WORKORDE.BAD.");
  });
  // The backup is asked for, but CheckWorkOrderFile reports the damaged file as still in place,
  // and that overrides option B.
  Start("B");
  EXPECT_EQ(Bytes(kWorkOrderFile), damaged);
  // The damaged file must not replace a good backup on the floppy.
  EXPECT_FALSE(std::filesystem::exists(fake.DataDir() + "/drive-B/WORKORDE.bak"));
}

TEST_F(StartUpTest, WholeWorkOrderFileIsCounted) {
  std::string ten;
  for (int n = 1; n <= 10; ++n)
    ten += WorkOrderRecord(std::to_string(n), "ANNA", kToday10, " 7:00", " 7", " 1.0", "OK");
  // 760 bytes divide evenly into ten records, so the file is kept as it is and the list stands at
  // its last record.
  Put(kWorkOrderFile, ten);
  Start("q");
  EXPECT_EQ(state.main_screen.WorkOrderCount, 10);
  EXPECT_EQ(state.main_screen.ListPosition, 10);
  EXPECT_EQ(Bytes(kWorkOrderFile), ten);
  EXPECT_EQ(fake.bells, 0);
}

TEST_F(StartUpTest, SettingsFileOfTheWrongLengthStopsWithCode20) {
  const std::string good = Bytes(kSettingsFile);
  // The length must match exactly, so shorter, longer and empty files are all refused. -1 stands
  // for a missing file.
  for (int64_t length : {2990, 3010, 0, -1}) {
    SCOPED_TRACE(length);
    if (length < 0) {
      ASSERT_TRUE(test_support::Door(files()).Remove(kSettingsFile).ok());
    } else {
      // Pad cuts as well as fills, so the file gets exactly `length` bytes, none at all for 0.
      Put(kSettingsFile, Pad(good, static_cast<size_t>(length)));
    }
    fake.bells = 0;
    ProgramEnd end = StartExpectingEnd("q");
    EXPECT_EQ(end.exit_code, 1);
    EXPECT_TRUE(end.leave_screen_text);
    EXPECT_EQ(fake.bells, 1);
    // The row is searched for because the message is written from wherever the cursor stands after
    // the clearing.
    int row = RowOf("ERROR: A configuration file is missing or bad!", 10);
    ASSERT_GT(row, 0);
    EXPECT_EQ(screen.At(row, 10).fg, 31);
    EXPECT_EQ(screen.At(row, 10).bg, 4);
    EXPECT_EQ(From(row + 1, 10), "Please copy the file from the Zentrova disc and restart.");
    int code_row = RowOf("Error code 20");
    ASSERT_GT(code_row, row + 1);
    EXPECT_EQ(screen.At(code_row, 1).fg, 14);
    // Nothing of the run that would have followed.
    EXPECT_EQ(Bytes(kHistoryFile), "(missing)");
    // Size gives -1 for a missing file, so the same check shows that the refused start neither
    // mended nor created one.
    EXPECT_EQ(files().Size(kSettingsFile), length);
  }
}

// Blank names and last numbers read on a guess would be saved over the real
// ones at the first half-hour tick.
TEST_F(StartUpTest, AnUnreadableSettingsFileStopsWithCode20AndWritesNothing) {
  SetRecord(EmpRecord(1, kEmpDayTime), " 2.50");  // a daily reset would be due
  SetRecord(kLogMarkRecord, "0");
  const std::string settings = Bytes(kSettingsFile);
  // Only reading the whole settings file fails. Its length is still right, so CheckSettingsFile
  // lets it pass and the refusal has to come from LoadClockSettings.
  fake.faulty_files().before_read = [](int, const std::string& what) {
    return what == "ReadAll zvstuff" ? Status::Error("Read fault") : Status::OK();
  };
  ProgramEnd end = StartExpectingEnd("q");
  // The fault is lifted before the file is read back for the comparison.
  fake.faulty_files().before_read = nullptr;
  EXPECT_EQ(end.exit_code, 1);
  EXPECT_GT(RowOf("ERROR: The configuration file zvstuff cannot be read: Read fault.", 10), 0);
  EXPECT_GT(RowOf("Error code 20"), 0);
  EXPECT_EQ(Bytes(kSettingsFile), settings);
  EXPECT_EQ(Bytes(kHistoryFile), "(missing)");
}

// The cases sit on both sides of each limit. A program of 30000 bytes is just large enough, and it
// needs 50000 more to run: 40000 + 50000 = 90000 passes with 90000 free and fails with 89999.
TEST_F(StartUpTest, InstallationAndMemoryChecks) {
  struct Case {
    int64_t program_size;  // -1: ZVb.exe missing
    int64_t memory;
    int code;  // 0: the start goes on
    const char* message;
  } cases[] = {
      {-1, int64_t{1} << 30, 23, "  An important file is damaged or missing."},
      {29999, int64_t{1} << 30, 23, "  An important file is damaged or missing."},
      {30000, 80000, 0, ""},
      {40000, 89999, 24, "  There is not enough memory to run Zentrova"},
      {40000, 90000, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program_size);
    fake.program_files.clear();
    if (c.program_size >= 0) {
      fake.program_files["ZVb.exe"] = c.program_size;
    }
    fake.free_memory = c.memory;
    // Taken anew for each case, because a start that goes on creates files that the next case then
    // finds.
    const auto before = Snapshot();
    if (c.code == 0) {
      EXPECT_NO_THROW(Start("q"));
      continue;
    }
    ProgramEnd end = StartExpectingEnd("q");
    EXPECT_EQ(end.exit_code, 1);
    EXPECT_TRUE(end.leave_screen_text);
    // The screen is cleared first, so the message stands on row 1 without a search.
    EXPECT_EQ(screen.RowTrimmed(1), c.message);
    if (c.code == 23) {
      EXPECT_EQ(screen.RowTrimmed(2), "  Please reinstall Zentrova.");
    }
    EXPECT_GT(RowOf("Error code " + std::to_string(c.code)), 0);
    // No data file has been touched.
    EXPECT_EQ(Snapshot(), before);
  }
}

// Calls the loading step alone, with no start around it. Words are trimmed or padded to the width
// their users expect, and employee numbers stay text, so "A7" survives.
TEST_F(StartUpTest, LoadsTheSettings) {
  SetRecord(kItemWordRecord, "job  ");
  SetRecord(kHeaderWordRecord, "JOB NO.");
  SetRecord(kBackupOptionsRecord, "cX");
  SetRecord(kMacroUpRecord, "PARTS");
  SetRecord(kMacroRightRecord, "NEEDS   ");
  SetRecord(kMacroLeftRecord, " OK");
  SetRecord(kPasswordRecord, StoredPassword("SECRET1"));
  SetRecord(EmpRecord(1, kEmpLastOrder), "642123");
  SetRecord(EmpRecord(33, kEmpLastOrder), "A7");
  LoadClockSettings(state.console, state.config, state.roster, state.main_screen);
  EXPECT_EQ(state.config.ItemWord, "job");
  EXPECT_EQ(state.config.ColumnWord, "JOB NO. ");
  EXPECT_EQ(state.config.JournalColumnHeader,
            "JOB NO.   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS");
  // The first character of "cX" gives the drive, in upper case, and the X allows the shell key.
  EXPECT_EQ(state.config.BackupDrive, 'C');
  EXPECT_TRUE(state.config.ShellAllowed);
  // A macro with text ends in exactly one blank whatever the file holds, and keeps its leading
  // blank. The slot that was not set is a single blank, not an empty string.
  EXPECT_EQ(state.config.Macros, (std::array<std::string, 4>{"PARTS ", " ", "NEEDS ", " OK "}));
  // The record holds the stored form of the password; loading gives back the plain word, padded to
  // 10.
  EXPECT_EQ(state.config.Password, "SECRET1   ");
  EXPECT_EQ(state.roster.Employees[1].EmpName, "ANNA      ");
  EXPECT_EQ(state.roster.Employees[33].EmpName, "ZED       ");
  EXPECT_EQ(state.roster.Employees[3].EmpName, std::string(10, ' '));
  EXPECT_EQ(state.main_screen.LastEntry[1], "642123    ");
  EXPECT_EQ(state.main_screen.LastEntry[33], "A7        ");
  EXPECT_EQ(state.config.SiteName, Pad(kSite, 35));

  // Blank records give the defaults; the shell key stays forbidden.
  WriteSettings({{4, ""}, {5, ""}, {6, ""}, {7, ""}, {EmpRecord(1, kEmpName), ""}});
  // A fresh clock, so that values left from the first load cannot pass for defaults.
  TimeClock fresh(fake);
  LoadClockSettings(fresh.console, fresh.config, fresh.roster, fresh.main_screen);
  EXPECT_EQ(fresh.config.ItemWord, "work order");
  EXPECT_EQ(fresh.config.JournalColumnHeader,
            "W.ORDER   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS");
  EXPECT_EQ(fresh.config.BackupDrive, 'B');
  EXPECT_FALSE(fresh.config.ShellAllowed);
  EXPECT_EQ(fresh.config.Macros, (std::array<std::string, 4>{" ", " ", " ", " "}));
  EXPECT_EQ(fresh.roster.Employees[1].EmpName, std::string(10, ' '));
  EXPECT_EQ(fresh.config.SiteName, Pad("Zentrova Time Clock", 35));
}

TEST_F(StartUpTest, StartScreenAndProgressLines) {
  SetRecord(kItemWordRecord, "job");
  std::vector<std::pair<std::string, std::string>> seen;  // time, row 20
  for (const char* t : {"08:00:01", "08:00:03", "08:00:05", "08:00:10"}) {
    // The time is captured by value because the loop variable moves on before the callback runs;
    // `seen` is captured by reference and outlives the start.
    fake.CallAt(fake.At(t), [this, t, &seen] { seen.emplace_back(t, From(20, 15)); });
  }
  fake.CallAt(fake.At("08:00:01"), [this] {
    EXPECT_EQ(From(8, 29), "Zentrova");
    EXPECT_EQ(screen.At(8, 29).fg, 15);
    EXPECT_EQ(screen.At(8, 29).bg, 1);
    EXPECT_EQ(From(9, 28), "Version 1.0");
    EXPECT_EQ(screen.At(9, 28).fg, 2);
    // The name is drawn once before the settings are loaded and again after; this is the second
    // drawing.
    EXPECT_EQ(From(18, 15), kSite);
    EXPECT_EQ(screen.At(18, 15).fg, 14);
    EXPECT_EQ(screen.At(20, 15).fg, 7);
  });
  Start("");
  using P = std::pair<std::string, std::string>;
  // The pauses run from second 0 to 2, 2 to 4 and 4 to 6, then the last one to 26, so each sample
  // falls inside a different one. Progress lines with no pause behind them cannot be caught this
  // way.
  EXPECT_EQ(seen, (std::vector<P>{
                      {"08:00:01", "Checking for employees still clocked in from yesterday."},
                      {"08:00:03", "Checking for open jobs from previous days."},
                      {"08:00:05", "Checking configuration."},
                      {"08:00:10", "Preparing to start."},
                  }));
}

// The printer is checked once, on the start screen, before anything is
// printed; lines an earlier run left in the spool go out ahead of today's.
TEST_F(StartUpTest, APrinterThatCannotWorkIsNamedOnTheStartScreenOnce) {
  const std::string yesterday = "642123    ANNA       1-10-2027   16:00   2.50  FINISHED\r\n";
  // "Printer ", this path of 57 characters, ":" and " its" fill exactly the 70 columns of a row.
  // The blank that follows is where the line breaks, and it is dropped, so row 23 begins with
  // "folder".
  const std::string deep = "/srv/zentrova/journal-of-the-workshop/printed/journal.txt";
  // When the check itself passes, the printing error and the waiting lines share one row; when the
  // check fails, the waiting lines get a row of their own. One line "waits", two "wait".
  struct Case {
    const char* name;
    std::string target;
    std::string check_error;    // what CheckPrinter says
    std::string printer_error;  // what printing gives
    int lines_waiting;          // from an earlier run
    std::string row22, row23;
  } cases[] = {
      {"all well", "LPT1.txt", "", "", 0, "", ""},
      {"a device that is not there", "/dev/usb/lp0", "no such device", "Not ready", 0,
       "Printer /dev/usb/lp0: no such device.", ""},
      {"lines from yesterday, printer back", "LPT1.txt", "", "", 2, "", ""},
      {"lines from yesterday, printer away", "LPT1.txt", "", "Out of paper", 2,
       "Printer: Out of paper. 2 journal lines wait in LPT1.spl.", ""},
      {"both", "LPT1.txt", "no such device", "Not ready", 1, "Printer LPT1.txt: no such device.",
       "1 journal line waits in LPT1.spl."},
      {"a long path, wrapped at a blank", deep, "its folder does not exist", "Not ready", 0,
       "Printer " + deep + ": its", "folder does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have left its header in the spool, which would add to this case's count.
    ASSERT_TRUE(test_support::Door(files()).Remove(kSpoolFile).ok());
    // The printer refuses while the earlier run prints, which is what puts its lines into the
    // spool.
    fake.printer_error = "Not ready";
    // A console of its own keeps the failure noted in that run from counting as already told in
    // the start under test.
    Console earlier_run(fake);
    for (int i = 0; i < c.lines_waiting; ++i) PrintBytes(earlier_run, yesterday);
    fake.printed.clear();
    fake.printer_check_error = c.check_error;
    fake.printer_target = c.target;
    fake.printer_error = c.printer_error;
    TimeClock s(fake);
    std::string row22 = "(not seen)", row23;
    fake.CallAt(fake.Epoch() + 1, [&] {
      row22 = From(22, 10);
      row23 = From(23, 10);
      EXPECT_EQ(screen.RowTrimmed(24), "");  // told on the start screen only
    });
    fake.bells = 0;
    StartUp(s.console, s.config, s.roster, s.main_screen, "J");
    EXPECT_EQ(row22, c.row22);
    EXPECT_EQ(row23, c.row23);
    if (!c.row22.empty()) {
      EXPECT_EQ(screen.At(22, 10).fg, 12);
    }
    // One bell for the whole notice, even in the case that fills two rows.
    EXPECT_EQ(fake.bells, c.row22.empty() ? 0 : 1);
    if (c.printer_error.empty()) {
      // Yesterday's lines, then today's header.
      std::string waited;
      for (int i = 0; i < c.lines_waiting; ++i) waited += yesterday;
      EXPECT_EQ(fake.printed.substr(0, waited.size()), waited);
      EXPECT_NE(fake.printed.find(std::string(75, '_')), std::string::npos);
      // Once everything has been sent the spool is removed, so the next start has nothing to send
      // twice.
      EXPECT_FALSE(files().Exists(kSpoolFile));
    } else {
      EXPECT_EQ(fake.printed, "");
      EXPECT_TRUE(files().Exists(kSpoolFile));  // the header waits too
      EXPECT_TRUE(s.console.Printer.SpoolWaiting);
    }
  }
}

// A pause ends at a key but does not take it. The key at second 1 therefore also ends the later
// pauses at once, the 20-second one included, and is still there to be read afterwards.
TEST_F(StartUpTest, AKeyEndsEveryPauseAndStaysForTheNextReader) {
  fake.Press(keys::F(3), fake.At("08:00:01"));
  Start("");
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:01"), 0.01);
  EXPECT_EQ(fake.PollKey(), keys::F(3));
}

// A history that the store cannot take as its own (here two changes past a
// true mark: nothing this program leaves) is carried out not at all: the
// start says so as the history shortening says it, on the screen and in
// the journal, and leaves every file as it stands; the changes of the start
// itself are refused with it.
TEST_F(StartUpTest, ADamagedHistoryIsToldAndLeftAsItStands) {
  const std::string settled = History(1, 3);
  const std::string past = WorkOrderRecord("555", "ANNA", " 1-11-2027", " 8:00", " 2", " 1.00", "DONE") +
                           WorkOrderRecord("556", "ANNA", " 1-11-2027", " 8:10", " 2", " 1.00", "DONE");
  Put(kHistoryFile, settled);
  Put(kWorkOrderFile, WorkOrderRecord("554", "ANNA", " 1-10-2027", " 8:00", " 2", " 1.00", "DONE"));
  SetRecord(EmpRecord(1, kEmpDayTime), " 2.50");  // a daily reset would be due
  // The mark belongs to the three settled entries only, so the two records added below stand past
  // it.
  const std::string mark = test_support::MarkOf(settled);
  Put(kHistoryFile, settled + past);
  SetRecord(kLogMarkRecord, mark);
  const std::string settings = Bytes(kSettingsFile), orders = Bytes(kWorkOrderFile);
  std::string row20 = "(not seen)", row21;
  // The notice waits a limited time for a key and its rows are then blanked, so it has to be read
  // while it stands.
  fake.CallAt(fake.Epoch() + 5, [&] {
    row20 = From(20, 15);
    row21 = From(21, 15);
  });
  // Q drops the journal header, but the notice is still printed, because it depends only on the
  // journal switch that j turns on.
  Start("jq");
  EXPECT_EQ(row20, "Error in HISTORY file, use the backup.");
  // 228 is the end of the three settled entries, 3 x 76 bytes.
  EXPECT_EQ(row21, "(2 entries past byte 228, not one change)");
  EXPECT_NE(fake.printed.find("Error in HISTORY file, use the backup. (2 entries past byte 228"),
            std::string::npos);
  EXPECT_EQ(Bytes(kHistoryFile), settled + past);
  EXPECT_EQ(Bytes(kWorkOrderFile), orders);
  // The daily reset was due, yet the day's time and the mark are unchanged: the start's own
  // changes are held back too.
  EXPECT_EQ(Bytes(kSettingsFile), settings);
}

}  // namespace
}  // namespace zv
