#include "console/console.h"

#include <gtest/gtest.h>

#include "console/sound_cues.h"
#include "files/text.h"
#include "platform/fake_platform.h"
#include "platform/keys.h"

namespace zv {
namespace {

// A program with only a Console, as ZVb.exe and ordscan have: no time-clock
// state behind the console routines.
class ConsoleTest : public ::testing::Test {
 protected:
  FakePlatform fake{2027, 1, 5, "08:00:00"};
  Console console{fake};
  ScreenGrid& screen = fake.Screen();

  // A CallAt check still waiting was due after the code under test returned.
  void TearDown() override { EXPECT_EQ(fake.ChecksLeft(), 0u) << "a CallAt check never ran"; }

  // An entry field at row 1, column 20.
  LineEntry StartField(const std::string& prefill, Echo mode = Echo::kShow) {
    screen.Locate(1, 20);
    return InputLine(console, prefill, mode);
  }
};

TEST_F(ConsoleTest, WaitForKeyTakesTheKeyOrTimesOut) {
  fake.Press("x", fake.At("08:00:03"));
  WaitForKey(console, 5, WaitMode::kClear);
  EXPECT_EQ(console.PendingKey, 'x');
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:03"), 0.01);

  WaitForKey(console, 5, WaitMode::kKeep);  // a pending key ends the wait at once
  EXPECT_EQ(console.PendingKey, 'x');
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:03"), 0.01);

  WaitForKey(console, 5, WaitMode::kClear);  // drops it, then nothing comes
  EXPECT_EQ(console.PendingKey, keys::kNone);
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:08"), 0.01);
}

TEST_F(ConsoleTest, PlainLineEditing) {
  struct Case {
    const char* name;
    std::vector<Keystrokes> keys;
    std::string text;
  };
  const Case cases[] = {
      {"typed as it is", {"1", "2", ".", "5", "\r"}, "12.5"},
      {"Backspace takes the last off", {"a", "b", keys::kBackspace, "c", "\r"}, "ac"},
      {"control bytes and extended keys are not taken", {"x", "\x01", "\x7f", keys::F(3), "y", "\r"}, "xy"},
      {"Esc leaves nothing", {"a", "b", keys::kEsc}, ""},
      {"no length limit", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "\r"}, "ABCDEFGHIJK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keys 50 seconds apart: each gives the entry another minute.
    double at = fake.Epoch();
    for (const Keystrokes& k : c.keys) fake.Press(k, at += 50);
    screen.BlankRows(11, 11);
    screen.Locate(11, 40);
    screen.SetColor(15);
    EXPECT_EQ(ReadPlainLine(console, 60), c.text);
    EXPECT_EQ(TrimRight(screen.RowText(11).substr(39)), c.text);
    if (!c.text.empty()) {
      EXPECT_EQ(screen.At(11, 40).fg, 15);
    }
  }
}

// The row beside the field is the caller's: a mark after a field of three
// stays while the entry is shorter, and Backspace blanks only what it takes.
TEST_F(ConsoleTest, PlainLineEditingLeavesTheRowAroundTheField) {
  screen.Locate(11, 1);
  screen.Write("Name?");
  screen.Locate(11, 10);
  screen.Write("\xB2 end");
  std::vector<std::string> seen;
  double at = fake.Epoch();
  for (const Key k : {Key('a'), Key('b'), Key('c'), keys::kBackspace, Key('d'), Key('e')}) {
    fake.Press(k, at += 1);
    fake.CallAt(at + 0.5, [&] { seen.push_back(screen.RowTrimmed(11)); });
  }
  fake.Press(keys::kEnter, at += 1);
  screen.Locate(11, 7);
  EXPECT_EQ(ReadPlainLine(console, 60), "abde");
  EXPECT_EQ(seen, (std::vector<std::string>{"Name? a  \xB2 end", "Name? ab \xB2 end",
                                             "Name? abc\xB2 end", "Name? ab \xB2 end",
                                             "Name? abd\xB2 end", "Name? abde end"}));

  screen.Locate(11, 7);
  screen.Write("   \xB2");
  fake.Type("xy", fake.Epoch() + 1);
  fake.Press(keys::kEsc, fake.Epoch() + 2);
  screen.Locate(11, 7);
  EXPECT_EQ(ReadPlainLine(console, 60), "");
  EXPECT_EQ(screen.RowTrimmed(11), "Name?    \xB2 end");
}

// Left alone, the entry gives up a minute after its last key, with nothing
// taken and its field blanked; the mark beside it stays.
TEST_F(ConsoleTest, PlainLineGivesUpAMinuteAfterItsLastKey) {
  struct Case {
    const char* name;
    std::vector<double> key_times;  // seconds after the start, for "a", "b", ...
    double gives_up;
  } cases[] = {
      {"no key", {}, 60},
      {"keys, then nothing", {10, 55, 100}, 160},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.BlankRows(11, 11);
    screen.Locate(11, 10);
    screen.Write("\xB2");
    const double start = fake.Epoch();
    char letter = 'a';
    for (double t : c.key_times) fake.Press(std::string(1, letter++), start + t);
    screen.Locate(11, 5);
    EXPECT_EQ(ReadPlainLine(console, 60), std::nullopt);
    EXPECT_NEAR(fake.Epoch() - start, c.gives_up, 0.01);
    EXPECT_EQ(screen.RowTrimmed(11), std::string(9, ' ') + "\xB2");
  }
}

TEST_F(ConsoleTest, WaitForKeyEndsAcrossMidnight) {
  fake.SetEpoch(fake.At("23:59:58"));
  WaitForKey(console, 5, WaitMode::kClear);
  EXPECT_EQ(console.PendingKey, keys::kNone);
  EXPECT_NEAR(fake.Epoch(), fake.At("00:00:03", 1), 0.01);
}

TEST_F(ConsoleTest, AskLetterGivesTheLetterNumberAndKeepsTheKey) {
  struct Case {
    Key key;
    int letter;
  } cases[] = {{'c', 3}, {'z', 26}, {'A', 1}, {'[', 0}, {'1', 0}, {keys::F(1), 0}, {keys::kNone, 0}};
  for (const Case& c : cases) {
    console.PendingKey = keys::kNone;
    if (!c.key.none()) fake.PressNow(c.key);
    EXPECT_EQ(AskLetter(console), c.letter) << testing::PrintToString(c.key);
    EXPECT_EQ(console.PendingKey, c.key);
    EXPECT_EQ(screen.RowText(1).substr(1, 8), "LETTER? ");
    EXPECT_EQ(screen.At(1, 2).fg, 31);
  }
}

TEST_F(ConsoleTest, AskLetterTimesOutAfterTenSeconds) {
  double start = fake.Epoch();
  EXPECT_EQ(AskLetter(console), 0);
  EXPECT_NEAR(fake.Epoch() - start, 10, 0.01);
}

TEST_F(ConsoleTest, InputLineEditsThePrefilledText) {
  struct Case {
    const char* prefill;
    std::string keys;
    const char* result;  // nullptr: abandoned
  } cases[] = {
      {"1234", "\r", "1234      "},
      {"1234", "5\r", "5         "},
      {"1234", "0\r", "1234      "},   // a leading zero is ignored
      {"1234", "+\r", "1235      "},
      {"1", "-\r", "1         "},
      {"5", "-\r", "4         "},
      {"", "+\r", "1         "},
      {"AB12", "+\r", "1         "},
      {"12AB", "+\r", "13        "},
      {"", "abc\r", "ABC       "},    // upper case
      {"", "1234567890\r", "123456789 "},  // a tenth character is refused
      {"77", ".4\r", "4         "},   // "." is never taken, but clears the text
      {"77", "\b\r", "7         "},   // Backspace keeps the rest
      {"77", "\b\b\r", nullptr},      // an empty entry is abandoned
      {"77", "\x1b", nullptr},
      {"", "\r", nullptr},
      {"1234567890AB", "\r", "1234567890AB"},  // already 10 long: unchanged
      // "+" and "-" count a whole number exactly, however many digits it has.
      {"12345678", "+\r", "12345679  "},
      {"123456789", "-\r", "123456788 "},
      {"16777217", "+\r", "16777218  "},
      {"007", "+\r", "8         "},
      {"-5", "+\r", "-4        "},
      // Only typed characters stop at nine: "+" may make a tenth digit, and
      // nothing more can then be typed.
      {"999999999", "+\r", "1000000000"},
      {"999999999", "+5\r", "1000000000"},
      {"1000000000", "-\r", "999999999 "},
      {"12.5", "+\r", "13.5      "},  // a number with a fraction as before
      {"0.5", "-\r", "0.5       "},
  };
  for (const Case& c : cases) {
    fake.Type(c.keys, fake.Epoch());
    const std::optional<std::string> expected =
        c.result ? std::optional<std::string>(c.result) : std::nullopt;
    EXPECT_EQ(StartField(c.prefill).text, expected) << c.prefill << " + " << c.keys;
  }
}

TEST_F(ConsoleTest, InputLineTellsTheKeyThatEndedIt) {
  struct Case {
    const char* name;
    std::vector<Key> keys;  // typed at once
    const char* text;  // nullptr: abandoned
    Key key;
    Key pending;  // PendingKey afterwards
  } cases[] = {
      {"Enter", {'7', keys::kEnter}, "7         ", keys::kEnter, keys::kNone},
      {"Enter on nothing", {keys::kBackspace, keys::kEnter}, nullptr, keys::kEnter, keys::kNone},
      {"Esc", {'7', keys::kEsc}, nullptr, keys::kEsc, keys::kNone},
      {"Ctrl+PgDn", {keys::kCtrlPgDn}, nullptr, keys::kCtrlPgDn, keys::kCtrlPgDn},
      {"Home after a digit", {'3', keys::kHome}, nullptr, keys::kHome, keys::kHome},
      {"time-out", {}, nullptr, keys::kNone, keys::kNone},
  };
  for (const Case& c : cases) {
    console.PendingKey = keys::kNone;
    for (const Key key : c.keys) fake.PressNow(key);
    const LineEntry entry = StartField("1");
    EXPECT_EQ(entry.text, c.text ? std::optional<std::string>(c.text) : std::nullopt) << c.name;
    EXPECT_EQ(entry.key, c.key) << c.name;
    EXPECT_EQ(console.PendingKey, c.pending) << c.name;
  }
}

TEST_F(ConsoleTest, InputLineShowsGreyUntilEditedThenWhite) {
  fake.Press("0", fake.At("08:00:01"));
  fake.Press("7", fake.At("08:00:02"));
  fake.Press("\r", fake.At("08:00:03"));
  fake.CallAt(fake.At("08:00:01.5"), [&] {
    EXPECT_EQ(screen.RowTrimmed(2), "1234");
    EXPECT_EQ(screen.At(2, 1).fg, 7);
  });
  fake.CallAt(fake.At("08:00:02.5"), [&] {
    EXPECT_EQ(screen.RowTrimmed(2), "7");
    EXPECT_EQ(screen.At(2, 1).fg, 15);
    EXPECT_EQ(screen.RowText(1).substr(74, 4), " 27 ");  // seconds left
  });
  screen.Locate(2, 1);
  EXPECT_EQ(InputLine(console, "1234", Echo::kShow).text, "7         ");
  EXPECT_EQ(screen.RowText(1).substr(74, 3), "   ");  // count-down blanked
}

TEST_F(ConsoleTest, InputLineHidesAPassword) {
  fake.Type("abcd", fake.At("08:00:01"));
  fake.CallAt(fake.At("08:00:02"), [&] { EXPECT_EQ(screen.RowText(1).substr(19, 6), "****  "); });
  fake.Press("\r", fake.At("08:00:03"));
  EXPECT_EQ(StartField("", Echo::kHide).text, "ABCD      ");
}

TEST_F(ConsoleTest, InputLineGivesUpThirtySecondsAfterItStarts) {
  // Typing does not extend the deadline.
  for (int s = 5; s <= 40; s += 5) fake.Press("1", fake.At("08:00:00") + s);
  EXPECT_EQ(StartField("").text, std::nullopt);
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:30"), 0.01);
}

TEST_F(ConsoleTest, InputLineStartedJustBeforeMidnightStillEnds) {
  fake.SetEpoch(fake.At("23:59:45"));
  EXPECT_EQ(StartField("12").text, std::nullopt);
  EXPECT_NEAR(fake.Epoch(), fake.At("00:00:15", 1), 0.01);
}

TEST_F(ConsoleTest, InputLineLeavesAnExtendedKeyPending) {
  fake.PressNow(keys::F(3));
  EXPECT_EQ(StartField("12").text, std::nullopt);
  EXPECT_EQ(console.PendingKey, keys::F(3));
  EXPECT_EQ(fake.tones, (std::vector<std::pair<int, int>>{{1000, 1}}));  // "pip"
}

TEST_F(ConsoleTest, DrawBoxFramesTheInnerArea) {
  screen.SetColor(14, 1);
  DrawBox(console, 28, 22, 1, 2);
  EXPECT_EQ(screen.RowText(1).substr(27, 24), "\xC9" + std::string(22, '\xCD') + "\xBB");
  EXPECT_EQ(screen.At(2, 28).ch, 0xBA);
  EXPECT_EQ(screen.At(3, 51).ch, 0xBA);
  EXPECT_EQ(screen.At(2, 29).ch, ' ');  // the inside is the caller's
  EXPECT_EQ(screen.RowText(4).substr(27, 24), "\xC8" + std::string(22, '\xCD') + "\xBC");
  EXPECT_EQ(screen.At(5, 28).ch, ' ');
  EXPECT_EQ(screen.At(1, 52).ch, ' ');
  EXPECT_EQ(screen.At(4, 51).fg, 14);
}

TEST_F(ConsoleTest, PauseEndsOnAKeyAndLeavesIt) {
  fake.Press("k", fake.At("08:00:01"));
  Pause(console, 20);
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:01"), 0.01);
  EXPECT_EQ(fake.PollKey(), 'k');
  Pause(console, 2);
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:03"), 0.01);
}

TEST_F(ConsoleTest, MissingCommandIsReportedAndTheRunGoesOn) {
  screen.Locate(5, 1);
  RunCommand(console, "noon");
  EXPECT_EQ(screen.RowTrimmed(5), "Bad command or file name");
  EXPECT_EQ(fake.runs, std::vector<std::string>{"noon"});
  fake.program_files["logo"] = 100;
  screen.Locate(7, 1);
  RunCommand(console, "logo");
  EXPECT_EQ(screen.RowTrimmed(7), "");
}

// The notice stands on row 24, below the list, where no dialogue writes.
TEST_F(ConsoleTest, PrinterFailureIsShownOncePerFailureWithoutMovingTheCursor) {
  const std::string notice = "Printer: Not ready. The journal waits in LPT1.spl.";
  fake.printer_error = "Not ready";
  screen.Locate(10, 5);
  screen.SetColor(2, 1);
  PrintBytes(console, "line\r\n");
  EXPECT_EQ(screen.RowTrimmed(24), notice);
  EXPECT_EQ(screen.At(24, 1).fg, 28);
  EXPECT_EQ(screen.RowTrimmed(3), "");
  EXPECT_EQ(screen.Row(), 10);
  EXPECT_EQ(screen.Col(), 5);
  EXPECT_EQ(screen.Fg(), 2);
  EXPECT_EQ(console.MessageClearTime, 86399);  // the message line is not involved

  // While the printer stays down, the later failures are not told again.
  screen.BlankRows(24, 24);
  PrintBytes(console, "line\r\n");
  EXPECT_EQ(screen.RowTrimmed(24), "");
  // A screen drawn over the notice gets it back from KeepPrinterNotice.
  KeepPrinterNotice(console, fake.Epoch() + 29);
  EXPECT_EQ(screen.RowTrimmed(24), notice);

  // A print that succeeds takes the notice down at once; the lines that
  // waited went out before it.
  fake.printer_error.clear();
  PrintBytes(console, "ok\r\n");
  EXPECT_EQ(fake.printed, "line\r\nline\r\nok\r\n");
  EXPECT_EQ(screen.RowTrimmed(24), "");
  EXPECT_EQ(screen.Row(), 10);
  KeepPrinterNotice(console, fake.Epoch() + 1);
  EXPECT_EQ(screen.RowTrimmed(24), "");

  // A screen that has put its own text on row 24 keeps it.
  fake.printer_error = "Not ready";
  PrintBytes(console, "line\r\n");
  screen.Locate(24, 15);
  screen.Write("HISTORY: Disk full");
  fake.printer_error.clear();
  PrintBytes(console, "ok\r\n");
  EXPECT_EQ(screen.RowTrimmed(24), notice.substr(0, 14) + "HISTORY: Disk full" + notice.substr(32));
  KeepPrinterNotice(console, fake.Epoch() + 1);
  EXPECT_NE(screen.RowTrimmed(24), notice);
  screen.BlankRows(24, 24);

  // The next failure is a new one and is told again.
  fake.printer_error = "Out of paper";
  PrintBytes(console, "line\r\n");
  EXPECT_EQ(screen.RowTrimmed(24), "Printer: Out of paper. The journal waits in LPT1.spl.");
}

// The notice of a print that was not kept goes after 30 seconds; the one of
// journal lines that wait stays as long as they wait.
TEST_F(ConsoleTest, PrinterNoticeGoesAfterThirtySecondsUnlessLinesWait) {
  fake.printer_error = "Not ready";
  PrintBytes(console, "report\r\n", PrintJob::kReport);
  const double shown = fake.Epoch();
  KeepPrinterNotice(console, shown + 29.9);
  EXPECT_EQ(screen.RowTrimmed(24), "Printer: Not ready. The history file keeps the record.");
  screen.Locate(7, 7);
  KeepPrinterNotice(console, shown + 30);
  EXPECT_EQ(screen.RowTrimmed(24), "");
  EXPECT_EQ(screen.Row(), 7);
  // Gone for good: the printer is still down, and no new notice comes.
  PrintBytes(console, "report\r\n", PrintJob::kReport);
  KeepPrinterNotice(console, shown + 31);
  EXPECT_EQ(screen.RowTrimmed(24), "");

  // A journal line waits: said at once (the failure is not new), and for
  // as long as it waits, through every try that fails.
  const std::string waits = "Printer: Not ready. The journal waits in LPT1.spl.";
  fake.SetEpoch(shown + 40);
  PrintBytes(console, "line\r\n");
  KeepPrinterNotice(console, shown + 40);
  EXPECT_EQ(screen.RowTrimmed(24), waits);
  for (double later : {71.0, 200.0, 3600.0}) {
    fake.SetEpoch(shown + later);
    KeepPrinterNotice(console, shown + later);
    EXPECT_EQ(screen.RowTrimmed(24), waits) << later;
  }
  fake.printer_error.clear();
  fake.SetEpoch(shown + 4000);
  KeepPrinterNotice(console, shown + 4000);
  EXPECT_EQ(fake.printed, "line\r\n");
  EXPECT_EQ(screen.RowTrimmed(24), "");
}

TEST_F(ConsoleTest, MessageLineAndFailures) {
  screen.Locate(12, 4);
  screen.SetColor(2, 1);
  ReportFailure(console, "Saving the comment", Status::Error("Disk full"));
  EXPECT_EQ(screen.RowTrimmed(3), "Saving the comment: Disk full.");
  EXPECT_EQ(screen.At(3, 1).fg, 28);
  EXPECT_EQ(fake.tones, (std::vector<std::pair<int, int>>{{800, 8}, {400, 8}}));  // "bad"
  EXPECT_NEAR(console.MessageClearTime, 8 * 3600 + 30, 0.01);
  EXPECT_EQ(screen.Row(), 12);
  EXPECT_EQ(screen.Col(), 4);
  EXPECT_EQ(screen.Fg(), 2);
  ShowMessage(console, std::string(100, 'x'));  // cut to the row, column 80 kept free
  EXPECT_EQ(screen.RowText(3), std::string(79, 'x') + " ");
  BlankMessageLine(console);
  EXPECT_EQ(screen.RowTrimmed(3), "");
  EXPECT_EQ(console.MessageClearTime, 86399);
}

TEST_F(ConsoleTest, TitledFrameAsTheMaintenanceScreensDrawIt) {
  screen.SetColor(7, 5);
  screen.Write("old text");
  DrawTitledFrame(console, {.title = "Zentrova Maintenance", .function_title = "BACKUP",
                            .function_col = 37});
  EXPECT_EQ(screen.RowText(1).substr(26, 25), "\xC9" + std::string(23, '\xCD') + "\xBB");
  EXPECT_EQ(screen.RowText(2).substr(26, 25), "\xBA Zentrova Maintenance  \xBA");
  EXPECT_EQ(screen.RowText(3).substr(26, 25), "\xBA" + std::string(9, ' ') + "BACKUP" + std::string(8, ' ') + "\xBA");
  EXPECT_EQ(screen.RowText(4).substr(26, 25), "\xC8" + std::string(23, '\xCD') + "\xBC");
  EXPECT_EQ(screen.RowTrimmed(5), "");
  EXPECT_EQ(screen.At(2, 29).fg, 14);
  EXPECT_EQ(screen.At(2, 29).bg, 5);  // the background stays the caller's
  EXPECT_EQ(screen.At(25, 80).bg, 5);
  EXPECT_EQ(screen.Fg(), 14);

  // Without a function title the frame has one inner row.
  DrawTitledFrame(console, {.title = "ZENTROVA MAINTENANCE - REVIEW ALL WORK DONE",
                            .function_title = {}, .left = 15, .inner_width = 46, .title_col = 17});
  EXPECT_EQ(screen.RowText(2).substr(14, 48),
            "\xBA ZENTROVA MAINTENANCE - REVIEW ALL WORK DONE  \xBA");
  EXPECT_EQ(screen.RowText(3).substr(14, 48), "\xC8" + std::string(46, '\xCD') + "\xBC");
  EXPECT_EQ(screen.RowTrimmed(4), "");
}

// The count-down both the line entry and the comment entry show.
TEST_F(ConsoleTest, PollWithCountdownShowsTheSecondsLeft) {
  const double deadline = fake.At("08:00:10");
  fake.Press("k", fake.At("08:00:04.5"));
  fake.CallAt(fake.At("08:00:02.5"), [&] {
    EXPECT_EQ(screen.RowText(1).substr(73, 5), "  7  ");
    EXPECT_EQ(screen.At(1, 75).fg, 7);
  });
  fake.CallAt(fake.At("08:00:03.5"), [&] { EXPECT_EQ(screen.RowText(1).substr(74, 3), " 6 "); });
  EXPECT_EQ(PollWithCountdown(console, deadline), 'k');
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:04.5"), 0.01);
  EXPECT_EQ(screen.RowText(1).substr(74, 3), " 5 ");

  EXPECT_EQ(PollWithCountdown(console, deadline), keys::kNone);
  EXPECT_NEAR(fake.Epoch(), deadline, 0.01);
  EXPECT_EQ(screen.RowText(1).substr(74, 3), " 0 ");
  // A key already waiting at the deadline is still taken.
  fake.PressNow("z");
  EXPECT_EQ(PollWithCountdown(console, deadline), 'z');
}

TEST(SoundCues, FixedSequencesAndSweeps) {
  EXPECT_EQ(CueTones(Cue::kPip), (std::vector<Tone>{{1000, 1}}));
  EXPECT_EQ(CueTones(Cue::kBad), (std::vector<Tone>{{800, 8}, {400, 8}}));
  EXPECT_EQ(CueTones(Cue::kWrongWo), (std::vector<Tone>{{800, 10}, {400, 10}, {200, 10}}));
  EXPECT_EQ(CueTones(Cue::kHalfHourBeeps), (std::vector<Tone>{{1000, 2}, {37, 2}, {1000, 2}}));
  EXPECT_EQ(CueTones(Cue::kNewComment), (std::vector<Tone>{{1500, 3}, {1000, 2}, {1500, 3}}));
  EXPECT_EQ(CueTones(Cue::kInvalidPassword).size(), 10u);
  EXPECT_EQ(CueTones(Cue::kCancelled),
            (std::vector<Tone>{{1000, 1}, {800, 1}, {600, 1}, {400, 1}, {200, 1}}));

  struct Sweep {
    const char* name;
    Cue cue;
    size_t count;
    int first, last;
  } sweeps[] = {
      {"new", Cue::kNew, 10, 100, 1000},
      {"forgot", Cue::kForgot, 25, 200, 5000},
      {"reopen", Cue::kReopen, 10, 300, 3000},
      {"reclose", Cue::kReclose, 10, 3000, 300},
      {"display open only", Cue::kDisplayOpenOnly, 6, 500, 3000},
      {"display all", Cue::kDisplayAll, 6, 3000, 500},
      {"close new", Cue::kCloseNew, 10, 1000, 100},
  };
  for (const Sweep& s : sweeps) {
    auto tones = CueTones(s.cue);
    ASSERT_EQ(tones.size(), s.count) << s.name;
    EXPECT_EQ(tones.front().hz, s.first) << s.name;
    EXPECT_EQ(tones.back().hz, s.last) << s.name;
    for (const Tone& t : tones) EXPECT_EQ(t.ticks, 1) << s.name;
  }
}

// A name that is not a cue no longer compiles; what is left to check is that
// every cue has its row in the table.
TEST(SoundCues, EveryCueSounds) {
  for (int n = 0; n < kCueCount; ++n) {
    EXPECT_FALSE(CueTones(static_cast<Cue>(n)).empty()) << "cue " << n;
  }
}

TEST(SoundCues, SoundSwitchOffSilencesEveryCue) {
  FakePlatform fake(2027, 1, 5, "08:00:00");
  Console console(fake);
  PlayCue(console, Cue::kBad);
  EXPECT_EQ(fake.tones.size(), 2u);
  console.SoundSwitch = Switch::kOff;
  for (int n = 0; n < kCueCount; ++n) PlayCue(console, static_cast<Cue>(n));
  EXPECT_EQ(fake.tones.size(), 2u);
  console.SoundSwitch = Switch::kOn;
  PlayCue(console, Cue::kPip);
  EXPECT_EQ(fake.tones.size(), 3u);
}

}  // namespace
}  // namespace zv
