#include "shell/main_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clocking/who_is_in.h"
#include "console/console.h"
#include "files/settings_file.h"
#include "files/history_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "maintenance/history_browser.h"
#include "platform/cp437.h"
#include "platform/fake_platform.h"
#include "platform/keys.h"
#include "testing/golden_screen.h"
#include "testing/installation.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using test_support::CueCount;
using test_support::WorkOrderRecord;

// A main clock screen on 5 January 2027 from `start`: an installation in the
// data directory, the screen grey on blue as the program sets it, and a small
// staff held in memory as start-up leaves it.
struct Session {
  explicit Session(const std::string& start) : fake(2027, 1, 5, start), state(fake) {
    test_support::NewInstallation(fake, "OWNER", {{1, "ANNA"}, {10, "JOSEF"}}, "Harwell Joinery");
    state.config.SiteName = Pad("Harwell Joinery", 35);
    state.roster.Employees[1].EmpName = Pad("ANNA", 10);
    state.roster.Employees[2].EmpName = Pad("BERT", 10);
    state.roster.Employees[10].EmpName = Pad("JOSEF", 10);
  }
  // A CallAt check still waiting was due after the code under test returned.
  ~Session() { EXPECT_EQ(fake.ChecksLeft(), 0u) << "a CallAt check never ran"; }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  double At(const std::string& hhmmss, int day_offset = 0) const { return fake.At(hhmmss, day_offset); }
  ScreenGrid& screen() { return fake.Screen(); }
  std::string Text(int row, int col, size_t length) {
    return screen().RowText(row).substr(static_cast<size_t>(col - 1), length);
  }
  // Runs the main loop until the session is stopped at `stop`.
  void RunUntil(const std::string& stop) {
    fake.StopAt(At(stop));
    EXPECT_THROW(MainLoop(state), SessionOver);
  }
  // Work orders 1001, 1002 ... in the work-order file.
  void AddWorkOrders(int count, const std::string& colour, const std::string& comment) {
    for (int i = 1; i <= count; ++i) {
      AddWorkOrder(WorkOrderRecord(std::to_string(1000 + i), "ANNA", " 1-05-2027", " 7:30", colour,
                                   " 0.50", comment));
    }
  }
  void AddWorkOrder(const std::string& record) {
    ASSERT_TRUE(test_support::Door(fake.Files()).Append(kWorkOrderFile, record).ok());
  }
  // The 10 bytes of a settings record as they are on the disc.
  std::string SettingsBytes(int record) {
    std::string bytes;
    EXPECT_TRUE(fake.Files().ReadAt(kSettingsFile, (record - 1) * 10, 10, &bytes).ok());
    return bytes;
  }

  FakePlatform fake;
  TimeClock state;
};

constexpr const char* kWarning = "Almost midnight!  Clock out now!";

TEST(MainScreenClock, ShowsTheTimeInTwelveHourForm) {
  struct Case {
    const char* time;
    const char* shown;
  } cases[] = {
      {"13:05:07", " 1:05:07"}, {"12:00:00", "12:00:00"},   {"00:15:00", " 0:15:00"},
      {"22:10:00", " 10:10:00"}, {"09:05:33", " 9:05:33"}, {"12:40:00", "12:40:00"},
  };
  for (const Case& c : cases) {
    Session s(c.time);
    s.fake.SetEpoch(s.At(c.time) - 5);
    s.fake.CallAt(s.At(c.time), [&] {
      std::string expected = std::string(c.shown) + "  ";
      EXPECT_EQ(s.Text(1, 2, expected.size()), expected) << c.time;
      EXPECT_EQ(s.screen().At(1, 2).fg, 7) << c.time;
      EXPECT_EQ(s.screen().At(1, 2).bg, 1) << c.time;
      EXPECT_EQ(s.Text(1, 16, 15), "Harwell Joinery") << c.time;
      EXPECT_EQ(s.screen().At(1, 16).fg, 14) << c.time;
    });
    s.fake.StopAt(s.At(c.time) + 1);
    EXPECT_THROW(MainLoop(s.state), SessionOver);
  }
}

TEST(MainScreenClock, StatusAlternatesEveryTenSeconds) {
  struct Case {
    int in_count;
    const char* item_word;
    const char* employees;
    const char* work_orders;
  } cases[] = {
      {1, "work order", " 1 Employee in", " 42 work orders"},
      {0, "work order", " 0 Employees in", " 42 work orders"},
      {3, "job", " 3 Employees in", " 42 jobs"},
  };
  for (const Case& c : cases) {
    Session s("08:00:00");
    s.state.roster.InCount = c.in_count;
    s.state.main_screen.WorkOrderCount = 42;
    s.state.config.ItemWord = c.item_word;
    auto expect_status = [&](const char* at, const char* text) {
      s.fake.CallAt(s.At(at), [&s, at, text] {
        // The rest of the row is blanked up to column 79, so a shorter text
        // leaves nothing of the longer one behind.
        EXPECT_EQ(s.Text(1, 57, 23), Pad(text, 23)) << at;
        EXPECT_EQ(s.screen().At(1, 57).fg, 7) << at;
        EXPECT_EQ(s.screen().At(1, 79).fg, 7) << at;
      });
    };
    expect_status("08:00:09", c.employees);
    expect_status("08:00:10", c.work_orders);
    expect_status("08:00:19", c.work_orders);
    expect_status("08:00:20", c.employees);
    expect_status("08:00:30", c.work_orders);
    s.RunUntil("08:00:31");
  }
}

TEST(MainScreenIdle, WaitsForTheNextSecondInsteadOfSpinning) {
  Session s("08:00:00");
  // A loop that polls without waiting makes the fake throw logic_error.
  s.RunUntil("08:10:00");
  // The screen is brought up to date about once a second, not more.
  EXPECT_GE(s.fake.presents, 595);
  EXPECT_LE(s.fake.presents, 605);
}

TEST(HalfHourTick, SchedulesTheNextFullOrHalfHour) {
  struct Case {
    const char* time;
    int next;  // seconds since midnight
  } cases[] = {
      {"08:00:00", 8 * 3600 + 1800},  {"08:17:42", 8 * 3600 + 1800},
      {"08:45:10", 9 * 3600},         {"08:29:58", 8 * 3600 + 1800},
      {"23:00:00", 23 * 3600 + 1800},
      // The tick at 23:30 schedules one that the clock never reaches: none
      // at midnight.
      {"23:30:00", 86400},
  };
  for (const Case& c : cases) {
    Session s(c.time);
    s.screen().Locate(1, 2);
    s.screen().Write(" 8:00:00  X");
    HalfHourTick(s.state.console, s.state.config, s.state.main_screen);
    EXPECT_EQ(s.state.main_screen.NextHalfHour, c.next) << c.time;
    EXPECT_EQ(CueCount(s.fake.tones, Cue::kHalfHourBeeps), 1) << c.time;
    EXPECT_EQ(s.fake.tones.size(), 3u) << c.time;
    // The clock area (columns 2-11) is blanked; column 12 is not.
    EXPECT_EQ(s.Text(1, 1, 12), std::string(11, ' ') + "X") << c.time;
    EXPECT_NEAR(s.fake.Epoch(), s.At(c.time) + 1, 0.01) << c.time;
  }
}

// The schedule is made from the whole seconds of the clock, so a tick whose
// pause ends with a fraction of a second is still due on the half hour.
TEST(HalfHourTick, IsDueOnTheWholeSecondWhateverTheFraction) {
  for (double fraction : {0.0, 0.2, 0.5, 0.6, 0.999}) {
    SCOPED_TRACE(fraction);
    Session s("08:29:58");
    s.fake.SetEpoch(s.At("08:29:58") + fraction);
    HalfHourTick(s.state.console, s.state.config,
                 s.state.main_screen);  // the pause ends at 08:29:59 and the fraction
    EXPECT_EQ(s.state.main_screen.NextHalfHour, 8 * 3600 + 1800);
  }
}

// In the running loop the tick sounds within the second it is due.
TEST(HalfHourTick, FiresWithinTheSecondItIsDue) {
  for (double fraction : {0.0, 0.3, 0.6, 0.9}) {
    SCOPED_TRACE(fraction);
    Session s("08:29:50");
    s.fake.SetEpoch(s.At("08:29:50") + fraction);
    auto ticks = [&] { return CueCount(s.fake.tones, Cue::kHalfHourBeeps); };
    s.fake.CallAt(s.At("08:29:59.99"), [&] { EXPECT_EQ(ticks(), 1); });
    s.fake.CallAt(s.At("08:30:00.99"), [&] { EXPECT_EQ(ticks(), 2); });
    s.RunUntil("08:30:05");
  }
}

TEST(HalfHourTick, AKeyEndsThePauseAndStaysInTheKeyboard) {
  Session s("08:29:59");
  s.fake.Press("x", s.At("08:29:59") + 0.25);
  HalfHourTick(s.state.console, s.state.config, s.state.main_screen);
  EXPECT_NEAR(s.fake.Epoch(), s.At("08:29:59") + 0.25, 0.01);
  EXPECT_EQ(s.fake.PollKey(), 'x');
  // Read before the half hour, so the half hour is the next tick.
  EXPECT_EQ(s.state.main_screen.NextHalfHour, 8 * 3600 + 1800);
}

TEST(HalfHourTick, FiresAtEveryFullAndHalfHourAndSavesTheLastOrders) {
  Session s("11:29:50");
  s.fake.program_files["noon"] = 1000;
  std::vector<double> noon_runs;
  s.fake.on_run = [&](const std::string& program, const std::vector<std::string>&) {
    if (program != "noon") return;
    noon_runs.push_back(s.fake.Epoch());
    // "noon" gets a cleared screen.
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.screen().RowTrimmed(row), "") << row;
  };
  s.state.main_screen.LastEntry[1] = Pad("642123", 10);
  s.state.main_screen.LastEntry[33] = "ABC7";
  const int last_order_7 = EmpRecord(7, kEmpLastOrder);

  auto ticks = [&] { return CueCount(s.fake.tones, Cue::kHalfHourBeeps); };
  s.fake.CallAt(s.At("11:29:59"), [&] {
    EXPECT_EQ(ticks(), 1);  // the tick on entry
    EXPECT_EQ(s.SettingsBytes(EmpRecord(1, kEmpLastOrder)), "642123    ");
    EXPECT_EQ(s.SettingsBytes(EmpRecord(33, kEmpLastOrder)), "ABC7      ");
  });
  s.fake.CallAt(s.At("11:30:02"), [&] {
    EXPECT_EQ(ticks(), 2);
    EXPECT_EQ(s.state.main_screen.NextHalfHour, 12 * 3600);
  });
  // A dialogue changes an employee's last number; the next tick saves it.
  s.fake.CallAt(s.At("11:45:00"), [&] { s.state.main_screen.LastEntry[7] = Pad("55501", 10); });
  s.fake.CallAt(s.At("11:59:59"), [&] {
    EXPECT_EQ(ticks(), 2);
    EXPECT_TRUE(noon_runs.empty());
    EXPECT_EQ(s.SettingsBytes(last_order_7), std::string(10, ' '));
  });
  s.fake.CallAt(s.At("12:00:03"), [&] {
    EXPECT_EQ(ticks(), 3);
    EXPECT_EQ(s.SettingsBytes(last_order_7), "55501     ");
    // After "noon" the title row is back.
    EXPECT_EQ(s.Text(1, 16, 15), "Harwell Joinery");
  });
  s.fake.CallAt(s.At("12:30:03"), [&] { EXPECT_EQ(ticks(), 4); });
  s.RunUntil("12:31:00");

  EXPECT_EQ(ticks(), 4);
  ASSERT_EQ(noon_runs.size(), 1u);
  EXPECT_GE(noon_runs[0], s.At("12:00:00"));
  EXPECT_LE(noon_runs[0], s.At("12:00:02"));
  EXPECT_EQ(s.fake.runs, std::vector<std::string>{"noon"});
  EXPECT_TRUE(s.fake.lent_runs.empty());  // "noon" gets no lock to work under
  EXPECT_EQ(s.fake.Files().Size(kSettingsFile), kSettingsLength);
  // Nothing else of the settings file changed.
  EXPECT_EQ(s.SettingsBytes(EmpRecord(1, kEmpName)), "ANNA      ");
}

TEST(HalfHourTick, NoonRunsOnlyFromTheTwelveOClockTick) {
  struct Case {
    const char* start;
    const char* stop;
    int noon_runs;
  } cases[] = {
      {"12:05:00", "12:31:00", 0},  // the tick at the start and the 12:30 tick
      {"11:59:58", "12:00:05", 1},
      {"12:00:00", "12:00:05", 0},  // the tick at the start, even at 12:00
      {"23:29:55", "23:54:00", 0},  // and nothing at midnight either
  };
  for (const Case& c : cases) {
    Session s(c.start);
    s.RunUntil(c.stop);
    int runs = static_cast<int>(std::count(s.fake.runs.begin(), s.fake.runs.end(), "noon"));
    EXPECT_EQ(runs, c.noon_runs) << c.start;
  }
}

TEST(HalfHourTick, NoTickAfterHalfPastEleven) {
  Session s("23:29:55");
  s.RunUntil("23:54:59");
  EXPECT_EQ(CueCount(s.fake.tones, Cue::kHalfHourBeeps), 2);  // entry and 23:30
  EXPECT_EQ(s.state.main_screen.NextHalfHour, 86400);
}

TEST(HalfHourTick, AFailedSaveIsShownAndChangesNothing) {
  Session s("08:00:00");
  s.state.main_screen.LastEntry[1] = "777";
  s.fake.faulty_files().FailWritesAfter(0, "Disk full");
  HalfHourTick(s.state.console, s.state.config, s.state.main_screen);
  EXPECT_EQ(s.screen().RowTrimmed(3), "Saving the last work order numbers: Disk full.");
  EXPECT_EQ(CueCount(s.fake.tones, Cue::kBad), 1);
  EXPECT_EQ(s.SettingsBytes(EmpRecord(1, kEmpLastOrder)), std::string(10, ' '));
  // The message goes away like any other.
  EXPECT_NEAR(s.state.console.MessageClearTime, 8 * 3600 + 30, 0.01);
}

TEST(MainScreenIdle, BlanksTheMessageLineThirtySecondsAfterAMessage) {
  Session s("08:00:00");
  s.fake.CallAt(s.At("08:00:05"),
                [&] { ReportFailure(s.state.console, "Printing", Status::Error("Not ready")); });
  s.fake.CallAt(s.At("08:00:34.5"), [&] {
    EXPECT_EQ(s.screen().RowTrimmed(3), "Printing: Not ready.");
  });
  s.fake.CallAt(s.At("08:00:36"), [&] {
    EXPECT_EQ(s.screen().RowTrimmed(3), "");
    EXPECT_EQ(s.screen().At(3, 1).bg, 1);
    EXPECT_EQ(s.state.console.MessageClearTime, 86399);
  });
  s.RunUntil("08:00:40");
}

TEST(MidnightWarning, BlinksFromFiveToMidnightAndSoundsEveryFiveSeconds) {
  Session s("23:54:50");
  auto bad = [&] { return CueCount(s.fake.tones, Cue::kBad); };
  s.fake.CallAt(s.At("23:54:59"), [&] {
    EXPECT_EQ(s.Text(1, 16, 15), "Harwell Joinery");
    EXPECT_EQ(bad(), 0);
  });
  int bad_at_start = 0;
  s.fake.CallAt(s.At("23:55:00.5"), [&] {
    std::string warning = kWarning;
    EXPECT_EQ(s.Text(1, 16, warning.size()), warning);
    EXPECT_EQ(s.screen().At(1, 16).fg, 30);
    EXPECT_EQ(s.screen().At(1, 16).bg, 1);
    EXPECT_EQ(s.Text(2, 1, 44), std::string(44, ' '));
    bad_at_start = bad();
    EXPECT_EQ(bad_at_start, 1);
  });
  s.fake.CallAt(s.At("23:57:00.5"), [&] {
    int sounded = bad() - bad_at_start;  // in two minutes
    EXPECT_GE(sounded, 23);
    EXPECT_LE(sounded, 25);
  });
  s.RunUntil("23:57:01");
}

TEST(MidnightWarning, AKeyPressedDuringTheWarningIsCarriedOutOnce) {
  Session s("23:55:30");
  s.state.main_screen.WorkOrderCount = 9;
  s.fake.Press(keys::kTab, s.At("23:56:02.5"));
  s.RunUntil("23:56:30");
  EXPECT_EQ(s.state.main_screen.ListMode, ListFilter::kAll);
  EXPECT_EQ(s.state.main_screen.ListPosition, 9);
  EXPECT_EQ(CueCount(s.fake.tones, Cue::kDisplayAll), 1);
  EXPECT_EQ(CueCount(s.fake.tones, Cue::kDisplayOpenOnly), 0);
}

TEST(MidnightWarning, TheClockAndTheExitUseTheTimeAfterTheWarningsWait) {
  Session s("23:58:40");
  s.fake.StopAt(s.At("23:59:50"));
  // The clock drawn after a 5-second warning shows that moment, not the
  // moment before the wait.
  s.fake.CallAt(s.At("23:58:57"), [&] {
    const std::string clock = s.Text(1, 2, 9);
    ASSERT_EQ(clock.substr(0, 7), " 11:58:");
    EXPECT_GE(std::stoi(clock.substr(7)), 55) << clock;
  });
  // The warning that ends at 23:59:00 leads straight to the exit.
  s.fake.CallAt(s.At("23:59:02"), [&] {
    EXPECT_EQ(s.Text(2, 31, 16), "Exiting Zentrova");
  });
  EXPECT_THROW(MainLoop(s.state), ProgramEnd);
}

TEST(MidnightWarning, ADialogueThatRunsPastMidnightStillEndsTheDay) {
  // Anna closes her work order just before 23:59 and leaves the comment
  // entry to time out after midnight: the program must still end.
  Session s("23:58:50");
  s.AddWorkOrder(WorkOrderRecord("500", "ANNA", " 1-05-2027", "23:00", " 7", " 0.00",
                                 "\x0f\x0f\x0f OPENED \x0f\x0f\x0f"));
  s.fake.Press(keys::F(1), s.At("23:58:58"));
  s.fake.Type("500\r", s.At("23:59:10"));
  s.fake.StopAt(s.At("00:05:00", 1));  // a loop that runs on ends here instead
  EXPECT_THROW(MainLoop(s.state), ProgramEnd);
  EXPECT_GT(s.fake.Epoch(), s.At("00:00:10", 1));
}

TEST(MidnightWarning, EndsTheProgramAtOneMinuteToMidnight) {
  Session s("23:58:40");
  s.state.main_screen.LastEntry[2] = "10";
  // Changed after the last save of a tick: only the exit saves it.
  s.fake.CallAt(s.At("23:58:50"), [&] { s.state.main_screen.LastEntry[2] = Pad("31337", 10); });
  s.fake.StopAt(s.At("23:59:50"));  // a loop that missed the exit ends here
  EXPECT_THROW(MainLoop(s.state), ProgramEnd);
  // The first warning pass at 23:59 exits; the exit's own question takes at
  // most 30 seconds more.
  EXPECT_GE(s.fake.Epoch(), s.At("23:59:00"));
  EXPECT_LT(s.fake.Epoch(), s.At("23:59:40"));
  EXPECT_EQ(s.SettingsBytes(EmpRecord(2, kEmpLastOrder)), "31337     ");
}

// An owner's prompt left alone gives up within its minute and the menu goes
// straight back to the clock: the employees can clock again, and the 23:59
// exit comes as usual. Nothing is changed.
TEST(MidnightWarning, AMaintenancePromptLeftAloneDoesNotKeepTheClockFromItsExit) {
  struct Case {
    const char* name;
    std::string keys;  // after the menu has come, at 23:56:03
  } cases[] = {
      {"What should it be?", "T642123\r"},
      {"the names' slot", "N"},
      {"the new name", "N2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s("23:56:00");
    s.state.config.Password = Pad("OWNER", 10);
    const std::string record =
        WorkOrderRecord("642123", "ANNA", " 1-05-2027", " 7:00", " 13", " 1.25", "FINISHED");
    s.AddWorkOrder(record);
    std::string settings;
    ASSERT_TRUE(s.fake.Files().ReadAll(kSettingsFile, &settings).ok());
    s.fake.Press(keys::F(10), s.At("23:56:01"));
    s.fake.Type("OWNER\r", s.At("23:56:02"));
    s.fake.Type(c.keys, s.At("23:56:03"));
    // Left at 23:56:03 or 04: given up, and the clock back, by 23:57:05.
    s.fake.CallAt(s.At("23:57:06"), [&] { EXPECT_EQ(s.Text(1, 16, 32), kWarning); });
    s.fake.StopAt(s.At("23:59:50"));  // a clock kept from its exit ends here
    EXPECT_THROW(MainLoop(s.state), ProgramEnd);
    EXPECT_GE(s.fake.Epoch(), s.At("23:59:00"));
    std::string work_orders, settings_after;
    ASSERT_TRUE(s.fake.Files().ReadAll(kWorkOrderFile, &work_orders).ok());
    EXPECT_EQ(work_orders, record);
    ASSERT_TRUE(s.fake.Files().ReadAll(kSettingsFile, &settings_after).ok());
    // The exit saves the last work-order numbers; the names are as they were.
    for (int e = 1; e <= kEmployees; ++e) {
      EXPECT_EQ(settings_after.substr((EmpRecord(e, kEmpName) - 1) * 10, 10),
                settings.substr((EmpRecord(e, kEmpName) - 1) * 10, 10))
          << e;
    }
  }
}

TEST(MainScreenKeys, TabSwitchesBetweenOpenAndAllWorkOrders) {
  Session s("08:00:00");
  s.AddWorkOrders(12, " 2", "DONE");
  s.state.main_screen.WorkOrderCount = 12;
  s.state.main_screen.ListPosition = 3;
  s.fake.Press(keys::kTab, s.At("08:00:05"));
  s.fake.CallAt(s.At("08:00:06"), [&] {
    EXPECT_EQ(s.state.main_screen.ListMode, ListFilter::kAll);
    EXPECT_EQ(s.state.main_screen.ListPosition, 12);
    EXPECT_EQ(CueCount(s.fake.tones, Cue::kDisplayAll), 1);
    s.state.main_screen.ListPosition = 5;  // paged down meanwhile
  });
  s.fake.Press(keys::kTab, s.At("08:00:07"));
  s.RunUntil("08:00:10");
  EXPECT_EQ(s.state.main_screen.ListMode, ListFilter::kOpenOnly);
  EXPECT_EQ(s.state.main_screen.ListPosition, 12);
  EXPECT_EQ(CueCount(s.fake.tones, Cue::kDisplayOpenOnly), 1);
  EXPECT_EQ(CueCount(s.fake.tones, Cue::kDisplayAll), 1);
}

TEST(MainScreenKeys, OrdinaryKeysDoNothing) {
  // The characters of the command scan codes (";" is F1's, "G" Home's, "-"
  // Alt+X's ...), other ordinary keys, and extended keys without a command.
  const std::vector<Key> pressed = {
      ';', 'A', 'B', 'C', 'D', 'G', 'I', 'Q', 'v', 'S', '-', '\x84', 'a', '1', '0', 'x',
      ' ', keys::kEnter, keys::kEsc, keys::kBackspace, keys::kUp, keys::kDown, keys::kLeft,
      keys::kRight, keys::kEnd, keys::kIns, keys::F(11), keys::Alt('A')};
  Session quiet("08:00:00");
  Session typed("08:00:00");
  for (Session* s : {&quiet, &typed}) {
    s->state.config.ShellAllowed = true;
    s->state.main_screen.WorkOrderCount = 5;
  }
  for (const Key key : pressed) typed.fake.Press(key, typed.At("08:00:05"));
  quiet.RunUntil("08:00:20");
  typed.RunUntil("08:00:20");

  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(typed.screen().At(row, col), quiet.screen().At(row, col))
          << "row " << row << " column " << col;
    }
  }
  EXPECT_EQ(typed.fake.tones, quiet.fake.tones);
  EXPECT_EQ(typed.fake.shells, 0);
  EXPECT_TRUE(typed.fake.runs.empty());
  EXPECT_EQ(typed.state.main_screen.ListMode, ListFilter::kOpenOnly);
  EXPECT_EQ(typed.state.console.PendingKey, keys::kNone);
  EXPECT_EQ(typed.fake.KeysLeft(), 0u);
}

// The page keys, and F9 after its lookup, page the list of all work orders.
TEST(MainScreenKeys, PageKeysMoveThroughTheList) {
  Session s("08:00:00");
  s.AddWorkOrders(40, " 2", "DONE");
  s.state.main_screen.ListMode = ListFilter::kAll;
  s.state.main_screen.WorkOrderCount = 40;
  s.state.main_screen.ListPosition = 40;
  struct Step {
    const char* name;
    std::vector<Keystrokes> keys;
    const char* first_shown;  // the first work order listed
  } steps[] = {
      {"Ctrl+PgUp", {keys::kCtrlPgUp}, "1040"}, {"PgDn", {keys::kPgDn}, "1025"},
      {"PgDn", {keys::kPgDn}, "1015"},          {"PgUp", {keys::kPgUp}, "1030"},
      {"Ctrl+PgDn", {keys::kCtrlPgDn}, "1015"}, {"Ctrl+PgUp", {keys::kCtrlPgUp}, "1040"},
      {"PgDn", {keys::kPgDn}, "1025"},          {"F9 Esc", {keys::F(9), keys::kEsc}, "1040"},
  };
  double at = s.At("08:00:05");
  for (const Step& step : steps) {
    for (const Keystrokes& key : step.keys) s.fake.Press(key, at += 0.25);
    s.fake.CallAt(at + 0.5, [&s, &step] {
      // Below the first page the page-up hint stands on row 6.
      bool hint = s.screen().RowText(6).find("<Hit PAGE UP for more>") != std::string::npos;
      EXPECT_EQ(s.Text(hint ? 7 : 6, 2, 4), step.first_shown) << step.name;
    });
    at += 1;
  }
  s.RunUntil("08:00:30");
}

TEST(MainScreenKeys, AltXOpensTheShellOnlyWhenAllowed) {
  struct Case {
    bool allowed;
    int shells;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    Session s("08:00:00");
    s.state.config.ShellAllowed = c.allowed;
    s.fake.Press(keys::kAltX, s.At("08:00:05"));
    s.RunUntil("08:00:20");
    EXPECT_EQ(s.fake.shells, c.shells) << c.allowed;
    // Back from the shell the half-hour tick runs again.
    EXPECT_EQ(CueCount(s.fake.tones, Cue::kHalfHourBeeps), 1 + c.shells) << c.allowed;
    EXPECT_EQ(s.screen().At(25, 80).bg, 1) << c.allowed;
    EXPECT_EQ(s.Text(1, 16, 15), "Harwell Joinery") << c.allowed;
  }
}

TEST(RunDosShell, TellsHowToComeBackAndRestoresTheScreen) {
  Session s("08:00:00");
  s.state.main_screen.NextHalfHour = 0;
  RunDosShell(s.state.console, s.state.config, s.state.main_screen);
  EXPECT_EQ(s.fake.shells, 1);
  EXPECT_EQ(CueCount(s.fake.tones, Cue::kHalfHourBeeps), 1);
  EXPECT_EQ(s.state.main_screen.NextHalfHour, 8 * 3600 + 1800);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.screen().At(row, 40).bg, 1) << row;
}

// F8 then a key: the letter prompt on row 1, then the chosen employee's
// prompt (" NAME  Which work order? " on row 1) or nothing.
TEST(MainScreenKeys, F8ChoosesAnEmployeeByLetter) {
  struct Case {
    const char* name;
    std::vector<Keystrokes> after_f8;  // pressed one second apart
    const char* prompt;                 // on row 1 at 08:00:09, or nullptr
  } cases[] = {
      {"c", {"c"}, " JOSEF       Which work order? "},
      {"C", {"C"}, " JOSEF       Which work order? "},
      {"1", {"1"}, nullptr},
      {"pause", {}, nullptr},
      {"F1", {keys::F(1)}, " ANNA        Which work order? "},
  };
  for (const Case& c : cases) {
    Session s("08:00:00");
    s.fake.Press(keys::F(8), s.At("08:00:05"));
    double at = s.At("08:00:06");
    for (const Keystrokes& key : c.after_f8) s.fake.Press(key, at++);
    s.fake.CallAt(s.At("08:00:05.5"), [&] {
      EXPECT_EQ(s.Text(1, 2, 8), "LETTER? ") << c.name;
      EXPECT_EQ(s.screen().At(1, 2).fg, 31) << c.name;
    });
    s.fake.CallAt(s.At("08:00:09"), [&] {
      if (c.prompt != nullptr) {
        EXPECT_EQ(s.Text(1, 1, std::string(c.prompt).size()), c.prompt) << c.name;
      } else if (c.after_f8.empty()) {
        EXPECT_EQ(s.Text(1, 2, 8), "LETTER? ") << c.name;  // still asking
      } else {
        EXPECT_EQ(s.Text(1, 2, 8), " 8:00:09") << c.name;
      }
    });
    // Ten seconds without a letter: nobody, and the clock is back.
    s.fake.CallAt(s.At("08:00:17"), [&] {
      if (c.prompt == nullptr) {
        EXPECT_EQ(s.Text(1, 2, 8), " 8:00:17") << c.name;
        EXPECT_EQ(s.screen().RowText(1).find("Which"), std::string::npos) << c.name;
      }
    });
    s.RunUntil("08:00:18");
  }
}

// Keys one second apart, then the chosen employee's prompt on row 1. A key
// that ends the letter prompt comes back through PendingKey and is carried
// out, during the midnight warning too.
TEST(MainScreenKeys, KeysOpenTheChosenEmployeesPrompt) {
  struct Case {
    const char* name;
    const char* start;
    const char* first_key;  // when the first key comes
    std::vector<Keystrokes> keys;
    const char* prompt;  // a second after the last key
  } cases[] = {
      {"F2", "08:00:00", "08:00:05", {keys::F(2)}, " BERT        Which work order? "},
      {"F8 then F1 in the warning", "23:55:30", "23:56:02", {keys::F(8), keys::F(1)},
       " ANNA        Which work order? "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(c.start);
    double at = s.At(c.first_key);
    for (const Keystrokes& key : c.keys) s.fake.Press(key, at++);
    s.fake.CallAt(at, [&] {
      EXPECT_EQ(s.Text(1, 1, std::string(c.prompt).size()), c.prompt);
    });
    s.fake.StopAt(at + 1);
    EXPECT_THROW(MainLoop(s.state), SessionOver);
  }
}

// Del asks which history, shows it, and gives back to the main screen the
// key that ends it: one pressed while the entries are read, or one on the
// page.
TEST(MainScreenKeys, DelBrowsesTheHistoryAndTheKeyThatEndsItIsTheNextCommand) {
  struct Case {
    const char* name;
    const char* key_at;  // when the last key comes
    Key key;
    const char* seen;  // at 08:00:10: what the key led to
    int row, col;
  } cases[] = {
      {"F1 during the search", "08:00:06", keys::F(1), " ANNA        Which work order? ", 1, 1},
      {"Home on the page", "08:00:08", keys::kHome, " EMPLOYEES CLOCKED IN ", 3, 29},
      {"Esc on the page", "08:00:08", keys::kEsc, "1001", 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s("08:00:00");
    s.AddWorkOrders(1, " 7", "\x0f\x0f\x0f OPENED \x0f\x0f\x0f");
    test_support::PutFile(s.fake, kHistoryFile,
                          WorkOrderRecord("5", "ANNA", " 1-05-2027", " 7:30", " 7", " 0.00", "A") +
                              WorkOrderRecord("6", "ANNA", " 1-05-2027", " 7:31", " 7", " 0.00", "B"));
    s.fake.Press(keys::kDel, s.At("08:00:05"));
    s.fake.CallAt(s.At("08:00:05.5"), [&] {
      EXPECT_EQ(s.Text(1, 1, 30), "          Show which history? ");
    });
    s.fake.Type("5\r", s.At("08:00:06"));
    s.fake.Press(c.key, s.At(c.key_at));
    if (std::string(c.key_at) == "08:00:08") {
      s.fake.CallAt(s.At("08:00:07"), [&] {
        EXPECT_EQ(s.Text(2, 30, 12), "History of 5");
        EXPECT_EQ(s.screen().RowTrimmed(6), " 5         ANNA       1-05-2027    7:30   0.00     A");
        EXPECT_EQ(s.screen().RowTrimmed(7), "");
      });
    }
    s.fake.CallAt(s.At("08:00:10"), [&] {
      EXPECT_EQ(s.Text(c.row, c.col, std::string(c.seen).size()), c.seen);
      // Esc is no command: the main screen is back with its title row.
      if (c.key == keys::kEsc) {
        EXPECT_EQ(s.Text(1, 16, 15), "Harwell Joinery");
      }
    });
    s.RunUntil("08:00:11");
    EXPECT_EQ(s.state.main_screen.LastEntry[0], Pad("5", 10));
  }
}

TEST(MainScreenKeys, HomeShowsWhoIsInAndTheStatusCountsThem) {
  Session s("08:00:00");
  s.state.roster.Employees[1].ClockedIn = true;
  s.fake.Press(keys::kHome, s.At("08:00:02"));
  s.fake.CallAt(s.At("08:00:04"), [&] {
    EXPECT_EQ(s.Text(3, 29, 22), " EMPLOYEES CLOCKED IN ");
  });
  s.fake.CallAt(s.At("08:00:21"), [&] { EXPECT_EQ(s.Text(1, 57, 14), " 1 Employee in"); });
  s.RunUntil("08:00:22");
}

// A queue at the clock: Bert's F2 ends the who-is-in screen that Anna's
// clock-in brought up and is carried out as his command, so his Home at his
// prompt clocks him in, and the history holds both clock-ins.
TEST(MainScreenKeys, AQueueAtTheClockClocksEveryoneIn) {
  Session s("08:00:00");
  s.fake.Press(keys::F(1), s.At("08:00:01"));
  s.fake.Press(keys::kHome, s.At("08:00:02"));  // at her prompt: clock in
  s.fake.CallAt(s.At("08:00:08"), [&] {
    EXPECT_EQ(s.Text(3, 29, 22), " EMPLOYEES CLOCKED IN ");
    EXPECT_EQ(s.screen().At(10, 4).fg, 31);  // Anna is in
  });
  s.fake.Press(keys::F(2), s.At("08:00:09"));
  s.fake.CallAt(s.At("08:00:10"), [&] {
    EXPECT_EQ(s.screen().RowText(1).substr(0, 31), " BERT        Which work order? ");
  });
  s.fake.Press(keys::kHome, s.At("08:00:11"));
  s.fake.CallAt(s.At("08:00:17"), [&] {
    EXPECT_EQ(s.Text(3, 29, 22), " EMPLOYEES CLOCKED IN ");
    EXPECT_EQ(s.screen().At(10, 4).fg, 31);   // Anna
    EXPECT_EQ(s.screen().At(10, 17).fg, 31);  // Bert
  });
  s.RunUntil("08:00:40");
  EXPECT_TRUE(s.state.roster.Employees[1].ClockedIn);
  EXPECT_TRUE(s.state.roster.Employees[2].ClockedIn);
  std::string history;
  ASSERT_TRUE(s.fake.Files().ReadAll(kHistoryFile, &history).ok());
  ASSERT_EQ(history.size(), 2u * 76);
  EXPECT_EQ(history.substr(0, 10), "ANNA      ");
  EXPECT_EQ(history.substr(76, 10), "BERT      ");
  for (size_t at : {size_t{0}, size_t{76}}) {
    EXPECT_NE(history.substr(at, 76).find("Clocking in."), std::string::npos) << at;
  }
}

TEST(ProgramMain, StartsWithWhoIsInThenTheClockScreen) {
  Session s("08:00:00");
  s.screen().SetColor(7, 0);
  s.screen().Clear();
  bool who_is_in_seen = false;
  for (int i = 1; i < 60; ++i) {
    s.fake.CallAt(s.At("08:00:00") + i, [&] {
      if (s.Text(3, 29, 22) == " EMPLOYEES CLOCKED IN ") who_is_in_seen = true;
    });
  }
  s.fake.CallAt(s.At("08:01:00"), [&] {
    EXPECT_EQ(s.Text(1, 2, 8), " 8:01:00");
    EXPECT_EQ(s.Text(1, 16, 15), "Harwell Joinery");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.screen().At(row, 80).bg, 1) << row;
  });
  s.fake.StopAt(s.At("08:01:01"));
  EXPECT_THROW(ProgramMain(s.state, "q"), SessionOver);
  EXPECT_TRUE(who_is_in_seen);
}

TEST(MainScreenKeys, F10EmptiesTheMaintenanceEntryAndRedrawsTheScreen) {
  Session s("08:00:00");
  s.state.main_screen.LastEntry[0] = "OLD";
  s.AddWorkOrders(2, " 7", "\x0f\x0f\x0f OPENED \x0f\x0f\x0f");
  s.fake.Press(keys::F(10), s.At("08:00:05"));
  // The password field starts empty: no stars for what was there.
  s.fake.CallAt(s.At("08:00:05.5"), [&] {
    EXPECT_EQ(s.screen().RowText(1).substr(0, 31), "   Enter maintanance password: ");
    EXPECT_EQ(s.screen().RowText(1).find('*'), std::string::npos);
  });
  s.fake.Press(keys::kEsc, s.At("08:00:06"));
  // The pause after the refusal, cut short by a key.
  s.fake.Press(" ", s.At("08:00:08"));
  s.fake.CallAt(s.At("08:00:09"), [&] {
    EXPECT_EQ(s.Text(6, 2, 4), "1002");
    EXPECT_EQ(s.screen().At(25, 80).bg, 1);
  });
  s.RunUntil("08:00:10");
  EXPECT_EQ(s.state.main_screen.LastEntry[0], "");
}

// The journal line of a new work order fails: the notice goes below the
// list, and the header line of the work order stands on row 3 as ever. It
// stays while the line waits in the spool.
TEST(MainScreen, APrinterFailureLeavesTheHeaderLineAndStaysWhileTheLineWaits) {
  Session s("08:00:00");
  s.state.config.JournalSwitch = Switch::kOn;
  s.fake.printer_error = "Not ready";
  s.fake.Press(keys::F(1), s.At("08:00:05"));
  s.fake.Type("123\r", s.At("08:00:06"));
  const std::string notice = "Printer: Not ready. The journal waits in LPT1.spl.";
  s.fake.CallAt(s.At("08:00:08"), [&] {
    EXPECT_EQ(s.Text(3, 2, 3), "123");
    EXPECT_EQ(s.screen().RowTrimmed(24), notice);
  });
  // Home covers the whole screen; the notice comes back with the list.
  s.fake.Press(keys::kHome, s.At("08:00:10"));
  s.fake.CallAt(s.At("08:00:12"), [&] { EXPECT_EQ(s.screen().RowTrimmed(24), ""); });
  s.fake.CallAt(s.At("08:00:27"), [&] { EXPECT_EQ(s.screen().RowTrimmed(24), notice); });
  s.fake.CallAt(s.At("08:00:37"), [&] { EXPECT_EQ(s.screen().RowTrimmed(24), notice); });
  s.fake.CallAt(s.At("08:05:00"), [&] { EXPECT_EQ(s.screen().RowTrimmed(24), notice); });
  s.RunUntil("08:05:01");
  EXPECT_EQ(s.state.console.Printer.Notice, notice);
}

// The printer is a file in a folder that does not exist: the start screen
// names it, and the main screen says on row 24 that the journal waits, from
// its first pass on and while it waits.
TEST(MainScreen, APrinterNamedAtStartUpIsStillSaidWhileTheJournalWaits) {
  Session s("08:00:00");
  s.fake.printer_target = "/srv/no-such-folder/journal.txt";
  s.fake.printer_check_error = "its folder does not exist";
  s.fake.printer_error = "Not ready";
  const std::string notice = "Printer: Not ready. The journal waits in LPT1.spl.";
  bool main_screen_seen = false;
  for (const char* at : {"08:02:00", "08:10:00", "08:30:00"}) {
    s.fake.CallAt(s.At(at), [&, at] {
      if (s.Text(1, 16, 15) != "Harwell Joinery") return;  // still starting
      main_screen_seen = true;
      EXPECT_EQ(s.screen().RowTrimmed(24), notice) << at;
    });
  }
  s.fake.StopAt(s.At("08:30:01"));
  EXPECT_THROW(ProgramMain(s.state, "J"), SessionOver);
  EXPECT_TRUE(main_screen_seen);
  EXPECT_TRUE(s.fake.Files().Exists(kSpoolFile));
  EXPECT_EQ(s.fake.printed, "");
}

TEST(MainScreen, APrintThatWorksAgainTakesThePrinterNoticeDown) {
  Session s("08:00:00");
  s.state.config.JournalSwitch = Switch::kOn;
  s.fake.printer_error = "Not ready";
  s.fake.Press(keys::F(1), s.At("08:00:05"));
  s.fake.Type("123\r", s.At("08:00:06"));
  s.fake.CallAt(s.At("08:00:09"), [&] {
    EXPECT_NE(s.screen().RowTrimmed(24), "");
    s.fake.printer_error.clear();
  });
  s.fake.Press(keys::F(1), s.At("08:00:10"));
  s.fake.Type("124\r", s.At("08:00:11"));
  s.fake.CallAt(s.At("08:00:13"), [&] {
    EXPECT_EQ(s.Text(3, 2, 3), "124");
    EXPECT_EQ(s.screen().RowTrimmed(24), "");
  });
  s.RunUntil("08:00:14");
  EXPECT_NE(s.fake.printed.find("124"), std::string::npos);
}

// The printer is away while three employees open work orders; it comes
// back, nobody touches a key, and the main loop's next try prints the three
// journal lines, each once, in the order of the events.
TEST(MainScreen, JournalLinesWaitForThePrinterAndComeOutInOrderOnce) {
  Session s("08:00:00");
  s.state.config.JournalSwitch = Switch::kOn;
  s.fake.printer_error = "Not ready";
  s.fake.Press(keys::F(1), s.At("08:00:02"));
  s.fake.Type("501\r", s.At("08:00:03"));
  s.fake.Press(keys::F(2), s.At("08:00:06"));
  s.fake.Type("502\r", s.At("08:00:07"));
  s.fake.Press(keys::F(8), s.At("08:00:10"));
  s.fake.Press("C", s.At("08:00:11"));
  s.fake.Type("503\r", s.At("08:00:12"));
  s.fake.CallAt(s.At("08:00:20"), [&] {
    EXPECT_EQ(s.fake.printed, "");
    EXPECT_TRUE(s.fake.Files().Exists(kSpoolFile));
    s.fake.printer_error.clear();
  });
  s.fake.CallAt(s.At("08:00:31"), [&] { EXPECT_EQ(s.fake.printed, ""); });  // not yet tried
  s.RunUntil("08:00:40");
  std::vector<std::string> lines;
  std::string printed = s.fake.printed;
  for (size_t end; (end = printed.find("\r\n")) != std::string::npos; printed.erase(0, end + 2)) {
    lines.push_back(printed.substr(0, end));
  }
  EXPECT_EQ(printed, "");
  ASSERT_EQ(lines.size(), 3u) << s.fake.printed;
  EXPECT_EQ(TrimRight(lines[0].substr(0, 20)), "501       ANNA");
  EXPECT_EQ(TrimRight(lines[1].substr(0, 20)), "502       BERT");
  EXPECT_EQ(TrimRight(lines[2].substr(0, 20)), "503       JOSEF");
  EXPECT_FALSE(s.fake.Files().Exists(kSpoolFile));
  EXPECT_EQ(s.screen().RowTrimmed(24), "");
}

// A punch's confirmation (its header line on row 3) reaches the terminal
// while its change is still unsettled: the settle's syncs come after it,
// and are done by the time the clock waits for the next key.
TEST(MainScreen, TheConfirmationIsPresentedBeforeTheSettle) {
  struct Case {
    const char* name;
    const char* number;
  } cases[] = {
      {"new work order at the end", "2000"},
      {"new work order at position 1", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s("08:00:00");
    s.AddWorkOrders(3, " 2", "OPEN");
    s.fake.Press(keys::F(1), s.At("08:00:05"));
    s.fake.Type(std::string(c.number) + "\r", s.At("08:00:06"));
    bool seen = false;
    bool settled_then = false;
    s.fake.on_present = [&] {
      if (seen || s.Text(3, 2, 10) != Pad(c.number, 10)) return;
      seen = true;
      settled_then = Store(s.fake.Files()).CheckSettled().ok();
    };
    s.fake.CallAt(s.At("08:00:07"), [&] {
      EXPECT_TRUE(Store(s.fake.Files()).CheckSettled().ok());
    });
    s.RunUntil("08:00:08");
    ASSERT_TRUE(seen) << "the confirmation was never presented";
    EXPECT_FALSE(settled_then) << "the change was settled before its screen was shown";
  }
}

// --- Golden screens: a person reviews them by eye. ZENTROVA_UPDATE_GOLDEN=1
// writes them anew.

using test_support::ScreenPicture;

void ExpectGolden(const std::string& name, const std::string& picture) {
  test_support::ExpectGolden(std::filesystem::path(__FILE__).parent_path() / "testdata", name,
                             picture);
}

TEST(GoldenScreens, WhoIsInAndTheMainScreen) {
  Session s("13:04:50");
  const char* names[] = {"ANNA", "BERT", "CLARA", "DIETER", "EMIL", "FRIEDA", "GUSTAV",
                         "HEINZ", "IRMA", "JOSEF", "KARL", "LENE", "J\x81RGEN"};
  for (int e = 1; e <= 13; ++e) {
    s.state.roster.Employees[e].EmpName = Pad(names[e - 1], 10);
    s.state.roster.Employees[e].ClockedIn = e % 3 != 0;
  }
  s.state.roster.Employees[33].EmpName = Pad("ZACHARIAS", 10);
  s.state.main_screen.WorkOrderCount = 3;
  s.state.main_screen.ListPosition = 3;
  const char* numbers[] = {"642120", "642121", "642123"};
  const char* comments[] = {"\x0f\x0f\x0f OPENED \x0f\x0f\x0f", "\x0f\x0f\x0f OPENED \x0f\x0f\x0f",
                            "\x0f\x0f\x0f OPENED \x0f\x0f\x0f"};
  for (int i = 0; i < 3; ++i) {
    s.AddWorkOrder(WorkOrderRecord(numbers[i], names[i], " 1-05-2027", " 8:1" + std::to_string(i),
                                   " 7", " 0.00", comments[i]));
  }

  s.fake.CallAt(s.At("13:04:55"), [&] {
    ExpectGolden("who_is_in.txt", ScreenPicture(s.screen()));
  });
  s.fake.CallAt(s.At("13:05:19"), [&] {
    ExpectGolden("main_screen.txt", ScreenPicture(s.screen()));
  });
  s.fake.StopAt(s.At("13:05:20"));
  EXPECT_THROW(
      {
        ShowWhoIsIn(s.state.console, s.state.config, s.state.roster, s.state.main_screen);
        MainLoop(s.state);
      },
      SessionOver);
}

// Anna's entries among others: she clocks in and out on six days, with a
// missed clock-out and her daily time; work orders are opened and closed
// between them.
std::string GoldenHistory() {
  std::string data;
  auto add = [&data](const std::string& text) { data += Pad(text, 74).substr(0, 74) + "\r\n"; };
  for (int day = 4; day <= 9; ++day) {
    const std::string date = " 1-0" + std::to_string(day) + "-2027";
    const std::string number = "6421" + std::to_string(day) + "0";
    add(ClockingEntry("ANNA", date, " 7:0" + std::to_string(day), " 0.00", "Clocking in. "));
    data += WorkOrderRecord(number, "ANNA", date, " 7:1" + std::to_string(day), " 7", " 0.00",
                            "\x0f\x0f\x0f OPENED \x0f\x0f\x0f");
    add(ClockingEntry("BERT", date, " 7:20", " 0.00", "Clocking in. "));
    data += WorkOrderRecord(number, "ANNA", date, " 7:1" + std::to_string(day), " 13", " 3.25",
                            "FINISHED");
    if (day == 6) {
      add(MissedClockOutEntry("ANNA", date, " 6:55", " 8.00"));
    } else {
      add(ClockingEntry("ANNA", date, "16:0" + std::to_string(day), " 8.50",
                        "Clocking out. (8.5)"));
    }
    add(DailyTimeEntry("ANNA", "01-0" + std::to_string(day) + "-2027", " 3.25"));
  }
  return data;
}

// Del, then F1: the first page of Anna's history, more to come.
TEST(GoldenScreens, AHistoryPageFromTheMainScreen) {
  Session s("13:04:50");
  test_support::PutFile(s.fake, kHistoryFile, GoldenHistory());
  s.fake.Press(keys::kDel, s.At("13:05:00"));
  s.fake.Press(keys::F(1), s.At("13:05:01"));
  s.fake.CallAt(s.At("13:05:02"), [&] {
    ExpectGolden("history_page.txt", ScreenPicture(s.screen()));
  });
  s.RunUntil("13:05:03");
}

// "Review all work done" from the maintenance menu, on its second page.
TEST(GoldenScreens, TheReviewOfAllWorkDone) {
  Session s("13:04:50");
  test_support::PutFile(s.fake, kHistoryFile, GoldenHistory());
  s.screen().SetColor(14, 5);  // as the menu leaves it
  s.screen().Clear();
  s.fake.Press(keys::kPgDn, s.At("13:05:00"));
  s.fake.CallAt(s.At("13:05:01"), [&] {
    ExpectGolden("history_all.txt", ScreenPicture(s.screen()));
  });
  ReviewAllWorkDone(s.state.console, s.state.config, s.state.roster, s.state.main_screen);
}

}  // namespace
}  // namespace zv
