/*
 * Checks the key names against bare scan codes, then Key's text form, then the keys that
 * KeyDecoder makes of terminal byte sequences. The first test compares mostly with literal
 * numbers; the other two use the names as expected values. Both of those loop over a local table,
 * and the messages inside the loops tell which case failed.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_decoder.h"

namespace zv {
namespace {

TEST(Keys, NamesAndNumbers) {
  EXPECT_EQ(keys::F(1), Key::Extended(59));
  EXPECT_EQ(keys::F(10), Key::Extended(68));
  EXPECT_EQ(keys::F(11), Key::Extended(133));
  EXPECT_EQ(keys::F(12), Key::Extended(134));
  EXPECT_EQ(keys::F(13), keys::kNone);
  EXPECT_EQ(keys::ShiftF(1), Key::Extended(84));
  EXPECT_EQ(keys::CtrlF(5), Key::Extended(98));
  // Each row has its own base: 104 + 10 - 1 = 113 for F10, but 139 + 12 - 11 = 140 for F12.
  EXPECT_EQ(keys::AltF(10), Key::Extended(113));
  EXPECT_EQ(keys::AltF(12), Key::Extended(140));
  EXPECT_EQ(keys::Alt('X'), Key::Extended(45));
  EXPECT_EQ(keys::Alt('q'), Key::Extended(16));
  EXPECT_EQ(keys::Alt('M'), Key::Extended(50));
  EXPECT_EQ(keys::Alt('1'), keys::kNone);
  EXPECT_EQ(keys::kAltX, keys::Alt('x'));
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(keys::FunctionKeyNumber(keys::F(n)), n);
  // Scan code 84 lies outside 59 ... 68 and 133 ... 134, so the search finds no match.
  EXPECT_EQ(keys::FunctionKeyNumber(keys::ShiftF(1)), 0);
  EXPECT_EQ(keys::FunctionKeyNumber('A'), 0);
  EXPECT_EQ(keys::kEnter.order(), 13);
  EXPECT_EQ(keys::kHome.order(), 256 + 71);
  EXPECT_EQ(keys::kNone.order(), -1);
}

// The text form is the platform's: "" for none, the character, or code 0
// and the scan code; text that is none of these is no key.
TEST(Keys, TextForm) {
  struct Case {
    // A std::string keeps its length, so a text that begins with a zero byte is not cut to the
    // empty one.
    std::string text;
    Key key;
  } cases[] = {
      {"", keys::kNone},
      {"y", 'y'},
      {"\r", keys::kEnter},
      {"\x81", '\x81'},
      {std::string(1, '\0') + ";", keys::F(1)},
      {std::string(1, '\0') + static_cast<char>(132), keys::kCtrlPgUp},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Key::FromText(c.text), c.key) << c.text.size() << " bytes";
    EXPECT_EQ(c.key.text(), c.text) << c.text.size() << " bytes";
  }
  EXPECT_TRUE(Key::FromText("ab").none());
  // Two bytes name an extended key only when the first is 0; here it is 'x'.
  EXPECT_TRUE(Key::FromText(std::string(1, 'x') + ";").none());

  // A character and an extended key of the same code are different keys.
  EXPECT_NE(Key(';'), keys::F(1));
  EXPECT_EQ(Key(';').character(), ';');
  EXPECT_EQ(keys::F(1).character(), '\0');
  EXPECT_EQ(keys::F(1).scan(), 59);
  EXPECT_EQ(Key('q').upper(), 'Q');
  EXPECT_EQ(Key('Q').upper(), 'Q');
  EXPECT_EQ(Key('\x81').upper(), '\x81');
  EXPECT_EQ(keys::kHome.upper(), keys::kHome);
}

// The names stand for what the decoder makes of a terminal's keys.
TEST(Keys, AgreeWithTheDecoder) {
  struct Case {
    const char* name;
    std::string bytes;  // as xterm sends them
    Key key;
  } cases[] = {
      {"F11", "\x1b[23~", keys::F(11)},        {"Shift+F1", "\x1b[1;2P", keys::ShiftF(1)},
      {"Ctrl+F5", "\x1b[15;5~", keys::CtrlF(5)}, {"Alt+F10", "\x1b[21;3~", keys::AltF(10)},
      {"Alt+X", "\x1bx", keys::kAltX},           {"Alt+A", "\x1b" "a", keys::Alt('A')},
      {"Shift+Tab", "\x1b[Z", keys::kShiftTab},  {"Ctrl+Left", "\x1b[1;5D", keys::kCtrlLeft},
      {"Ctrl+Right", "\x1b[1;5C", keys::kCtrlRight}, {"Ctrl+PgUp", "\x1b[5;5~", keys::kCtrlPgUp},
      {"Ctrl+PgDn", "\x1b[6;5~", keys::kCtrlPgDn}, {"Del", "\x1b[3~", keys::kDel},
  };
  for (const Case& c : cases) {
    // A new decoder for each case, so that no bytes or keys carry over.
    KeyDecoder decoder;
    decoder.Feed(c.bytes);
    decoder.Expire();
    Key key;
    // Without a key there is nothing to compare, so the test stops at this case.
    ASSERT_TRUE(decoder.Next(&key)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
}

}  // namespace
}  // namespace zv
