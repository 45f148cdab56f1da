/*
 * Checks the key names against scan codes written out as numbers, then against what KeyDecoder
 * makes of terminal byte sequences. Each sequence gets a decoder of its own, so no state carries
 * over between cases.
 */
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_decoder.h"

namespace zv {
namespace {

TEST(Keys, NamesAndNumbers) {
  EXPECT_EQ(keys::F(1), ExtendedKey(59));
  EXPECT_EQ(keys::F(10), ExtendedKey(68));
  // F11 does not follow on from F10: 122 + 11 gives 133, where the F1 to F10 formula would give
  // 69.
  EXPECT_EQ(keys::F(11), ExtendedKey(133));
  EXPECT_EQ(keys::F(12), ExtendedKey(134));
  EXPECT_EQ(keys::F(13), "");
  EXPECT_EQ(keys::ShiftF(1), ExtendedKey(84));
  EXPECT_EQ(keys::CtrlF(5), ExtendedKey(98));
  EXPECT_EQ(keys::AltF(10), ExtendedKey(113));
  EXPECT_EQ(keys::AltF(12), ExtendedKey(140));
  EXPECT_EQ(keys::Alt('X'), ExtendedKey(45));
  EXPECT_EQ(keys::Alt('q'), ExtendedKey(16));
  EXPECT_EQ(keys::Alt('M'), ExtendedKey(50));
  EXPECT_EQ(keys::Alt('1'), "");
  EXPECT_EQ(keys::kAltX, keys::Alt('x'));
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(keys::FunctionKeyNumber(keys::F(n)), n);
  EXPECT_EQ(keys::FunctionKeyNumber(keys::ShiftF(1)), 0);
  EXPECT_EQ(keys::FunctionKeyNumber("A"), 0);
  EXPECT_EQ(keys::Order("\r"), 13);
  EXPECT_EQ(keys::Order(keys::kHome), 256 + 71);
  // Two characters are an extended key only when the first is code 0.
  EXPECT_EQ(keys::Order("ab"), -1);
}

// The names stand for what the decoder makes of a terminal's keys.
TEST(Keys, AgreeWithTheDecoder) {
  struct Case {
    const char* name;
    // Alt+A is written as two literals because a hex escape takes in every hex digit after it, the
    // letter a included.
    std::string bytes;  // as xterm sends them
    std::string key;
  } cases[] = {
      {"F11", "\x1b[23~", keys::F(11)},        {"Shift+F1", "\x1b[1;2P", keys::ShiftF(1)},
      {"Ctrl+F5", "\x1b[15;5~", keys::CtrlF(5)}, {"Alt+F10", "\x1b[21;3~", keys::AltF(10)},
      {"Alt+X", "\x1bx", keys::kAltX},           {"Alt+A", "\x1b" "a", keys::Alt('A')},
      {"Shift+Tab", "\x1b[Z", keys::kShiftTab},  {"Ctrl+Left", "\x1b[1;5D", keys::kCtrlLeft},
      {"Ctrl+Right", "\x1b[1;5C", keys::kCtrlRight}, {"Ctrl+PgUp", "\x1b[5;5~", keys::kCtrlPgUp},
      {"Ctrl+PgDn", "\x1b[6;5~", keys::kCtrlPgDn}, {"Del", "\x1b[3~", keys::kDel},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.Feed(c.bytes);
    decoder.Expire();
    std::string key;
    // No key ends the whole test here; a wrong key below is reported and the loop goes on.
    ASSERT_TRUE(decoder.Next(&key)) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
}

}  // namespace
}  // namespace zv
