/*
 * Runs EditComment on a simulated installation whose clock, keys, files, tones and printer the
 * tests control. The usual path is to write a work-order file, begin a change in the store with
 * BeginChange, schedule keys, signals or faults at set times, and then call EditComment, which
 * moves the simulated clock on as it waits. Input has to be scheduled before that call, because it
 * comes back only when the entry has ended. The checks then compare the stored record, the
 * history, the screen, the tones or the printed line with what the entry should leave behind.
 */
#include "clocking/comment_entry.h"

#include <gtest/gtest.h>

#include <memory>

#include "files/store.h"
#include "platform/keys.h"
#include "testing/clocking_installation.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using clocking_test::Installation;
using test_support::CueSequence;
using test_support::Played;
using test_support::WorkOrderRecord;

// Record 1 of the file, so the order being edited sits at position 2. A write that went to the
// wrong position would show up here.
const std::string kOther =
    WorkOrderRecord("100", "Anna", " 1-04-2027", "14:10", " 2", " 3.00", "DONE");

// An installation at 10:30 with the four macros set in the settings file.
std::unique_ptr<Installation> NewSite(const std::string& hhmmss = "10:30:00") {
  auto site = std::make_unique<Installation>(hhmmss);
  // EXPECT, not ASSERT: an ASSERT returns without a value on failure, which does not compile in a
  // function that returns one. The left macro is stored with three trailing blanks, yet the cases
  // below expect "SHIPPED " with one.
  EXPECT_TRUE(FileDoor(site->platform.Files())
                  .WriteRecords({{kMacroUpRecord, "PARTS"},
                                 {kMacroDownRecord, "ESTIMATE"},
                                 {kMacroRightRecord, "FINISHED"},
                                 {kMacroLeftRecord, "SHIPPED   "}})
                  .ok());
  site->LoadEmployees();
  return site;
}

// The change the dialogue begins before the comment entry, for record
// `position`: the record as a time-out would leave it, with the comment
// entry starting from `starting`.
Event BeginChange(Installation& site, int position, const std::string& starting) {
  WorkOrder order = WorkOrder::FromRecord(site.WorkOrderAt(position));
  // An empty `starting` becomes "FORGOT COMMENT!!!" here, so the begun change already holds the
  // time-out's text. Enter with nothing typed must therefore replace it with 23 blanks.
  order.woComment = Pad(CommentAtTimeOut(starting), 23);
  // Has to follow the new comment, because the comment decides the colour field of the record.
  ClassifyWorkOrder(order);
  const Event begun = WorkOrderEvent(order, position, false, 3);
  EXPECT_TRUE(Store(site.platform.Files()).Begin(begun).ok());
  return begun;
}

// Work order 642123 as the dialogue leaves it for the comment entry: just
// closed (total booked) or taken up with its comment `starting`.
Event WriteClosing(Installation& site, const std::string& starting = "") {
  // Without a starting comment the record on file still carries kOpenMarker, since the order
  // counts as open until the change begun below.
  site.WriteWorkOrders(
      {kOther, WorkOrderRecord("642123", "Carla", " 1-05-2027", " 8:00", " 7", " 2.50",
                               starting.empty() ? kOpenMarker : starting)});
  return BeginChange(site, 2, starting);
}

class CommentEntryTest : public ::testing::Test {
 protected:
  // The history before the change was begun.
  Event Closing(const std::string& starting = "") {
    // Read before the change is begun, so a test can expect exactly this plus one record. An
    // amended change that was filed a second time would fail that comparison.
    history_before = site.History();
    return WriteClosing(site, starting);
  }
  // The comment field is the 23 characters from offset 51 of the record. The line end follows at
  // offset 74.
  std::string Comment() { return site.WorkOrderAt(2).substr(51, 23); }
  double Start() const { return site.At("10:30:00"); }

  // `owned` must stay declared before `site`: members are initialised in the order of declaration,
  // and `site` binds to what `owned` points to.
  std::unique_ptr<Installation> owned = NewSite();
  Installation& site = *owned;
  std::string history_before;
};

// Each case gets its own installation, and the local `site` hides the fixture's, so the count-down
// starts at 10:30:00 every time.
TEST_F(CommentEntryTest, KeysMakeTheComment) {
  struct Step {
    double after;  // seconds into the entry
    Keystrokes keys;
  };
  struct Case {
    const char* name;
    std::string starting;
    std::vector<Step> keys;
    std::string stored;
    bool forgot;  // ended by the 60-second time-out
  };
  const Key enter = keys::kEnter;
  const Key bs = keys::kBackspace;
  // Three cases turn on the rules for an old comment and for length. Backspace as the first key
  // keeps "WAITING" and cuts it to "WAITIN", so X gives "WAITINX", while a character as the first
  // key starts a new comment. In the macro case "ESTIMATE " (9) and "SHIPPED " (8) make 17
  // characters; "FINISHED " would bring them to 26, so it is refused whole and not cut to fit.
  const Case cases[] = {
      {"Enter at once stores blanks", "", {{0, enter}}, "", false},
      {"nothing typed", "", {}, "FORGOT COMMENT!!!", true},
      {"old comment kept on time-out", "WAITING", {}, "WAITING", true},
      {"typed text kept on time-out", "", {{5, "H"}, {6, "I"}}, "HI", true},
      {"Backspace keeps and shortens", "WAITING", {{1, bs}, {2, "X"}, {3, enter}}, "WAITINX", false},
      {"first character replaces", "WAITING", {{1, "X"}, {2, enter}}, "X", false},
      {"Backspace on nothing", "", {{1, bs}, {2, enter}}, "", false},
      {"Up macro", "", {{1, keys::kUp}, {2, enter}}, "PARTS ", false},
      {"macros replace the old comment", "WAITING",
       {{1, keys::kDown}, {2, keys::kLeft}, {3, keys::kRight}, {4, enter}},
       "ESTIMATE SHIPPED ", false},
      {"case kept, odd characters ignored", "",
       {{1, "a"}, {1, "{"}, {1, "~"}, {1, "\x01"}, {1, "\xE9"}, {1, "b"}, {1, " "}, {1, "Z"}, {2, enter}},
       "ab Z", false},
      {"F5 saves", "", {{1, "O"}, {1, "K"}, {2, keys::F(5)}}, "OK", false},
      {"Del saves", "WAITING", {{1, keys::kDel}}, "WAITING", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = NewSite();
    Installation& site = *fresh;
    const double start = site.At("10:30:00");
    // Taken by hand from the local installation, before WriteClosing begins the change, because
    // the fixture's Closing works on the other one.
    const std::string history = site.History();
    const Event begun = WriteClosing(site, c.starting);
    for (const Step& k : c.keys) site.platform.Press(k.keys, start + k.after);

    ASSERT_TRUE(EditComment(site.state.console, site.state.config, site.state.main_screen, begun,
                            c.starting));

    const std::string record = site.WorkOrderAt(2);
    // The record is compared in pieces around offsets 35 to 40, the colour field, which depends on
    // the comment: 35 characters before it, 10 for the hours after it, then the comment and the
    // line end.
    EXPECT_EQ(record.substr(51, 23), Pad(c.stored, 23));
    // Only the comment and its colour change; the time booked stays.
    EXPECT_EQ(record.substr(0, 35), "642123    Carla      1-05-2027 8:00");
    EXPECT_EQ(record.substr(41, 10), " 2.50     ");
    EXPECT_EQ(record.substr(74), "\r\n");
    EXPECT_EQ(site.WorkOrderAt(1), kOther);
    EXPECT_EQ(site.History(), history + record);
    // The tone goes with the time-out, not with the text: "WAITING" and "HI" are kept as comments
    // and still sound it.
    EXPECT_EQ(Played(site.platform.tones, Cue::kForgot), c.forgot);
    EXPECT_EQ(site.platform.KeysLeft(), 0u);
    // The key that ends the entry is used up. F5 or Del left in PendingKey could be taken for the
    // next command.
    EXPECT_EQ(site.state.console.PendingKey, keys::kNone);
    if (c.forgot) {
      EXPECT_NEAR(site.platform.Epoch(), start + 60, 1e-3);
    }
  }
}

TEST_F(CommentEntryTest, TwentyThreeCharactersAtMost) {
  struct Case {
    const char* typed;
    bool up;  // the "PARTS" phrase after the text
    const char* comment;
    std::vector<Cue> cues;
  };
  const Case cases[] = {
      // 17 + 6 is not less than 23: the phrase does not fit; only the save's pip.
      {"ABCDEFGHIJKLMNOPQ", true, "ABCDEFGHIJKLMNOPQ      ", {Cue::kPip}},
      {"ABCDEFGHIJKLMNOP", true, "ABCDEFGHIJKLMNOPPARTS  ", {Cue::kPip}},
      // The 24th and 25th are refused with a pip each, then the save's pip.
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", false, "ABCDEFGHIJKLMNOPQRSTUVW", {Cue::kPip, Cue::kPip, Cue::kPip}},
  };
  // The cases share one installation, so the key times run on from case to case: the first uses
  // seconds 1 to 3, the second 4 to 6, the third 7 and 8. Starting again from Start() would put
  // keys in the past.
  double at = Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const Event begun = Closing();
    // Drops the tones of the case before, since the whole sequence is compared.
    site.platform.tones.clear();
    site.platform.Type(c.typed, ++at);
    if (c.up) site.platform.Press(keys::kUp, ++at);
    site.platform.Press(keys::kEnter, ++at);
    EditComment(site.state.console, site.state.config, site.state.main_screen, begun, "");
    EXPECT_EQ(Comment(), c.comment);
    EXPECT_EQ(site.platform.tones, CueSequence(c.cues));
  }
}

// A backquote ends the entry at once, without Enter, and text typed before it is dropped: "AB"
// appears nowhere in the record.
TEST_F(CommentEntryTest, BackquoteReopensEvenAsTheFirstKey) {
  for (const std::string typed : {"`", "AB`"}) {
    SCOPED_TRACE(typed);
    const Event begun = Closing();
    site.platform.tones.clear();
    const std::string history = history_before;
    site.platform.Type(typed, site.platform.Epoch() + 5);
    const double reopened_at = site.platform.Epoch() + 5;

    ASSERT_TRUE(
        EditComment(site.state.console, site.state.config, site.state.main_screen, begun, ""));

    // Reopening puts the current time, 10:30, in place of 8:00 and the marker in place of the
    // comment. The 2.50 hours already booked stay.
    const std::string expected =
        WorkOrderRecord("642123", "Carla", " 1-05-2027", "10:30", " 7", " 2.50", kReopenMarker);
    EXPECT_EQ(site.WorkOrderAt(2), expected);
    EXPECT_EQ(site.History(), history + expected);
    EXPECT_TRUE(Played(site.platform.tones, Cue::kReopen));
    EXPECT_FALSE(Played(site.platform.tones, Cue::kForgot));
    EXPECT_NEAR(site.platform.Epoch(), reopened_at, 1e-3);
    EXPECT_EQ(site.state.console.screen().RowText(3).substr(51, 16), kReopenMarker);
    // The printed text builds up over both passes, so only the last line is compared. It is 65
    // characters: 50 up to the comment, 13 of comment and 2 for the line end.
    EXPECT_EQ(site.platform.printed.substr(site.platform.printed.size() - 65),
              "642123    Carla      1-05-2027   10:30   2.50     \x0f\x0f\x0f REOPENED \r\n");
  }
}

TEST_F(CommentEntryTest, TerminationSavesTheCommentFirst) {
  // A just-closed work order must not stay open with its time booked.
  struct Case {
    std::string typed;
    std::string stored;
  } cases[] = {{"WAIT", "WAIT"}, {"", "FORGOT COMMENT!!!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const Event begun = Closing();
    const std::string history = history_before;
    site.platform.Type(c.typed, site.platform.Epoch() + 2);
    // The signal comes at 10 seconds, well inside the 60, so the save cannot be the time-out's. It
    // falls 8 seconds after the typing, so "WAIT" is complete by then.
    site.platform.SignalAt(site.platform.Epoch() + 10, 15);

    // The request must still reach the caller once the comment is saved; swallowing it would keep
    // the program running.
    EXPECT_THROW(
        EditComment(site.state.console, site.state.config, site.state.main_screen, begun, ""),
        TerminationRequest);

    const std::string expected = WorkOrderRecord("642123", "Carla", " 1-05-2027", " 8:00", " 2",
                                                 " 2.50", c.stored);
    EXPECT_EQ(site.WorkOrderAt(2), expected);
    EXPECT_EQ(site.History(), history + expected);
  }
}

TEST_F(CommentEntryTest, ScreenShowsCommentCountDownAndMark) {
  const Event begun = Closing();
  // Counts the callbacks that ran. Without it, checks inside a callback that was never called
  // would pass unnoticed.
  int checks = 0;
  site.platform.CallAt(Start() + 2, [&] {
    const ScreenGrid& screen = site.state.console.screen();
    // RowText offsets start at 0 and At columns at 1, so offset 74 here is column 75 there.
    EXPECT_EQ(screen.RowText(1).substr(74, 4), " 58 ");
    EXPECT_EQ(screen.At(1, 76).fg, 7);
    EXPECT_EQ(screen.At(3, 75).ch, ' ');  // nothing changed yet
    ++checks;
  });
  site.platform.CallAt(Start() + 10.5, [&] {
    const ScreenGrid& screen = site.state.console.screen();
    // With 10.5 seconds gone 49.5 remain, and the count-down shows whole seconds only: 49.
    EXPECT_EQ(screen.RowText(1).substr(74, 4), " 49 ");
    // The change mark stands in column 75, directly after the 23 columns of the comment.
    EXPECT_EQ(screen.RowText(3).substr(51, 24), "X" + std::string(22, ' ') + "\xB2");
    EXPECT_EQ(screen.At(3, 52).fg, 10);
    EXPECT_EQ(screen.At(3, 75).fg, 2);
    ++checks;
  });
  site.platform.Press("X", Start() + 5);
  site.platform.Press(keys::kEnter, Start() + 20);
  EditComment(site.state.console, site.state.config, site.state.main_screen, begun, "");
  EXPECT_EQ(checks, 2);
  const ScreenGrid& screen = site.state.console.screen();
  EXPECT_EQ(screen.RowText(2).substr(51, 16), "Saving          ");
  EXPECT_EQ(screen.At(2, 52).fg, 18);
  EXPECT_EQ(screen.At(3, 75).ch, ' ');  // the mark is gone once saved
}

TEST_F(CommentEntryTest, WaitsSleepUntilTheCountDownChanges) {
  const Event begun = Closing();
  EditComment(site.state.console, site.state.config, site.state.main_screen, begun, "");
  EXPECT_EQ(Comment(), Pad("FORGOT COMMENT!!!", 23));
  // About one wake-up per second of the count-down, not a busy loop.
  EXPECT_GE(site.platform.presents, 60);
  EXPECT_LE(site.platform.presents, 125);
}

// The 60 seconds run from 23:59:40 to 00:00:40 of the next day. A wait reckoned from the time of
// day would go wrong when that falls back to zero.
TEST(CommentEntry, TimeOutAcrossMidnight) {
  Installation site("23:59:40");
  site.WriteWorkOrders(
      {WorkOrderRecord("5", "Anna", " 1-05-2027", "23:00", " 7", " 0.50", kOpenMarker)});
  EditComment(site.state.console, site.state.config, site.state.main_screen,
              BeginChange(site, 1, ""), "");
  EXPECT_EQ(site.WorkOrderAt(1).substr(51, 23), Pad("FORGOT COMMENT!!!", 23));
  EXPECT_NEAR(site.platform.Epoch(), site.platform.At("00:00:40", 1), 1e-3);
}

TEST_F(CommentEntryTest, FailedSaveIsShownAndChangesNothing) {
  struct Case {
    const char* typed;
    const char* message;
  } cases[] = {
      {"DONE\r", "Could not save the comment: Disk full."},
      {"`", "Could not reopen the work order: Disk full."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // What the time-out would have left stands: the begun change, done.
    const Event begun = Closing();
    // Both files are read after the change was begun, unlike in the tests above: a failed
    // amendment must leave the begun state, not the one before it.
    const std::string before = site.WorkOrders();
    const std::string history = site.History();
    site.platform.tones.clear();
    // Set only after Closing, whose own writes have to succeed.
    site.platform.faulty_files().FailWritesAfter(0);
    site.platform.Type(c.typed, site.platform.Epoch() + 1);
    EXPECT_FALSE(
        EditComment(site.state.console, site.state.config, site.state.main_screen, begun, ""));
    // The next case writes its files again, so the fault must be lifted first.
    site.platform.faulty_files().Heal();
    EXPECT_EQ(site.WorkOrders(), before);
    EXPECT_EQ(site.History(), history);
    EXPECT_EQ(site.state.console.screen().RowTrimmed(3), c.message);
    EXPECT_TRUE(Played(site.platform.tones, Cue::kBad));
  }
}

}  // namespace
}  // namespace zv
