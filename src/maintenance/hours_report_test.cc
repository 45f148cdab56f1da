/*
 * Drives the hours report against a simulated installation and checks the screen while it runs,
 * then the settings, the "HOURS" file and the printer afterwards. Keys, waits and checks are put
 * on the platform's clock first, at times held in one shared cursor, at_; the report is then run
 * once and meets them as its time passes. Whatever must happen during a run therefore has to be
 * scripted before Run, which adds the Esc that ends it. Changes made by a case stay in the
 * installation, so tests that loop over cases reset the cursor and undo what would disturb the
 * next one.
 */
#include "maintenance/hours_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/sound_cues.h"
#include "files/history_file.h"
#include "platform/keys.h"
#include "testing/clocking_installation.h"
#include "testing/file_door.h"
#include "testing/golden_screen.h"

namespace zv {
namespace {

using clocking_test::Installation;
using test_support::CueCount;

const std::string kCrLf = "\r\n";
const std::string kRule(76, '-');
// The three on a report line, trailing blanks removed.
const std::string kStaffLine = " " "Anna      " " " " 12.5     " "     "
                               "Bruno     " " " " 3.25+    " "     "
                               "Carla     " " " " 0.00";

// 5 January 2027, 14:30. Anna (slot 1), Bruno (2) and Carla (3) with hours;
// the hours were last cleared on 4 January at 8:15. The journal is on; the
// screen is yellow on magenta, as the menu leaves it.
class HoursReportTest : public ::testing::Test {
 protected:
  // The two hours are set only for the default staff, compared by value; a fixture with other
  // names gives its own. Carla gets none here, and the report shows her as 0.00.
  explicit HoursReportTest(const std::map<int, std::string>& names = clocking_test::kStaff,
                           const std::string& start = "14:30:00")
      : site(start, names) {
    screen.SetColor(14, 5);
    site.platform.StopAt(site.At("18:00:00"));
    SetRecord(kHoursClearedTimeRecord, " 8:15:00");
    SetRecord(kHoursClearedDateRecord, " 1-04-2027");
    if (names == clocking_test::kStaff) {
      site.SetSetting(1, kEmpHours, " 12.5");
      site.SetSetting(2, kEmpHours, " 3.25+");
    }
  }

  // A failed ASSERT leaves only this helper; the calling test goes on.
  void SetRecord(int record, const std::string& text) {
    ASSERT_TRUE(test_support::Door(site.platform.Files()).WriteRecord(record, text).ok());
  }
  // The text comes back padded to ten characters: the time "14:30:02" reads as "14:30:02  ".
  std::string Record(int record) {
    std::string text;
    EXPECT_TRUE(SettingsFile(site.platform.Files()).Read(record, &text).ok());
    return text;
  }
  // The roster is loaded after both fields are written, so that the report finds the settings and
  // the employees in memory agreeing.
  void ClockIn(int slot) {
    site.SetSetting(slot, kEmpInTime, "08:00:00");
    site.SetSetting(slot, kEmpInDate, "01-05-2027");
    site.LoadEmployees();
  }

  // Keys one second apart; the time of the last.
  double Keys(const std::vector<Keystrokes>& keys) {
    // The cursor moves before the key is placed: from 14:30:00 the keys "c" and "y" fall at
    // 14:30:01 and 14:30:02, which is why a clearing is stamped 14:30:02.
    for (const Keystrokes& k : keys) site.platform.Press(k, at_ += 1);
    return at_;
  }
  // Moves the cursor and runs nothing. Without it the next key comes one second after the last,
  // perhaps while a message still stands.
  void Wait(double seconds) { at_ += seconds; }
  // Soon after the last key scripted so far.
  void Then(std::function<void()> check) { site.platform.CallAt(at_ + 0.5, std::move(check)); }
  // Runs the report with the keys scripted so far and Esc after them.
  void Run() {
    // Esc comes one second after the cursor, so a check set by Then half a second after it still
    // sees the report on the screen.
    Keys({keys::kEsc});
    ClockedHoursReport(site.state.console, site.state.config, site.state.roster);
  }

  // Rows and columns count from 1, the string from 0. With trailing blanks removed, an expected ""
  // means that the row is blank from that column on.
  std::string From(int row, int col) {
    return TrimRight(screen.RowText(row).substr(static_cast<size_t>(col - 1)));
  }

  // The report lines of the three, as filed (79 characters each).
  static std::vector<std::string> StaffLines() {
    // The line is 69 characters once trimmed, and the ten blanks bring it to 79: one leading blank
    // and three entries of 26 (name 10, gap 1, hours 10, gap 5). The 33 slots take three to a
    // line, so the slots without a name leave ten more lines, each of 79 blanks.
    std::vector<std::string> lines = {kStaffLine + std::string(10, ' ')};
    lines.resize(11, std::string(79, ' '));
    return lines;
  }
  // A filed block, line by line as "HOURS" holds it.
  static std::string Block(const std::string& as_of, const std::string& cleared,
                           const std::vector<std::string>& lines) {
    // The two times are passed in as they are filed: the "as of" hour has no leading blank
    // ("9:05"), the hour of the last clearing keeps it (" 8:15").
    std::string block = kRule + kCrLf + kCrLf + "           Zentrova" + kCrLf +
                        "           EMPLOYEE'S CLOCKED HOURS as of " + as_of + kCrLf + kCrLf + kCrLf +
                        " Clocked hours were last cleared to zero at " + cleared + "." + kCrLf +
                        kCrLf + kCrLf;
    for (const std::string& line : lines) block += line + kCrLf;
    return block + kCrLf + kCrLf + kRule + kCrLf;
  }

  // Declared first because members are initialised in this order, and the two below are taken from
  // it.
  Installation site;
  ScreenGrid& screen = site.platform.Screen();
  // A copy of the time at the start, not a live view: a test that sets the clock itself must set
  // this again before it scripts keys.
  double at_ = site.platform.Epoch();
};

TEST_F(HoursReportTest, ShowsTheHoursAndWhatCanBeDone) {
  // Done before the run, so that slot 2 is already in when the report first draws.
  ClockIn(2);
  Then([&] {
    EXPECT_EQ(screen.RowText(2).substr(24, 31), "\xBA   ZENTROVA MAINTENANCE      \xBA");
    EXPECT_EQ(screen.RowText(3).substr(24, 31), "\xBA EMPLOYEES' CLOCKED IN HOURS \xBA");
    EXPECT_EQ(screen.RowText(4).substr(24, 31), "\xC8" + std::string(29, '\xCD') + "\xBC");
    EXPECT_EQ(From(6, 1), "        Clocked hours were last cleared to zero at  8:15 on  1-04-2027.");
    EXPECT_EQ(From(8, 25), "C - Clear all the clocked hours to zero (Files first).");
    EXPECT_EQ(From(9, 25), "F - File this report, adding it to the HOURS file.");
    EXPECT_EQ(From(10, 25), "P - Print out this report.");
    EXPECT_EQ(From(11, 25), "Hit any other key to leave here.");
    EXPECT_EQ(screen.At(9, 25).fg, 15);
    EXPECT_EQ(screen.At(9, 26).fg, 7);
    // Entries of 21 characters at columns 2, 28 and 54: as on a report line.
    EXPECT_EQ(From(13, 1), kStaffLine);
    // Bruno's entry starts at column 28; ten characters of name and one blank put his hours at
    // column 39.
    EXPECT_EQ(screen.At(13, 2).fg, 7);
    EXPECT_EQ(screen.At(13, 28).fg, 31);  // Bruno is clocked in
    EXPECT_EQ(screen.At(13, 39).fg, 7);   // his hours do not blink
    EXPECT_EQ(From(14, 1), "");
  });
  Run();
}

TEST_F(HoursReportTest, OtherKeysOrNoKeyLeaveAndChangeNothing) {
  const std::string settings = site.Bytes(kSettingsFile);
  // kNone stands for no key at all and is not pressed. The report is called directly here, since
  // the Esc that Run adds would end the wait before its 60 seconds were up.
  for (const Key key : {Key('x'), keys::kEsc, keys::kEnter, keys::F(1), keys::kNone}) {
    SCOPED_TRACE("key " + testing::PrintToString(key));
    const double start = site.platform.Epoch();
    if (!key.none()) site.platform.Press(key, start + 2);
    ClockedHoursReport(site.state.console, site.state.config, site.state.roster);
    EXPECT_NEAR(site.platform.Epoch() - start, key.none() ? 60 : 2, 0.01);
  }
  EXPECT_EQ(site.Bytes(kSettingsFile), settings);
  EXPECT_EQ(site.Bytes(kHoursFile), "");
  EXPECT_EQ(site.platform.printed, "");
}

TEST_F(HoursReportTest, FilingPutsTheNewestReportFirst) {
  // The clock moves first, and the cursor is then taken from it; the "f" falls at 09:05:01.
  site.platform.SetEpoch(site.At("09:05:00"));
  at_ = site.platform.Epoch();
  Keys({"f"});
  // Back at the choices; Anna's hours change before the second filing.
  Then([&] { EXPECT_EQ(From(8, 25), "C - Clear all the clocked hours to zero (Files first)."); });
  site.platform.CallAt(site.At("09:05:30"), [&] { site.SetSetting(1, kEmpHours, " 14.0"); });
  // One second short of the minute, so that "F" falls at 09:06:00 and the two blocks carry
  // different times, 9:05 and 9:06.
  at_ = site.At("09:05:59");
  Keys({"F"});
  Run();
  const std::string first = Block("9:05 on  1-05-2027", " 8:15 on  1-04-2027", StaffLines());
  std::vector<std::string> later = StaffLines();
  // Index 12 is where the hours field begins (blank 1, name 10, gap 1), and its own leading blank
  // puts the digits at 13.
  later[0].replace(13, 4, "14.0");
  const std::string second = Block("9:06 on  1-05-2027", " 8:15 on  1-04-2027", later);
  EXPECT_EQ(site.Bytes(kHoursFile), second + first);
  EXPECT_EQ(site.Bytes(kHoursTemp), first);  // what "HOURS" held before the second
  EXPECT_EQ(site.platform.printed, "");
}

TEST_F(HoursReportTest, FilingShowsWhatItDoes) {
  std::vector<std::string> rows;
  // The hook runs before each write, which lets it look at the screen in the middle of a filing;
  // returning OK lets the write go ahead. One row is expected, so a filing makes a single
  // replacement.
  site.platform.faulty_files().before = [&](int, const std::string& what) {
    if (what.starts_with("Replace")) rows.push_back(From(8, 1));
    return Status::OK();
  };
  Keys({"F"});
  Run();
  EXPECT_EQ(rows, std::vector<std::string>{std::string(24, ' ') + "Filing ..."});
}

TEST_F(HoursReportTest, AFailedFilingIsShown) {
  site.WriteFile(kHoursFile, "an older report\r\n");
  site.platform.faulty_files().FailFrom(1);
  Keys({"F"});
  Then([&] {
    EXPECT_EQ(From(8, 25), "The report was not filed: Disk full.");
    // The choices are gone while the message stands: the row that offers F is blank.
    EXPECT_EQ(From(9, 1), "");
  });
  // Puts Esc twelve seconds after the "F", so that it does not cut the message short.
  Wait(11);
  Run();
  EXPECT_EQ(site.Bytes(kHoursFile), "an older report\r\n");
  EXPECT_EQ(CueCount(site.platform.tones, Cue::kBad), 1);
}

// A clearing files the report (with the hours it clears and the clearing
// before it), then puts every slot's hours back to " 0.00" and the clearing
// time to now.
TEST_F(HoursReportTest, ClearingFilesThenClears) {
  Keys({"c"});
  Then([&] { EXPECT_EQ(From(8, 1), "                 Clearing all clocked hours: Hit 'Y' to confirm."); });
  Keys({"y"});
  // Looks at 14:30:02.5, half a second after "y": the report is already redrawn with the new stamp
  // and hours.
  Then([&] {
    EXPECT_EQ(From(6, 9), "Clocked hours were last cleared to zero at 14:30 on  1-05-2027.");
    EXPECT_EQ(From(13, 1), " Anna        0.00          Bruno       0.00          Carla       0.00");
  });
  Run();

  // The filed block still has the old hours and the old stamp, so it was made before anything was
  // cleared.
  EXPECT_EQ(site.Bytes(kHoursFile), Block("14:30 on  1-05-2027", " 8:15 on  1-04-2027", StaffLines()));
  // Slots without a name are cleared too. Each field is ten characters, so " 0.00" is followed by
  // five blanks.
  for (int e = 1; e <= kEmployees; ++e) EXPECT_EQ(site.Setting(e, kEmpHours), " 0.00     ") << e;
  EXPECT_EQ(Record(kHoursClearedTimeRecord), "14:30:02  ");
  EXPECT_EQ(Record(kHoursClearedDateRecord), " 1-05-2027");
  EXPECT_EQ(site.platform.printed, "Employees' clocked hours cleared at 14:30:02 on  1-05-2027\r\n");
  EXPECT_EQ(CueCount(site.platform.tones, Cue::kBad), 0);
}

// The hours and the clearing stamp change together: a settings file
// replaced whole, after the filing.
TEST_F(HoursReportTest, ClearingWritesTheHoursInOneWriteAfterTheFiling) {
  std::vector<std::string> writes;
  // Notes the name of each write in order and lets it through.
  site.platform.faulty_files().before = [&](int, const std::string& what) {
    writes.push_back(what);
    return Status::OK();
  };
  site.state.config.JournalSwitch = Switch::kOff;
  Keys({"C", "Y"});
  Run();
  ASSERT_FALSE(writes.empty());
  // The settings are replaced last and once, with "HOURS" replaced just before. Having no
  // "WriteAt" on the settings shows that the hours are not written slot by slot, which could stop
  // halfway.
  EXPECT_EQ(writes.back(), "Replace zvstuff");
  EXPECT_EQ(std::count(writes.begin(), writes.end(), "Replace zvstuff"), 1);
  EXPECT_EQ(std::count(writes.begin(), writes.end(), "WriteAt zvstuff"), 0);
  EXPECT_EQ(writes[writes.size() - 2], "Replace HOURS");
  EXPECT_EQ(site.platform.printed, "");  // no journal line with the journal off
  EXPECT_EQ(site.Setting(1, kEmpHours), " 0.00     ");
}

TEST_F(HoursReportTest, ClearingIsRefusedOrLeftAndThenChangesNothing) {
  struct Case {
    const char* name;
    int clocked_in;  // 0: nobody
    std::vector<Keystrokes> keys;
    std::string row8;  // soon after the last key
    int bad_cues;
  };
  const Case cases[] = {
      {"someone clocked in", 3, {"C"},
       "      The clocked hours cannot be cleared until everyone is clocked out!", 1},
      // A slot emptied while its employee was in still counts.
      {"an emptied slot clocked in", 9, {"C"},
       "      The clocked hours cannot be cleared until everyone is clocked out!", 1},
      {"no Y", 0, {"C", "n"}, std::string(24, ' ') + "C - Clear all the clocked hours to zero (Files first).", 0},
      {"no key", 0, {"C"}, "                 Clearing all clocked hours: Hit 'Y' to confirm.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site.platform.tones.clear();
    if (c.clocked_in != 0) ClockIn(c.clocked_in);
    // Taken after the clocking in, which itself changes the settings.
    const std::string settings = site.Bytes(kSettingsFile);
    // The run before has moved the clock on, so the cursor starts from where it now stands.
    at_ = site.platform.Epoch();
    Keys(c.keys);
    Then([&] { EXPECT_EQ(From(8, 1), c.row8); });
    // Esc comes 17 seconds after the last key, so the "no key" case leaves the prompt a long
    // silence rather than a quick wrong key.
    Wait(16);
    Run();
    EXPECT_EQ(site.Bytes(kSettingsFile), settings);
    EXPECT_EQ(site.Bytes(kHoursFile), "");
    EXPECT_EQ(site.platform.printed, "");
    EXPECT_EQ(CueCount(site.platform.tones, Cue::kBad), c.bad_cues);
    // Everyone is clocked out again, in memory and in the settings. Otherwise the slot from one
    // case would have the next clearing refused before it reached the prompt.
    for (int e = 1; e <= kEmployees; ++e) {
      site.state.roster.Employees[e].ClockedIn = false;
      site.SetSetting(e, kEmpInTime, "");
    }
  }
}

TEST_F(HoursReportTest, AFailedFilingClearsNothing) {
  const std::string settings = site.Bytes(kSettingsFile);
  // Only the replacement of "HOURS" fails; writes before it succeed, so the filing breaks at its
  // last step.
  site.platform.faulty_files().before = [](int, const std::string& what) {
    return what.starts_with("Replace HOURS") ? Status::Error("Disk full") : Status::OK();
  };
  Keys({"C", "Y"});
  Then([&] { EXPECT_EQ(TrimLeft(From(8, 1)), "The report was not filed: Disk full. Nothing was cleared."); });
  Wait(11);
  Run();
  EXPECT_EQ(site.Bytes(kSettingsFile), settings);
  EXPECT_EQ(site.Bytes(kHoursFile), "");
  EXPECT_EQ(site.platform.printed, "");
}

TEST_F(HoursReportTest, AFailedClearingLeavesTheHoursWithTheReportFiled) {
  const std::string settings = site.Bytes(kSettingsFile);
  // The filing succeeds and only the replacement of the settings fails, the one point where the
  // report is filed but the hours stay.
  site.platform.faulty_files().before = [](int, const std::string& what) {
    return what == "Replace zvstuff" ? Status::Error("Write fault") : Status::OK();
  };
  Keys({"C", "Y"});
  Then([&] {
    EXPECT_EQ(TrimLeft(From(8, 1)), "The report is filed, but the hours were not cleared: Write fault.");
    EXPECT_EQ(From(6, 9), "Clocked hours were last cleared to zero at  8:15 on  1-04-2027.");
  });
  Wait(11);
  // Looks again eleven seconds later, at 14:30:13.5, to show that the old stamp still stands and
  // the new one was not kept for display.
  Then([&] { EXPECT_EQ(From(6, 9), "Clocked hours were last cleared to zero at  8:15 on  1-04-2027."); });
  Run();
  EXPECT_EQ(site.Bytes(kSettingsFile), settings);
  EXPECT_EQ(site.Bytes(kHoursFile), Block("14:30 on  1-05-2027", " 8:15 on  1-04-2027", StaffLines()));
  EXPECT_EQ(site.platform.printed, "");
}

// What the printer gets: the report from the top of a page, and a form feed.
std::string Printed(const std::string& as_of) {
  return "\r\n\r\n\r\n          Zentrova\r\n\r\n\r\n"
         "          EMPLOYEE'S CLOCKED HOURS as of " + as_of + "\r\n\r\n\r\n\r\n"
         "Clocked hours were last cleared to zero at  8:15 on  1-04-2027.\r\n\r\n\r\n"
         + kStaffLine + "\r\n"
         "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
         "\f\r\n";
}

TEST_F(HoursReportTest, PrintingWithTheJournalOnWaitsForG) {
  Keys({"p"});
  Then([&] { EXPECT_EQ(From(8, 1), "        Set the printer to the top of the page and hit 'G' to go."); });
  Keys({"x"});  // not printed
  Then([&] { EXPECT_EQ(site.platform.printed, ""); });
  // The "x" gave up the first request, so P has to be chosen again before "g" counts. The
  // printer's whole output is compared at the end, which shows that the report was printed once.
  Keys({"P", "g"});
  Run();
  EXPECT_EQ(site.platform.printed, Printed("14:30 on  1-05-2027"));
  EXPECT_EQ(site.Bytes(kHoursFile), "");
}

TEST_F(HoursReportTest, PrintingWithTheJournalOffStartsAtOnce) {
  site.state.config.JournalSwitch = Switch::kOff;
  site.platform.SetEpoch(site.At("09:05:00"));
  at_ = site.platform.Epoch();
  // Falls at 09:05:01 with no "g" after it; the report must be printed on this key alone.
  Keys({"P"});
  Run();
  EXPECT_EQ(site.platform.printed, Printed("9:05 on  1-05-2027"));
}

TEST_F(HoursReportTest, APrinterThatFailsIsShown) {
  site.state.config.JournalSwitch = Switch::kOff;
  site.platform.printer_error = "Out of paper";
  Keys({"P"});
  Then([&] {
    // Two rows report the failure: the report's own words among the choices, and the printer's
    // reason on row 24.
    EXPECT_EQ(From(8, 25), "The printer did not take the report.");
    EXPECT_EQ(From(24, 1), "Printer: Out of paper. The history file keeps the record.");
  });
  Wait(11);
  Run();
  EXPECT_EQ(CueCount(site.platform.tones, Cue::kBad), 1);
}

// A read that fails is said in plain words; the report is then not filed,
// cleared or printed, and no figure stands in for what could not be read.
TEST_F(HoursReportTest, FailedReadsAreShownAndNothingIsDone) {
  struct Case {
    const char* name;
    const char* failing;  // the read call that fails
    int row;
    std::string shown;
  };
  // The hours and the last clearing are read by different calls, so failing one by its name leaves
  // the other readable.
  const Case cases[] = {
      {"the hours", "ReadAll zvstuff", 13,
       " The clocked hours could not be read: Read fault."},
      {"the last clearing", "ReadAt zvstuff", 6,
       "        The time of the last clearing could not be read: Read fault."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string settings = site.Bytes(kSettingsFile);
    // Held as a string, which the hook copies, so that the comparison is of text and not of
    // pointers.
    const std::string failing = c.failing;
    site.platform.faulty_files().before_read = [failing](int, const std::string& what) {
      return what == failing ? Status::Error("Read fault") : Status::OK();
    };
    at_ = site.platform.Epoch();
    Then([&] { EXPECT_EQ(From(c.row, 1), c.shown); });
    // Filing, clearing and printing are each refused with the same words as the screen shows. The
    // twelve seconds between keys let each refusal be seen by itself.
    for (const std::string key : {"F", "C", "P"}) {
      Keys({key});
      Then([&] {
        EXPECT_EQ(TrimLeft(From(8, 1)), TrimLeft(c.shown) + " Nothing was done.");
      });
      Wait(11);
    }
    Run();
    EXPECT_EQ(site.Bytes(kSettingsFile), settings);
    EXPECT_EQ(site.Bytes(kHoursFile), "");
    EXPECT_EQ(site.platform.printed, "");
    // Reads work again before the next case takes its copy of the settings.
    site.platform.faulty_files().HealReads();
  }
}

// A clearing read that failed at first is read again on the next pass.
TEST_F(HoursReportTest, TheLastClearingIsReadAgainAfterAFailure) {
  // Fails only the next read, counted from those made so far, which is the report's read of the
  // last clearing.
  site.platform.faulty_files().FailReadCall(site.platform.faulty_files().read_calls() + 1);
  Then([&] { EXPECT_EQ(From(6, 9), "The time of the last clearing could not be read: Read fault."); });
  Keys({"F"});
  Wait(11);
  Keys({"F"});
  Run();
  // One block for two "F" keys: the first was refused, and the second filed with the stamp that
  // could now be read.
  EXPECT_EQ(site.Bytes(kHoursFile), Block("14:30 on  1-05-2027", " 8:15 on  1-04-2027", StaffLines()));
}

TEST_F(HoursReportTest, WithNobodyNamedTheReportIsBlank) {
  // The names go from the settings and from the roster in memory, but the hours of slots 1 and 2
  // stay: hours without a name must not appear.
  for (int e = 1; e <= 3; ++e) {
    site.SetSetting(e, kEmpName, "");
    site.state.roster.Employees[e].EmpName = std::string(10, ' ');
  }
  Then([&] {
    test_support::ExpectGolden(std::filesystem::path(__FILE__).parent_path() / "testdata",
                               "hours_report_empty.txt", test_support::ScreenPicture(screen));
    for (int row = 13; row <= 23; ++row) EXPECT_EQ(From(row, 1), "") << row;
  });
  Keys({"F"});
  Run();
  EXPECT_EQ(site.Bytes(kHoursFile), Block("14:30 on  1-05-2027", " 8:15 on  1-04-2027",
                                          std::vector<std::string>(11, std::string(79, ' '))));
}

// 33 names, every fourth one clocked in.
std::map<int, std::string> FullStaff() {
  std::map<int, std::string> staff;
  for (int e = 1; e <= kEmployees; ++e) {
    // Slots 5, 10 and so on to 30 share one name, nine of the ten characters that fit, so the
    // report must tell employees apart by slot and not by name.
    staff[e] = e % 5 == 0 ? "Gottfried" : std::string("Emp") + std::to_string(e);
  }
  return staff;
}

class FullReportTest : public HoursReportTest {
 protected:
  // The base has already set up the installation but no hours, as these names are not the default
  // staff. Slot e gets e times 1.25, a different figure for each: slot 2 has 2.50, slot 33 has
  // 41.25. Slot 20 is both a repeated name and clocked in.
  FullReportTest() : HoursReportTest(FullStaff()) {
    for (int e = 1; e <= kEmployees; ++e) {
      site.SetSetting(e, kEmpHours, HoursText(static_cast<float>(e) * 1.25f));
      if (e % 4 == 0) {
        site.SetSetting(e, kEmpInTime, "08:00:00");
        site.SetSetting(e, kEmpInDate, "01-05-2027");
      }
    }
    site.LoadEmployees();
  }
};

// Slot e stands on row 13 + (e - 1) / 3, at column 2, 28 or 54 in turn: slot 5 is at row 14,
// column 28, and slot 33 ends the grid at row 23, column 54.
TEST_F(FullReportTest, ThirtyThreeFillTheGridAndTheLines) {
  Then([&] {
    test_support::ExpectGolden(std::filesystem::path(__FILE__).parent_path() / "testdata",
                               "hours_report.txt", test_support::ScreenPicture(screen));
    EXPECT_EQ(From(13, 1), " Emp1        1.25          Emp2        2.50          Emp3        3.75");
    EXPECT_EQ(From(23, 1), " Emp31       38.75         Emp32       40.0          Emp33       41.25");
    EXPECT_EQ(screen.At(14, 2).fg, 31);  // Emp4
    EXPECT_EQ(screen.At(14, 28).fg, 7);  // Gottfried, slot 5
  });
  Keys({"F"});
  Run();
  std::vector<std::string> lines;
  // Steps by three from 1 to 31, so the last line takes slots 31 to 33 and no slot beyond the
  // staff is asked for. Each line comes to 79 characters, 1 + 3 * 26, with its trailing blanks
  // kept as in the file.
  for (int e = 1; e <= kEmployees; e += 3) {
    std::string line = " ";
    for (int k = e; k < e + 3; ++k) {
      line += Pad(FullStaff()[k], 10) + " " + Pad(HoursText(static_cast<float>(k) * 1.25f), 10) + "     ";
    }
    lines.push_back(line);
  }
  EXPECT_EQ(site.Bytes(kHoursFile), Block("14:30 on  1-05-2027", " 8:15 on  1-04-2027", lines));
}

}  // namespace
}  // namespace zv
