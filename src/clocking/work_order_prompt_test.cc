/*
 * Plays the work-order dialogue from start to finish against a simulated installation and compares
 * what it leaves in the files, on the printer, in the tones and on the screen. Keys and
 * mid-dialogue checks are scheduled by clock time before WorkOrderPrompt is called, because the
 * call returns only once the dialogue has ended. Checks set with CallAt fall between two keys, so
 * they see the screen while a question is standing. A number inserted before existing records
 * reaches the work-order file only with Settle, so tests of such insertions settle before they
 * compare that file. Every case builds its own Installation, so nothing carries over from one to
 * the next.
 */
#include "clocking/work_order_prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clocking/work_order_list.h"
#include "platform/keys.h"
#include "testing/clocking_installation.h"

namespace zv {
namespace {

using clocking_test::Installation;
using test_support::Played;
using test_support::WorkOrderRecord;

// Carla (slot 3) clocked in at 07:55 today; Anna and Bruno are out.
void ClockInCarla(Installation& site) {
  // The settings hold the date zero-padded ("01-05-2027"), while the work-order records below pad
  // it with a space (" 1-05-2027"). Keep the two forms apart when adding cases, since the files
  // are compared byte for byte.
  site.SetSetting(3, kEmpInTime, "07:55:00");
  site.SetSetting(3, kEmpInDate, "01-05-2027");
  // The roster is a copy in memory: without this reload the settings would say that Carla is in
  // while the dialogue still took her for out and warned her.
  site.LoadEmployees();
}

// A closed record with one hour on it, dated before the day the tests play on. The default holder
// is Anna, so a test that has Carla punch can tell the untouched records from hers by name, date
// and comment alike.
std::string Closed(const std::string& number, const std::string& who = "Anna") {
  return WorkOrderRecord(number, who, " 1-04-2027", "16:00", " 2", " 1.00", "DONE");
}

// The record of a work order Carla opened at 08:00 today.
std::string OpenedAtEight(const std::string& number) {
  // The marker in the comment field is what makes a record count as open; the hours stay at 0.00
  // until a close books them. The time has no seconds, so a punch at 08:00:01 or 08:00:02 gives
  // these same bytes.
  return WorkOrderRecord(number, "Carla", " 1-05-2027", " 8:00", " 7", " 0.00", kOpenMarker);
}

// Follows one number through both halves of its life in a single installation: the first call
// opens it, the second finds it open under the same employee and closes it. Files, printout and
// LastEntry carry over between the calls, so the second half depends on the first.
TEST(WorkOrderPrompt, TypicalWorkOrderOpenedAndClosedWithAComment) {
  Installation site;
  ClockInCarla(site);
  const ScreenGrid& screen = site.state.console.screen();
  // One second before the first key, so the prompt is up and nothing has been typed yet.
  site.platform.CallAt(site.At("08:00:01"), [&] {
    EXPECT_EQ(screen.RowText(1).substr(0, 31), " Carla       Which work order? ");
    EXPECT_EQ(screen.At(1, 2).fg, 7);
  });
  site.platform.Type("642123\r", site.At("08:00:02"));
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  3);

  // The file was empty, so the record goes at its end and is there at once, without a Settle. The
  // history gets the very same bytes as its entry.
  const std::string opened = OpenedAtEight("642123");
  EXPECT_EQ(site.WorkOrders(), opened);
  EXPECT_EQ(site.History(), opened);
  // The printed line stops after 13 characters of comment, so the marker loses its last \x0f here,
  // while row 3 below shows all three.
  EXPECT_EQ(site.platform.printed,
            "642123    Carla      1-05-2027    8:00   0.00     \x0f\x0f\x0f OPENED \x0f\x0f\r\n");
  EXPECT_EQ(site.state.main_screen.LastEntry[3], "642123    ");
  EXPECT_EQ(site.state.main_screen.WorkOrderCount, 1);
  EXPECT_TRUE(Played(site.platform.tones, Cue::kNew));
  EXPECT_EQ(screen.RowTrimmed(1), "");
  EXPECT_EQ(screen.RowTrimmed(2), "");
  EXPECT_EQ(screen.RowTrimmed(3),
            " 642123    Carla      1-05-2027    8:00   0.00     \x0f\x0f\x0f OPENED \x0f\x0f\x0f");
  EXPECT_EQ(screen.At(3, 2).fg, 10);
  EXPECT_EQ(screen.RowText(6).substr(0, 11), " 642123    ");  // listed, open, in white
  EXPECT_EQ(screen.At(6, 2).fg, 7);
  // Seconds since midnight: Enter came at 08:00:02 and the message stays for 30 seconds, which
  // gives 28832.
  EXPECT_NEAR(site.state.console.MessageClearTime, 8 * 3600 + 2 + 30, 1e-3);

  // Hours later the same number (offered by the prompt) closes it.
  site.platform.SetEpoch(site.At("10:30:00"));
  // Tones pile up over calls. Clearing them makes sure that the sound checked below comes from the
  // close and not from the opening.
  site.platform.tones.clear();
  site.platform.CallAt(site.At("10:30:03"), [&] {
    EXPECT_EQ(screen.RowText(1).substr(0, 37), " Carla       Which work order? 642123");
    EXPECT_EQ(screen.RowText(2).substr(1, 18), "CLOSING WORK ORDER");
    EXPECT_EQ(screen.RowText(2).substr(51, 16), "ANY COMMENTS ?  ");
    EXPECT_EQ(screen.RowText(3).substr(41, 7), " 2.50  ");
  });
  // Enter alone accepts the offered number. The check at 10:30:03 then falls between this key and
  // the comment, when the new total is already on row 3 but the comment is still being asked for.
  site.platform.Press(keys::kEnter, site.At("10:30:02"));
  site.platform.Type("FINISHED\r", site.At("10:30:05"));
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  3);

  // From 8:00 to 10:30 is 2.50 hours. The fifth value is 13 after a comment typed at the close; in
  // the tests where no new comment is typed it is 2. The time stays that of the opening.
  const std::string closed =
      WorkOrderRecord("642123", "Carla", " 1-05-2027", " 8:00", " 13", " 2.50", "FINISHED");
  EXPECT_EQ(site.WorkOrders(), closed);
  // One entry for the opening and one for the close: the typed comment ends up in the close's own
  // entry and adds no third one.
  EXPECT_EQ(site.History(), opened + closed);  // 76 bytes per event
  EXPECT_EQ(site.Setting(3, kEmpDayTime), " 2.50     ");
  // The printout is not cleared between the calls. The first line takes 65 bytes, 63 characters
  // and the line end, so the rest is what the close printed.
  EXPECT_EQ(site.platform.printed.substr(65),
            "642123    Carla      1-05-2027    8:00   2.50     FINISHED     \r\n");
  EXPECT_TRUE(Played(site.platform.tones, Cue::kCloseNew));
  EXPECT_EQ(screen.RowTrimmed(3), " 642123    Carla      1-05-2027    8:00   2.50     FINISHED");
  EXPECT_EQ(screen.RowTrimmed(6), "");  // closed: no longer in the open-only list
}

// Numbers are placed by value, not as text: 50 goes before 100, though as text it would come after
// 300. Entries made of letters go before all the numbers, and ABD lands behind ABC. Each case
// checks the front, the middle or the end of the file, or an empty one.
TEST(WorkOrderPrompt, NewNumbersAreInsertedInFileOrder) {
  struct Case {
    std::vector<std::string> existing;
    std::vector<std::string> typed;
    std::vector<std::string> order;  // numbers in the file afterwards
  };
  const std::vector<std::string> three = {"100", "200", "300"};
  const Case cases[] = {
      {{}, {"123"}, {"123"}},
      {three, {"250"}, {"100", "200", "250", "300"}},
      {three, {"50"}, {"50", "100", "200", "300"}},
      {three, {"400"}, {"100", "200", "300", "400"}},
      {three, {"ABC", "ABD"}, {"ABC", "ABD", "100", "200", "300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.back());
    Installation site;
    ClockInCarla(site);
    std::vector<std::string> records;
    for (const std::string& n : c.existing) records.push_back(Closed(n));
    site.WriteWorkOrders(records);
    std::string history;
    double t = site.platform.Epoch();
    for (const std::string& number : c.typed) {
      // Each number gets a second of its own, counted on from the current clock. The times stay
      // within the minute of 8:00, which OpenedAtEight relies on.
      site.platform.Type(number + "\r", t += 1);
      WorkOrderPrompt(site.state.console, site.state.config, site.state.roster,
                      site.state.main_screen, 3);
      // An insertion before existing records waits in the new file until the settle. Settling
      // after each number lets the next one, as ABD after ABC, find its place in a file that
      // already holds the one before.
      site.Settle();
      // The history grows in the order of typing, whatever place the number took in the work-order
      // file.
      history += OpenedAtEight(number);
    }
    std::string expected;
    for (const std::string& n : c.order) {
      // Records that were there before must come through the insertion unchanged, so they are
      // expected as Anna's closed ones and only the typed numbers as Carla's open ones.
      bool typed = std::find(c.typed.begin(), c.typed.end(), n) != c.typed.end();
      expected += typed ? OpenedAtEight(n) : Closed(n);
    }
    EXPECT_EQ(site.WorkOrders(), expected);
    EXPECT_EQ(site.History(), history);
  }
}

TEST(WorkOrderPrompt, ClosingBooksTheTimeOnTheTotalAndTheDay) {
  struct Case {
    std::string marker;
    const char* name;
    Cue sound;
  };
  const Case cases[] = {{kOpenMarker, "close new", Cue::kCloseNew},
                        {kReopenMarker, "reclose", Cue::kReclose}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation site("10:30:00");
    ClockInCarla(site);
    // Set after the roster was loaded and not reloaded: the day's total has to be taken from the
    // settings when the time is booked.
    site.SetSetting(3, kEmpDayTime, " 1.25");
    // The prompt offers the last entry, so the first Enter below chooses this number without
    // typing it.
    site.state.main_screen.LastEntry[3] = "642123    ";
    site.WriteWorkOrders({Closed("100"), WorkOrderRecord("642123", "Carla", " 1-05-2027", " 8:00",
                                                         " 7", " 1.25", c.marker)});
    site.platform.CallAt(site.At("10:30:02"), [&] {
      EXPECT_EQ(site.state.console.screen().RowText(3).substr(41, 7), " 3.75  ");
      EXPECT_EQ(site.state.console.screen().At(3, 42).fg, 10);
    });
    site.platform.Press(keys::kEnter, site.At("10:30:01"));
    // Enter at the comment question is an answer, an empty one: the record closes with a blank
    // comment, not with the text that a time-out leaves.
    site.platform.Press(keys::kEnter, site.At("10:30:04"));
    WorkOrderPrompt(site.state.console, site.state.config, site.state.roster,
                    site.state.main_screen, 3);

    EXPECT_EQ(site.WorkOrderAt(2),
              WorkOrderRecord("642123", "Carla", " 1-05-2027", " 8:00", " 2", " 3.75", ""));
    // The close rewrites the record at position 2 in place; its neighbour at position 1 must keep
    // every byte.
    EXPECT_EQ(site.WorkOrderAt(1), Closed("100"));
    EXPECT_EQ(site.Setting(3, kEmpDayTime), " 3.75     ");
    EXPECT_TRUE(Played(site.platform.tones, c.sound));
  }
}

// Taking up one's own closed work order is not a reopening. The time moves from 9:00 to 11:00, the
// hours stay at 1.50 and the record stays closed, with one history entry for the event. Enter at
// the comment question keeps the old comment here, unlike at a close, where it leaves a blank one.
TEST(WorkOrderPrompt, HolderTakesUpAClosedWorkOrderForItsComment) {
  Installation site("11:00:00");
  ClockInCarla(site);
  site.state.main_screen.LastEntry[3] = "77        ";
  const std::string before =
      WorkOrderRecord("77", "Carla", " 1-05-2027", " 9:00", " 2", " 1.50", "WAITING");
  site.WriteWorkOrders({before});
  site.platform.Press(keys::kEnter, site.At("11:00:01"));
  site.platform.Press(keys::kEnter, site.At("11:00:03"));
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  3);

  const std::string after =
      WorkOrderRecord("77", "Carla", " 1-05-2027", "11:00", " 2", " 1.50", "WAITING");
  EXPECT_EQ(site.WorkOrders(), after);
  EXPECT_EQ(site.History(), after);
  EXPECT_EQ(site.Setting(3, kEmpDayTime), std::string(10, ' '));  // nothing booked
  EXPECT_TRUE(Played(site.platform.tones, Cue::kNewComment));
}

// Only Y or y hands the record over; Enter and silence count as no. A takeover changes the name,
// date and time but keeps Bruno's 1.50 hours and his comment, and a refusal leaves no trace in the
// files or on paper.
TEST(WorkOrderPrompt, ClosedWorkOrderOfAnotherIsTakenOverOnlyOnYes) {
  struct Case {
    const char* answer;  // nullptr: no answer within 15 seconds
    bool taken;
  };
  const Case cases[] = {{"Y", true}, {"y", true}, {"n", false}, {"\r", false}, {nullptr, false}};
  const std::string bruno =
      WorkOrderRecord("77", "Bruno", " 1-04-2027", "15:00", " 2", " 1.50", "WAITING");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "nothing");
    Installation site("11:00:00");
    ClockInCarla(site);
    site.WriteWorkOrders({Closed("5"), bruno});
    site.platform.CallAt(site.At("11:00:02"), [&] {
      EXPECT_EQ(site.state.console.screen().RowTrimmed(2),
                " THIS WORK ORDER IS BY BRUNO!  Change it to Carla (Yes or No)?");
      EXPECT_EQ(site.state.console.screen().At(2, 2).fg, 30);
    });
    site.platform.Type("77\r", site.At("11:00:01"));
    if (c.answer) site.platform.Press(c.answer, site.At("11:00:03"));
    // The question comes up at 11:00:01 and lapses after 15 seconds, at 11:00:16. This key is late
    // enough that it can't be taken for an answer in the case without one.
    site.platform.Press(keys::kEnter, site.At("11:00:20"));  // the comment, if asked for
    WorkOrderPrompt(site.state.console, site.state.config, site.state.roster,
                    site.state.main_screen, 3);

    // The warning sounds with the question, before any answer, so it is expected in the accepted
    // cases as well.
    EXPECT_TRUE(Played(site.platform.tones, Cue::kWrongWo));
    if (c.taken) {
      const std::string taken =
          WorkOrderRecord("77", "Carla", " 1-05-2027", "11:00", " 2", " 1.50", "WAITING");
      EXPECT_EQ(site.WorkOrders(), Closed("5") + taken);
      EXPECT_EQ(site.History(), taken);
    } else {
      EXPECT_EQ(site.WorkOrders(), Closed("5") + bruno);
      EXPECT_EQ(site.History(), "");
      EXPECT_EQ(site.platform.printed, "");
    }
  }
}

// While another employee has the work order open, a takeover isn't even offered, since that
// employee's time is still running on it. The dialogue only reports this and waits for a key.
TEST(WorkOrderPrompt, OpenWorkOrderOfAnotherIsRefused) {
  Installation site("11:00:00");
  ClockInCarla(site);
  const std::string bruno =
      WorkOrderRecord("77", "Bruno", " 1-05-2027", " 9:00", " 7", " 0.00", kOpenMarker);
  site.WriteWorkOrders({bruno});
  site.platform.CallAt(site.At("11:00:02"), [&] {
    EXPECT_EQ(site.state.console.screen().RowTrimmed(2),
              " THIS WORK ORDER IS BY BRUNO, and is now open!");
  });
  site.platform.Type("77\r", site.At("11:00:01"));
  site.platform.Press("Y", site.At("11:00:05"));  // no question was asked: nothing happens
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  3);
  EXPECT_EQ(site.WorkOrders(), bruno);
  EXPECT_EQ(site.History(), "");
  EXPECT_EQ(site.Setting(3, kEmpDayTime), std::string(10, ' '));
  EXPECT_TRUE(Played(site.platform.tones, Cue::kWrongWo));
  // The key at 11:00:05 ended the wait; the message did not run out its time.
  EXPECT_NEAR(site.platform.Epoch(), site.At("11:00:05"), 1e-3);
  // The header line of the refused work order stands on row 3.
  EXPECT_EQ(site.state.console.screen().RowText(3).substr(1, 20), "77        Bruno     ");
}

// The limit looks at the count before the new record: with 9999 there is room for one more, which
// makes 10000, and from then on everyone is turned away before a number can be typed.
TEST(WorkOrderPrompt, TooManyWorkOrdersRefusesEveryone) {
  struct Case {
    int count;
    bool refused;
  };
  for (const Case& c : {Case{10000, true}, Case{9999, false}}) {
    SCOPED_TRACE(c.count);
    Installation site;
    ClockInCarla(site);
    std::vector<std::string> records;
    for (int i = 1; i <= c.count; ++i) records.push_back(Closed(std::to_string(i)));
    site.WriteWorkOrders(records);
    const std::string before = site.WorkOrders();
    site.platform.CallAt(site.At("08:00:01"), [&] {
      const ScreenGrid& screen = site.state.console.screen();
      if (c.refused) {
        EXPECT_EQ(screen.RowTrimmed(1), " Sorry, but there are too many work orders already!");
        EXPECT_EQ(screen.RowTrimmed(2), " Please go to Maintenance and shorten the work order file.");
      } else {
        EXPECT_EQ(screen.RowText(1).substr(0, 31), " Carla       Which work order? ");
      }
    });
    // In the refused case no number is being asked for, so the first character alone ends the
    // message. In the other case the whole number is read, and being the largest it goes at the
    // end of the file.
    site.platform.Type("20000\r", site.At("08:00:02"));
    WorkOrderPrompt(site.state.console, site.state.config, site.state.roster,
                    site.state.main_screen, 3);
    if (c.refused) {
      EXPECT_EQ(site.WorkOrders(), before);
      EXPECT_TRUE(Played(site.platform.tones, Cue::kBad));
      // The key that ended the wait is left for the main loop.
      EXPECT_EQ(site.state.console.PendingKey, '2');
    } else {
      // An addition at the end needs no new file, so the record is in place without a Settle.
      EXPECT_EQ(site.WorkOrders(), before + OpenedAtEight("20000"));
      EXPECT_EQ(site.state.main_screen.WorkOrderCount, 10000);
    }
  }
}

// The key leaves the dialogue before any number is accepted, so LastEntry must not change either:
// the prompt would otherwise offer something else the next time.
TEST(WorkOrderPrompt, FunctionKeyAtThePromptIsLeftForTheMainLoop) {
  Installation site;
  site.platform.Press(keys::F(3), site.At("08:00:01"));
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  2);
  EXPECT_EQ(site.state.console.PendingKey, keys::F(3));
  EXPECT_EQ(site.WorkOrders(), "");
  EXPECT_EQ(site.History(), "");
  EXPECT_EQ(site.state.main_screen.LastEntry[2], std::string(10, ' '));  // as loaded
}

// Slot 4 has no name. No key is scheduled, so the refusal has to end by itself, which it does at
// 08:00:15 with row 1 wiped again.
TEST(WorkOrderPrompt, BlankNameIsRefused) {
  Installation site;
  site.platform.CallAt(site.At("08:00:01"), [&] {
    EXPECT_EQ(site.state.console.screen().RowTrimmed(1), " That employee's name is blank!!");
    EXPECT_EQ(site.state.console.screen().At(1, 2).fg, 15);
  });
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  4);
  EXPECT_TRUE(Played(site.platform.tones, Cue::kBad));
  EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:15"), 1e-3);
  EXPECT_EQ(site.state.console.screen().RowTrimmed(1), "");
}

// Being out is only a warning, not a refusal: the number typed while it stands is taken and opens
// a work order under Anna's name.
TEST(WorkOrderPrompt, EmployeeWhoIsOutIsWarnedAndGoesOn) {
  Installation site;
  site.platform.CallAt(site.At("08:00:01"), [&] {
    EXPECT_EQ(site.state.console.screen().RowTrimmed(2), "You are not clocked in!!");
    EXPECT_EQ(site.state.console.screen().At(2, 1).fg, 31);
  });
  site.platform.Type("9\r", site.At("08:00:02"));
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  1);
  EXPECT_EQ(site.WorkOrders(),
            WorkOrderRecord("9", "Anna", " 1-05-2027", " 8:00", " 7", " 0.00", kOpenMarker));
}

// The same key goes both ways, depending on whether the employee is in. From 08:00:01 to 16:30:01
// is 8.50 hours, booked on the hours setting, and the clock-in time is blanked to its full width
// of ten. No work order is touched.
TEST(WorkOrderPrompt, HomeClocksInAndOut) {
  Installation site;
  site.platform.Press(keys::kHome, site.At("08:00:01"));
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  1);
  EXPECT_TRUE(site.state.roster.Employees[1].ClockedIn);
  EXPECT_EQ(site.Setting(1, kEmpInTime), "08:00:01  ");

  site.platform.SetEpoch(site.At("16:30:00"));
  site.platform.Press(keys::kHome, site.At("16:30:01"));
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  1);
  EXPECT_FALSE(site.state.roster.Employees[1].ClockedIn);
  EXPECT_EQ(site.Setting(1, kEmpInTime), std::string(10, ' '));
  EXPECT_EQ(site.Setting(1, kEmpHours), " 8.50     ");
  EXPECT_EQ(site.WorkOrders(), "");
}

// --- A disc that fails

TEST(WorkOrderPrompt, FailedInsertionChangesNothingAndSaysSo) {
  Installation site;
  ClockInCarla(site);
  site.WriteWorkOrders({Closed("100"), Closed("200"), Closed("300")});
  site.WriteFile(kHistoryFile, Closed("100"));
  const std::string orders = site.WorkOrders();
  // No write succeeds from here on, so the very first one, the history entry, already fails and
  // there is nothing to take back. The files above had to be written before this line.
  site.platform.faulty_files().FailWritesAfter(0);
  site.platform.Type("250\r", site.At("08:00:01"));
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  3);
  EXPECT_EQ(site.WorkOrders(), orders);
  EXPECT_EQ(site.History(), Closed("100"));
  EXPECT_EQ(site.platform.printed, "");
  EXPECT_FALSE(Played(site.platform.tones, Cue::kNew));
  EXPECT_EQ(site.state.console.screen().RowTrimmed(3),
            "Could not save the new work order: Disk full.");
  // The count in memory must agree with the file, so it may rise only when the new work order
  // really stands.
  EXPECT_EQ(site.state.main_screen.WorkOrderCount, 3);
}

// The entry goes first; an insertion that fails after it takes it back off.
TEST(WorkOrderPrompt, AFailedInsertionTakesItsEntryBackOff) {
  Installation site;
  ClockInCarla(site);
  site.WriteWorkOrders({Closed("100"), Closed("200"), Closed("300")});
  site.WriteFile(kHistoryFile, Closed("100") + Closed("200"));
  const std::string orders = site.WorkOrders();
  FaultyFileSystem& files = site.platform.faulty_files();
  // Calls are counted from the start of the installation, and the setup has made some already,
  // hence the offset from calls(). Only this one call fails; the write that takes the entry back
  // off has to succeed.
  files.FailCall(files.calls() + 2);  // the entry is filed, the insertion fails
  site.platform.Type("250\r", site.At("08:00:01"));
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  3);
  EXPECT_EQ(site.WorkOrders(), orders);
  EXPECT_EQ(site.History(), Closed("100") + Closed("200"));
  EXPECT_EQ(site.platform.printed, "");
  EXPECT_EQ(site.state.console.screen().RowTrimmed(3),
            "Could not save the new work order: Disk full.");
}

// A close is one change in three writes (its entry, today's hours with
// their booking mark, the record); whichever fails, what went before is put
// back and the work order is open with its time unbooked.
TEST(WorkOrderPrompt, FailedCloseLeavesTheWorkOrderOpen) {
  // A failure at write 1 leaves nothing to undo, at 2 the entry has to come off again, and at 3
  // both the day's hours and the entry do. The result must look the same in all three cases.
  for (int failed_write : {1, 2, 3}) {
    SCOPED_TRACE(failed_write);
    Installation site("10:30:00");
    ClockInCarla(site);
    site.SetSetting(3, kEmpDayTime, " 1.25");
    site.state.main_screen.LastEntry[3] = "642123";
    site.WriteWorkOrders({OpenedAtEight("642123")});
    // The whole settings file is kept for comparison, not just the day's total, so a booking mark
    // left behind would show up as well.
    const std::string settings = site.Bytes(kSettingsFile);
    FaultyFileSystem& files = site.platform.faulty_files();
    files.FailCall(files.calls() + failed_write);
    site.platform.Press(keys::kEnter, site.At("10:30:01"));
    site.platform.Type("DONE\r", site.At("10:30:03"));
    WorkOrderPrompt(site.state.console, site.state.config, site.state.roster,
                    site.state.main_screen, 3);
    EXPECT_EQ(site.WorkOrders(), OpenedAtEight("642123"));
    EXPECT_EQ(site.Bytes(kSettingsFile), settings);
    EXPECT_EQ(site.History(), "");
    EXPECT_EQ(site.state.console.screen().RowTrimmed(3),
              "Could not save the work order: Disk full.");
  }
}

// The comment cannot be saved: the close stands as the time-out leaves it,
// booked once, and the failure stays on the screen.
TEST(WorkOrderPrompt, FailedCommentSaveStaysOnTheScreenAfterTheTimeOut) {
  Installation site("10:30:00");
  ClockInCarla(site);
  site.state.main_screen.LastEntry[3] = "642123";
  site.WriteWorkOrders({OpenedAtEight("642123")});
  // Only the Enter that chooses the number is scheduled, so the comment question runs out. By then
  // the three writes of the close are done, with FORGOT COMMENT!!! already in the record, and the
  // next write is the one that fails.
  site.platform.faulty_files().FailWritesAfter(3);  // the close's three writes
  site.platform.Press(keys::kEnter, site.At("10:30:01"));
  WorkOrderPrompt(site.state.console, site.state.config, site.state.roster, site.state.main_screen,
                  3);
  const std::string closed =
      WorkOrderRecord("642123", "Carla", " 1-05-2027", " 8:00", " 2", " 2.50", "FORGOT COMMENT!!!");
  EXPECT_EQ(site.WorkOrders(), closed);
  EXPECT_EQ(site.History(), closed);
  EXPECT_EQ(site.Setting(3, kEmpDayTime), " 2.50     ");
  EXPECT_EQ(site.state.console.screen().RowTrimmed(3), "Could not save the comment: Disk full.");
}


// The list on the main screen right after a punch, in open-only mode, as
// the dialogue draws it from what the list showed before and the change:
// the same list a walk through the file draws, the new work order on top
// or the closed one gone.
TEST(WorkOrderPrompt, TheOpenListRightAfterAPunch) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<std::string> listed;  // work-order numbers on rows 6-23
  };
  // The list runs from the end of the file upwards: 900, appended last, comes out on top, while
  // ABC, which goes to position 1, comes out at the bottom. Closing 500 leaves only 300.
  const Case cases[] = {
      {"a new work order at the end", "900\r", {"900", "500", "300"}},
      {"a new work order at position 1", "ABC\r", {"500", "300", "ABC"}},
      {"a close that hides it", "500\rDONE\r", {"300"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation site("10:00:00");
    ClockInCarla(site);
    std::vector<std::string> records;
    for (int n = 100; n <= 800; n += 100) {
      records.push_back(n == 300 || n == 500 ? OpenedAtEight(std::to_string(n)) : Closed(std::to_string(n)));
    }
    site.WriteWorkOrders(records);
    // The list has to be drawn once before the punch, because the dialogue's own drawing starts
    // from what it showed: 500 above 300.
    site.state.main_screen.CommandCode = -3;
    ShowWorkOrderList(site.state.console, site.state.config,
                      site.state.main_screen);  // as the main screen shows it
    site.state.main_screen.CommandCode = 3;
    // With no last entry the prompt offers nothing, so the typed keys make up the whole number.
    site.state.main_screen.LastEntry[3].clear();
    site.platform.Type(c.keys, site.At("10:00:01"));
    WorkOrderPrompt(site.state.console, site.state.config, site.state.roster,
                    site.state.main_screen, 3);

    const ScreenGrid& screen = site.state.console.screen();
    std::vector<std::string> listed;
    std::vector<std::string> rows;
    for (int row = 4; row <= 23; ++row) {
      // Colour and text are kept together, since the later walk must match in both. They have to
      // be copied now: that walk draws over the same rows.
      rows.push_back(std::to_string(screen.At(row, 2).fg) + "|" + screen.RowText(row));
      const std::string text = screen.RowTrimmed(row);
      if (row >= 6 && !text.empty()) listed.push_back(TrimRight(text.substr(1, 10)));
    }
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(screen.At(6, 2).fg, 7);  // open, in white
    // What the files hold once settled, drawn by a walk through them.
    site.Settle();
    // Emptying the view throws away what the list remembers, so the next drawing has to read the
    // files. Without this the comparison could set the remembered list against itself.
    site.state.main_screen.ListView = OpenListView{};
    ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
    for (int row = 4; row <= 23; ++row) {
      EXPECT_EQ(rows[static_cast<size_t>(row - 4)], std::to_string(screen.At(row, 2).fg) + "|" + screen.RowText(row))
          << "row " << row;
    }
  }
}

// A new work order inside the file is on the screen once its entry stands;
// its new file takes the old one's place in the settle after the screen.
// The settle takes the new file as the change left it, and writes it afresh
// when anything else stands there.
TEST(WorkOrderPrompt, ANewWorkOrderInsideTheFileIsShownBeforeItsRename) {
  // The screen, the count and the history already include the new work order while the old file
  // still lacks it. The settle then has to produce the right file even when the prepared one was
  // disturbed in between, and the cases tell whether it reused that file or wrote it again.
  struct Case {
    const char* what;
    void (*meddle)(Installation&);
    bool written_afresh;
  };
  const Case cases[] = {
      {"the new file as the change left it", [](Installation&) {}, false},
      {"a byte of it changed",
       [](Installation& site) {
         std::string data = site.Bytes(kWorkOrderNew);
         // Records are 76 bytes long, so byte 100 falls in the second one, that of number 100. The
         // length stays right, so a check of the size alone would miss this change.
         data[100] = 'X';
         site.WriteFile(kWorkOrderNew, data);
       },
       true},
      {"one record short",
       [](Installation& site) {
         // Drops the first record, which is the new work order itself: taking this file over as it
         // stands would lose number 50.
         site.WriteFile(kWorkOrderNew, site.Bytes(kWorkOrderNew).substr(kWorkOrderRecordLength));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation site;
    ClockInCarla(site);
    site.WriteWorkOrders({Closed("100"), Closed("200"), Closed("300")});
    const std::string before = site.WorkOrders();
    const std::string after = OpenedAtEight("50") + before;
    site.platform.Type("50\r", site.At("08:00:01"));
    WorkOrderPrompt(site.state.console, site.state.config, site.state.roster,
                    site.state.main_screen, 3);

    const ScreenGrid& screen = site.state.console.screen();
    EXPECT_EQ(screen.RowTrimmed(3), TrimRight(ScreenLine(OpenedAtEight("50"))));
    EXPECT_EQ(TrimRight(screen.RowText(6).substr(1, 10)), "50");
    EXPECT_EQ(site.state.main_screen.WorkOrderCount, 4);
    EXPECT_EQ(site.History(), OpenedAtEight("50"));
    // Both files exist side by side at this point: the old one with three records and the new one
    // with all four. Only the settle makes the second replace the first.
    EXPECT_EQ(site.WorkOrders(), before);
    EXPECT_EQ(site.Bytes(kWorkOrderNew), after);

    c.meddle(site);
    std::vector<std::string> writes;
    site.platform.faulty_files().after = [&](int, const std::string& what) { writes.push_back(what); };
    site.Settle();
    // The callback refers to the local list of writes, which is destroyed before the installation
    // is, so it is taken off as soon as the settle has been recorded.
    site.platform.faulty_files().after = nullptr;
    EXPECT_EQ(site.WorkOrders(), after);
    EXPECT_FALSE(site.platform.Files().Exists(kWorkOrderNew));
    // A "Prepare" of the new file among the recorded calls means that the settle wrote it again;
    // without one it used the file that was already there.
    const bool prepared =
        std::find(writes.begin(), writes.end(), std::string("Prepare ") + kWorkOrderNew) != writes.end();
    EXPECT_EQ(prepared, c.written_afresh);
  }
}

}  // namespace
}  // namespace zv
