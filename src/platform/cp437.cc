// The table follows the PC's own character generator: the control codes
// 1-31 and 127 have pictures there, and those are what the screen shows.
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zv {

namespace {

// Translates between single bytes of the PC character set and Unicode, in both directions, from
// one table indexed by byte. Two further tables are computed from it at compile time: ready-made
// UTF-8 strings for output, and a list sorted by code point that is binary-searched for the way
// back. Whole-string conversion to UTF-8 joins the ready-made strings; the other way decodes one
// character at a time and looks each one up. All tables are constant, so no call depends on an
// earlier one.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0-7
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8-15
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16-23
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24-31
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 32-39
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 40-47
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 48-55
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 56-63
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 64-71
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 72-79
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 80-87
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 88-95
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 96-103
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 104-111
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 112-119
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 120-127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128-135
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136-143
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144-151
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152-159
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160-167
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168-175
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176-183
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184-191
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192-199
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200-207
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208-215
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216-223
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224-231
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232-239
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240-247
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248-255
};

// Writes no terminator and has no four-byte form: every table entry is below 0x10000, so three
// bytes suffice. 0x2554 becomes E2 95 94.
constexpr void EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
  } else if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
  }
}

struct GlyphTexts {
  // Zero-filled, with room for three bytes and a NUL, so each row ends as a C string without
  // EncodeUtf8 terminating it.
  char text[256][4] = {};
  constexpr GlyphTexts() {
    for (int b = 0; b < 256; ++b) EncodeUtf8(kGlyphs[b], text[b]);
  }
};
constexpr GlyphTexts kGlyphTexts;

// (code point, byte) sorted by code point, for the way back. Byte 0 is left
// out: its blank belongs to byte 32.
struct ReverseTable {
  std::array<std::pair<char32_t, unsigned char>, 255> entries{};
  constexpr ReverseTable() {
    for (int b = 1; b < 256; ++b) {
      entries[b - 1] = {kGlyphs[b], static_cast<unsigned char>(b)};
    }
    // Pairs compare by code point first, which is the order the binary search in Cp437FromUnicode
    // relies on.
    std::sort(entries.begin(), entries.end());
  }
};
constexpr ReverseTable kReverse;

}  // namespace

const char* Cp437Glyph(unsigned char byte) { return kGlyphTexts.text[byte]; }

char32_t Cp437CodePoint(unsigned char byte) { return kGlyphs[byte]; }

char32_t CellCodePoint(unsigned char byte) {
  return byte == 0 || byte == 255 ? U' ' : Cp437CodePoint(byte);
}

int Cp437FromUnicode(char32_t c) {
  // 127 is left out because its picture is 0x2302; U+007F and the control codes below 32 go on to
  // the search, match nothing and give -1.
  if (c >= 32 && c < 127) return static_cast<int>(c);
  // No entry has byte 0, so this key sorts just before the entry with the same code point and the
  // search lands on it.
  auto it = std::lower_bound(kReverse.entries.begin(), kReverse.entries.end(),
                             std::pair<char32_t, unsigned char>{c, 0});
  if (it == kReverse.entries.end() || it->first != c) return -1;
  return it->second;
}

size_t DecodeUtf8(std::string_view text, char32_t* code) {
  *code = kNotUnicode;
  if (text.empty()) return 0;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  size_t length;
  char32_t value;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  // C0 and C1 could only begin overlong forms of ASCII, so they fall to the last branch, as do
  // stray continuation bytes and F5-FF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    // Below 90 the value would fit in three bytes; after F4, anything above 8F would pass
    // 0x10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  for (size_t i = 1; i < length; ++i) {
    // Checked byte by byte, so a wrong byte already present is reported as malformed before
    // missing ones count as unfinished.
    if (i >= text.size()) return 0;
    unsigned char b = byte(i);
    // Only the lead is given up, so the caller retries from the next byte: in E2 82 65, E2 and 82
    // are dropped one by one and the "e" survives.
    if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return 1;
    value = (value << 6) | (b & 0x3F);
  }
  *code = value;
  return length;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t code;
    size_t used = DecodeUtf8(utf8, &code);
    // Without this the loop would never end, since nothing would be removed from the text.
    if (used == 0) break;  // cut off at the end
    utf8.remove_prefix(used);
    if (code == kNotUnicode) continue;
    // Control codes pass through unchanged here; Cp437FromUnicode would return -1 for them and a
    // line feed would be lost.
    if (code < 0x80) {
      out += static_cast<char>(code);
      continue;
    }
    int b = Cp437FromUnicode(code);
    if (b >= 0) out += static_cast<char>(b);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  // Byte 0 adds a blank, so converting back yields 32 in its place.
  for (char c : text) out += Cp437Glyph(static_cast<unsigned char>(c));
  return out;
}

}  // namespace zv
