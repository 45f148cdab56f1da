#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace zv {
namespace {

std::string AllBytes() {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  return all;
}

TEST(Cp437, EveryByteComesBackFromItsGlyph) {
  // Byte 0 shows as a blank, the same glyph as byte 32, so it comes back as 32.
  std::string expected = AllBytes();
  expected[0] = ' ';
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(AllBytes())), expected);
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(Cp437FromUnicode(Cp437CodePoint(static_cast<unsigned char>(b))), b) << b;
  }
}

TEST(Cp437, NoGlyphIsAControlCharacter) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    char32_t c = Cp437CodePoint(static_cast<unsigned char>(b));
    EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "byte " << b;
    if (b != 0) {
      EXPECT_TRUE(seen.insert(c).second) << "byte " << b << " shares a glyph";
    }
    // The UTF-8 text of the glyph holds no control byte either.
    for (char u : std::string(Cp437Glyph(static_cast<unsigned char>(b)))) {
      unsigned char x = static_cast<unsigned char>(u);
      EXPECT_FALSE(x < 0x20 || x == 0x7F) << "byte " << b;
    }
  }
}

TEST(Cp437, GlyphsAsThePcShowsThem) {
  struct Case {
    int byte;
    const char* glyph;
  } cases[] = {
      {0, " "},   {1, "☺"},  {2, "☻"},  {3, "♥"},  {7, "•"},   {8, "◘"},  {10, "◙"},
      {13, "♪"},  {15, "☼"}, {27, "←"}, {31, "▼"}, {65, "A"},   {127, "⌂"}, {128, "Ç"},
      {129, "ü"}, {130, "é"}, {155, "¢"}, {176, "░"}, {178, "▓"}, {186, "║"}, {187, "╗"},
      {188, "╝"}, {200, "╚"}, {201, "╔"}, {205, "═"}, {225, "ß"}, {254, "■"},
      {255, "\u00A0"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(Cp437Glyph(static_cast<unsigned char>(c.byte)), c.glyph) << c.byte;
  }
}

TEST(Cp437, TypedTextBecomesCp437) {
  struct Case {
    const char* utf8;
    std::string cp437;
  } cases[] = {
      {"Jürgen", "J\x81rgen"},
      {"é", "\x82"},
      {"Zoë ½", "Zo\x89 \xAB"},
      {"日本x", "x"},                 // no byte for these: dropped
      {"a\xFF" "b\xC3", "ab"},        // malformed, and cut off at the end
      {"\xC0\xAF" "c", "c"},          // overlong
      {"\xED\xA0\x80" "d", "d"},      // a surrogate
      {"\xE2\x82" "e", "e"},          // a character broken off early
      {"plain ASCII 1-2", "plain ASCII 1-2"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, DecodeUtf8TellsAnUnfinishedCharacter) {
  char32_t code;
  EXPECT_EQ(DecodeUtf8("\xE2\x95", &code), 0u);
  EXPECT_EQ(DecodeUtf8("\xE2\x95\x94", &code), 3u);
  EXPECT_EQ(code, U'╔');
  EXPECT_EQ(DecodeUtf8("\x9B", &code), 1u);
  EXPECT_EQ(code, kNotUnicode);
}

}  // namespace
}  // namespace zv
