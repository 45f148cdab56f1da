#include "console/console.h"

#include <gtest/gtest.h>

#include "console/sound_cues.h"
#include "platform/fake_platform.h"
#include "platform/keys.h"

namespace zv {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  FakePlatform fake{2027, 1, 5, "08:00:00"};
  State state{fake};
  ScreenGrid& screen = fake.Screen();

  // A CallAt check still waiting was due after the code under test returned.
  void TearDown() override { EXPECT_EQ(fake.ChecksLeft(), 0u) << "a CallAt check never ran"; }

  // An entry field at row 1, column 20, pre-filled from LastEntry[3].
  void StartField(const std::string& prefill, std::string_view mode = "show") {
    state.CommandCode = 3;
    state.LastEntry[3] = prefill;
    screen.Locate(1, 20);
    InputLine(state, mode);
  }
};

TEST_F(ConsoleTest, WaitForKeyTakesTheKeyOrTimesOut) {
  fake.Press("x", fake.At("08:00:03"));
  WaitForKey(state, 5, "clear");
  EXPECT_EQ(state.PendingKey, "x");
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:03"), 0.01);

  WaitForKey(state, 5, "");  // a pending key ends the wait at once
  EXPECT_EQ(state.PendingKey, "x");
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:03"), 0.01);

  WaitForKey(state, 5, "clear");  // "clear" drops it, then nothing comes
  EXPECT_EQ(state.PendingKey, "");
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:08"), 0.01);
}

TEST_F(ConsoleTest, WaitForKeyEndsAcrossMidnight) {
  fake.SetEpoch(fake.At("23:59:58"));
  WaitForKey(state, 5, "clear");
  EXPECT_EQ(state.PendingKey, "");
  EXPECT_NEAR(fake.Epoch(), fake.At("00:00:03", 1), 0.01);
}

TEST_F(ConsoleTest, AskLetterGivesTheLetterNumberAndKeepsTheKey) {
  struct Case {
    std::string key;
    int letter;
  } cases[] = {{"c", 3}, {"z", 26}, {"A", 1}, {"[", 0}, {"1", 0}, {keys::F(1), 0}, {"", 0}};
  for (const Case& c : cases) {
    state.PendingKey.clear();
    if (!c.key.empty()) fake.PressNow(c.key);
    EXPECT_EQ(AskLetter(state), c.letter) << c.key;
    EXPECT_EQ(state.PendingKey, c.key);
    EXPECT_EQ(screen.RowText(1).substr(1, 8), "LETTER? ");
    EXPECT_EQ(screen.At(1, 2).fg, 31);
  }
}

TEST_F(ConsoleTest, AskLetterTimesOutAfterTenSeconds) {
  double start = fake.Epoch();
  EXPECT_EQ(AskLetter(state), 0);
  EXPECT_NEAR(fake.Epoch() - start, 10, 0.01);
}

TEST_F(ConsoleTest, InputLineEditsThePrefilledText) {
  struct Case {
    const char* prefill;
    std::string keys;
    const char* result;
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
      {"77", "\b\b\r", "bad"},        // an empty entry is abandoned
      {"77", "\x1b", "bad"},
      {"", "\r", "bad"},
      {"1234567890AB", "\r", "1234567890AB"},  // already 10 long: unchanged
  };
  for (const Case& c : cases) {
    fake.Type(c.keys, fake.Epoch());
    StartField(c.prefill);
    EXPECT_EQ(state.InputResult, c.result) << c.prefill << " + " << c.keys;
  }
}

TEST_F(ConsoleTest, InputLineShowsGreyUntilEditedThenWhite) {
  state.CommandCode = 3;
  state.LastEntry[3] = "1234";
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
  InputLine(state, "show");
  EXPECT_EQ(state.InputResult, "7         ");
  EXPECT_EQ(screen.RowText(1).substr(74, 3), "   ");  // count-down blanked
}

TEST_F(ConsoleTest, InputLineHidesAPassword) {
  fake.Type("abcd", fake.At("08:00:01"));
  fake.CallAt(fake.At("08:00:02"), [&] { EXPECT_EQ(screen.RowText(1).substr(19, 6), "****  "); });
  fake.Press("\r", fake.At("08:00:03"));
  StartField("", "hide");
  EXPECT_EQ(state.InputResult, "ABCD      ");
}

TEST_F(ConsoleTest, InputLineGivesUpThirtySecondsAfterItStarts) {
  // Typing does not extend the deadline.
  for (int s = 5; s <= 40; s += 5) fake.Press("1", fake.At("08:00:00") + s);
  StartField("");
  EXPECT_EQ(state.InputResult, "bad");
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:30"), 0.01);
}

TEST_F(ConsoleTest, InputLineStartedJustBeforeMidnightStillEnds) {
  fake.SetEpoch(fake.At("23:59:45"));
  StartField("12");
  EXPECT_EQ(state.InputResult, "bad");
  EXPECT_NEAR(fake.Epoch(), fake.At("00:00:15", 1), 0.01);
}

TEST_F(ConsoleTest, InputLineLeavesAnExtendedKeyPending) {
  fake.PressNow(keys::F(3));
  StartField("12");
  EXPECT_EQ(state.InputResult, "bad");
  EXPECT_EQ(state.PendingKey, keys::F(3));
  EXPECT_EQ(fake.tones, (std::vector<std::pair<int, int>>{{1000, 1}}));  // "pip"
}

TEST_F(ConsoleTest, DrawBoxFramesTheInnerArea) {
  screen.SetColor(14, 1);
  DrawBox(state, 28, 22, 1, 2);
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
  Pause(state, 20);
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:01"), 0.01);
  EXPECT_EQ(fake.PollKey(), "k");
  Pause(state, 2);
  EXPECT_NEAR(fake.Epoch(), fake.At("08:00:03"), 0.01);
}

TEST_F(ConsoleTest, MissingCommandIsReportedAndTheRunGoesOn) {
  screen.Locate(5, 1);
  RunCommand(state, "noon");
  EXPECT_EQ(screen.RowTrimmed(5), "Bad command or file name");
  EXPECT_EQ(fake.runs, std::vector<std::string>{"noon"});
  fake.program_files["logo"] = 100;
  screen.Locate(7, 1);
  RunCommand(state, "logo");
  EXPECT_EQ(screen.RowTrimmed(7), "");
}

TEST_F(ConsoleTest, PrinterFailureIsShownOnceWithoutMovingTheCursor) {
  fake.printer_error = "Not ready";
  screen.Locate(10, 5);
  screen.SetColor(2, 1);
  PrintBytes(state, "line\r\n");
  EXPECT_NE(screen.RowText(3).find("Not ready"), std::string::npos);
  EXPECT_EQ(screen.Row(), 10);
  EXPECT_EQ(screen.Col(), 5);
  EXPECT_EQ(screen.Fg(), 2);
  screen.BlankRows(3, 3);
  PrintBytes(state, "line\r\n");
  EXPECT_EQ(screen.RowTrimmed(3), "");
  fake.printer_error.clear();
  PrintBytes(state, "ok\r\n");
  EXPECT_EQ(fake.printed, "ok\r\n");
}

TEST(SoundCues, FixedSequencesAndSweeps) {
  EXPECT_EQ(CueTones("pip"), (std::vector<Tone>{{1000, 1}}));
  EXPECT_EQ(CueTones("bad"), (std::vector<Tone>{{800, 8}, {400, 8}}));
  EXPECT_EQ(CueTones("wrong w/o"), (std::vector<Tone>{{800, 10}, {400, 10}, {200, 10}}));
  EXPECT_EQ(CueTones("half hour beeps"), (std::vector<Tone>{{1000, 2}, {37, 2}, {1000, 2}}));
  EXPECT_EQ(CueTones("new comment?"), (std::vector<Tone>{{1500, 3}, {1000, 2}, {1500, 3}}));
  EXPECT_EQ(CueTones("invalid password").size(), 10u);
  EXPECT_EQ(CueTones("cancelled"),
            (std::vector<Tone>{{1000, 1}, {800, 1}, {600, 1}, {400, 1}, {200, 1}}));

  struct Sweep {
    const char* name;
    size_t count;
    int first, last;
  } sweeps[] = {
      {"new", 10, 100, 1000},          {"forgot", 25, 200, 5000},
      {"reopen", 10, 300, 3000},       {"reclose", 10, 3000, 300},
      {"display open only", 6, 500, 3000}, {"display all", 6, 3000, 500},
      {"close new", 10, 1000, 100},
  };
  for (const Sweep& s : sweeps) {
    auto tones = CueTones(s.name);
    ASSERT_EQ(tones.size(), s.count) << s.name;
    EXPECT_EQ(tones.front().hz, s.first) << s.name;
    EXPECT_EQ(tones.back().hz, s.last) << s.name;
    for (const Tone& t : tones) EXPECT_EQ(t.ticks, 1) << s.name;
  }
}

TEST(SoundCues, UnknownNamesAreSilent) {
  for (const char* name : {"Pip", "pip ", "", "beep", "BAD"}) {
    EXPECT_TRUE(CueTones(name).empty()) << name;
  }
}

TEST(SoundCues, SoundSwitchOffSilencesEveryCue) {
  FakePlatform fake(2027, 1, 5, "08:00:00");
  State state(fake);
  PlayCue(state, "bad");
  EXPECT_EQ(fake.tones.size(), 2u);
  state.SoundSwitch = "off";
  PlayCue(state, "half hour beeps");
  PlayCue(state, "bad");
  EXPECT_EQ(fake.tones.size(), 2u);
  state.SoundSwitch = "OFF";  // only "off" counts as off
  PlayCue(state, "pip");
  EXPECT_EQ(fake.tones.size(), 3u);
}

}  // namespace
}  // namespace zv
