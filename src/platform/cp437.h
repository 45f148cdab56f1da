// Code page 437, the PC character set in which all texts are stored.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zv {

// The Unicode glyph of a byte as the PC shows it (0 blank, 15 "☼", 27 "←",
// 178 "▓", 205 "═", ...), as UTF-8. Never a control character.
const char* Cp437Glyph(unsigned char byte);

// The same glyph as a code point (0 gives a blank, 255 the no-break space).
char32_t Cp437CodePoint(unsigned char byte);

// What the terminal is sent for a screen cell holding `byte`: the glyph, but
// a plain blank for 0 and 255 (both blanks on the PC), which every terminal
// draws alike.
char32_t CellCodePoint(unsigned char byte);

// The code page 437 byte of a Unicode character; -1 when it has none. ASCII
// 32-126 map to themselves.
int Cp437FromUnicode(char32_t c);

// A UTF-8 text (a typed name, a command-line argument) in code page 437;
// characters without a byte, and malformed bytes, are dropped.
std::string Utf8ToCp437(std::string_view utf8);

// Bytes of code page 437 as UTF-8 glyphs.
std::string Cp437ToUtf8(std::string_view text);

// One UTF-8 character at the start of `text`. Returns the number of bytes it
// takes and sets `*code`; returns 0 when `text` is the beginning of a
// character whose remaining bytes have not arrived. A malformed byte counts
// as one byte with `*code` set to kNotUnicode.
inline constexpr char32_t kNotUnicode = 0xFFFFFFFF;
size_t DecodeUtf8(std::string_view text, char32_t* code);

}  // namespace zv
