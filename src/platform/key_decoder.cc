#include "platform/key_decoder.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/key.h"

namespace zv {

namespace {

constexpr char kEsc = '\x1b';

// Modifier bits as xterm numbers them in "CSI 1 ; m X" (m - 1).
enum Mod { kPlain = 0, kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8 };

// The PC scan codes of each extended key, plain and with a modifier; 0 where
// the PC has none. Ctrl+Home and Ctrl+End give Ctrl+PgUp and Ctrl+PgDn, since
// some terminals keep Ctrl+PgUp and Ctrl+PgDn for switching tabs.
struct PcKey {
  int plain, shift, ctrl, alt;
};
enum KeyId {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel, kBackTab,
};
constexpr PcKey kPcKeys[] = {
    {59, 84, 94, 104},   {60, 85, 95, 105},   {61, 86, 96, 106},   {62, 87, 97, 107},
    {63, 88, 98, 108},   {64, 89, 99, 109},   {65, 90, 100, 110},  {66, 91, 101, 111},
    {67, 92, 102, 112},  {68, 93, 103, 113},  {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 132, 151},  {72, 72, 141, 152},  {73, 73, 132, 153},  {75, 75, 115, 155},
    {77, 77, 116, 157},  {79, 79, 118, 159},  {80, 80, 145, 160},  {81, 81, 118, 161},
    {82, 82, 146, 162},  {83, 83, 147, 163},  {15, 15, 148, 165},
};

// Every unmodified sequence of the terminals we know, and the fixed
// modified forms of rxvt. xterm's "CSI 1 ; m X", "CSI n ; m ~" and "SS3 m X"
// and rxvt's "CSI n ^ / $ / @" are brought back to these before the look-up.
struct Sequence {
  const char* bytes;
  KeyId key;
  int mod;
};
constexpr Sequence kSequences[] = {
    // Cursor keys: normal and application mode.
    {"\x1b[A", kUp, kPlain}, {"\x1b[B", kDown, kPlain}, {"\x1b[C", kRight, kPlain},
    {"\x1b[D", kLeft, kPlain}, {"\x1b[H", kHome, kPlain}, {"\x1b[F", kEnd, kPlain},
    {"\x1bOA", kUp, kPlain}, {"\x1bOB", kDown, kPlain}, {"\x1bOC", kRight, kPlain},
    {"\x1bOD", kLeft, kPlain}, {"\x1bOH", kHome, kPlain}, {"\x1bOF", kEnd, kPlain},
    // The editing block: VT220 style (Linux console, tmux, rxvt, xterm).
    {"\x1b[1~", kHome, kPlain}, {"\x1b[2~", kIns, kPlain}, {"\x1b[3~", kDel, kPlain},
    {"\x1b[4~", kEnd, kPlain}, {"\x1b[5~", kPgUp, kPlain}, {"\x1b[6~", kPgDn, kPlain},
    {"\x1b[7~", kHome, kPlain}, {"\x1b[8~", kEnd, kPlain},
    // F1-F4: xterm and tmux, the xterm modified form's base, rxvt.
    {"\x1bOP", kF1, kPlain}, {"\x1bOQ", kF2, kPlain}, {"\x1bOR", kF3, kPlain},
    {"\x1bOS", kF4, kPlain}, {"\x1b[P", kF1, kPlain}, {"\x1b[Q", kF2, kPlain},
    {"\x1b[R", kF3, kPlain}, {"\x1b[S", kF4, kPlain}, {"\x1b[11~", kF1, kPlain},
    {"\x1b[12~", kF2, kPlain}, {"\x1b[13~", kF3, kPlain}, {"\x1b[14~", kF4, kPlain},
    // Linux console F1-F5.
    {"\x1b[[A", kF1, kPlain}, {"\x1b[[B", kF2, kPlain}, {"\x1b[[C", kF3, kPlain},
    {"\x1b[[D", kF4, kPlain}, {"\x1b[[E", kF5, kPlain},
    {"\x1b[15~", kF5, kPlain}, {"\x1b[17~", kF6, kPlain}, {"\x1b[18~", kF7, kPlain},
    {"\x1b[19~", kF8, kPlain}, {"\x1b[20~", kF9, kPlain}, {"\x1b[21~", kF10, kPlain},
    {"\x1b[23~", kF11, kPlain}, {"\x1b[24~", kF12, kPlain},
    // Shift+F3 ... Shift+F10 of the Linux console and rxvt (their Shift+F1
    // and Shift+F2 are F11 and F12).
    {"\x1b[25~", kF3, kShift}, {"\x1b[26~", kF4, kShift}, {"\x1b[28~", kF5, kShift},
    {"\x1b[29~", kF6, kShift}, {"\x1b[31~", kF7, kShift}, {"\x1b[32~", kF8, kShift},
    {"\x1b[33~", kF9, kShift}, {"\x1b[34~", kF10, kShift},
    // rxvt's shifted and controlled arrows.
    {"\x1b[a", kUp, kShift}, {"\x1b[b", kDown, kShift}, {"\x1b[c", kRight, kShift},
    {"\x1b[d", kLeft, kShift}, {"\x1bOa", kUp, kCtrl}, {"\x1bOb", kDown, kCtrl},
    {"\x1bOc", kRight, kCtrl}, {"\x1bOd", kLeft, kCtrl},
    {"\x1b[Z", kBackTab, kPlain},
};

// Alt and a character: the scan code of that key, 0 when none.
int AltScan(unsigned char c) {
  static constexpr const char* kRows[] = {"qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static constexpr int kFirstScan[] = {16, 30, 43};
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r) {
    const char* p = c == 0 ? nullptr : std::strchr(kRows[r], c);
    if (p != nullptr) return kFirstScan[r] + static_cast<int>(p - kRows[r]);
  }
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  switch (c) {
    case '0': return 129;
    case '-': return 130;
    case '=': return 131;
    case 127: case 8: return 14;   // Alt+Backspace
    case 13: case 10: return 28;   // Alt+Enter
    case 9: return 165;            // Alt+Tab
    default: return 0;
  }
}

Key ScanKey(KeyId key, int mod) {
  const PcKey& k = kPcKeys[key];
  int scan = (mod & kCtrl) ? k.ctrl : (mod & (kAlt | kMeta)) ? k.alt : (mod & kShift) ? k.shift : k.plain;
  return scan == 0 ? Key() : Key::Extended(scan);
}

// The key of a complete escape sequence, with the modifiers xterm and rxvt
// put into it taken out first; no key when it is not a key we know.
Key KeyOfSequence(std::string_view seq, int extra_mod) {
  std::string base(seq);
  int mod = extra_mod;
  char final = base.back();
  std::string params = base.substr(2, base.size() - 3);
  auto modifier_value = [](std::string_view text) {
    int m = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return 0;
      m = m * 10 + (c - '0');
      if (m > 255) return 0;
    }
    return m > 1 ? m - 1 : 0;
  };
  if (base[1] == '[') {
    size_t semi = params.find(';');
    if (final == '^' || final == '$' || final == '@') {  // rxvt: CSI n ^
      mod |= final == '$' ? kShift : kCtrl;
      base = "\x1b[" + params + "~";
    } else if (semi != std::string::npos) {  // xterm: CSI 1 ; m X, CSI n ; m ~
      mod |= modifier_value(std::string_view(params).substr(semi + 1));
      std::string number = params.substr(0, semi);
      base = (final == '~') ? "\x1b[" + number + "~"
             : (number == "1" || number.empty()) ? std::string("\x1b[") + final
                                                 : std::string();
    }
  } else if (!params.empty()) {  // old xterm: SS3 m X
    mod |= modifier_value(params);
    base = std::string("\x1bO") + final;
  }
  for (const Sequence& s : kSequences) {
    if (base == s.bytes) return ScanKey(s.key, mod | s.mod);
  }
  return Key();
}

bool IsParameterByte(unsigned char c) { return (c >= '0' && c <= '9') || (c >= ':' && c <= '?'); }

// The outcome of reading one key at the front of the held bytes.
struct Step {
  size_t used = 0;     // 0: the bytes so far may start a longer sequence
  Key key;             // none: the bytes are dropped
};

Step ReadEscape(std::string_view s, bool expired);

Step ReadSequence(std::string_view s, bool expired, int extra_mod) {
  // s starts with ESC and "[" or "O".
  bool csi = s[1] == '[';
  size_t i = 2;
  if (csi && s.size() > 2 && s[2] == '[') {  // Linux console: ESC [ [ A
    if (s.size() < 4) return expired ? Step{s.size(), Key()} : Step{};
    return {4, KeyOfSequence(s.substr(0, 4), extra_mod)};
  }
  while (i < s.size() && (csi ? IsParameterByte(s[i]) : (s[i] >= '0' && s[i] <= '9'))) ++i;
  if (i >= s.size()) {
    if (!expired) return {};
    // ESC [ or ESC O alone: Alt and that key. A longer broken-off sequence
    // means nothing.
    if (s.size() == 2 && extra_mod == kPlain) {
      int scan = AltScan(static_cast<unsigned char>(s[1]));
      return {2, scan ? Key::Extended(scan) : Key()};
    }
    return {s.size(), Key()};
  }
  unsigned char final = static_cast<unsigned char>(s[i]);
  if (final < 0x20 || final > 0x7E) return {i, Key()};  // broken: drop what came so far
  if (i > 24) return {i + 1, Key()};                    // no key is that long
  return {i + 1, KeyOfSequence(s.substr(0, i + 1), extra_mod)};
}

Step ReadEscape(std::string_view s, bool expired) {
  if (s.size() == 1) return expired ? Step{1, Key(kEsc)} : Step{};
  unsigned char next = static_cast<unsigned char>(s[1]);
  if (next == '[' || next == 'O') return ReadSequence(s, expired, kPlain);
  if (next == kEsc) {
    // ESC ESC [ A is Alt+Up where Alt sends an Esc first; anything else is
    // the Esc key, and the second Esc starts again.
    std::string_view rest = s.substr(1);
    if (rest.size() >= 2 && (rest[1] == '[' || rest[1] == 'O')) {
      Step inner = ReadSequence(rest, expired, kAlt);
      if (inner.used == 0) return {};
      return {inner.used + 1, inner.key};
    }
    if (rest.size() == 1 && !expired) return {};
    return {1, Key(kEsc)};
  }
  if (next >= 0x80) return {1, Key(kEsc)};  // Esc, then a typed character
  int scan = AltScan(next);
  return {2, scan ? Key::Extended(scan) : Key()};
}

Step ReadOne(std::string_view s, bool expired) {
  unsigned char b = static_cast<unsigned char>(s[0]);
  if (b == kEsc) return ReadEscape(s, expired);
  if (b >= 0x80) {
    char32_t code;
    size_t used = DecodeUtf8(s, &code);
    if (used == 0) return expired ? Step{s.size(), Key()} : Step{};
    int cp = code == kNotUnicode ? -1 : Cp437FromUnicode(code);
    // Only the PC's letters and signs above 127: a picture of a control
    // code ("←" is byte 27) must not pass for Esc or Enter.
    if (cp < 128) return {used, Key()};
    return {used, Key(static_cast<char>(cp))};
  }
  switch (b) {
    case 127: case 8: return {1, Key('\b')};
    case 10: case 13: return {1, Key('\r')};
    case 0: return {1, Key::Extended(3)};  // Ctrl+Space, the PC's Ctrl+@
    default: return {1, Key(static_cast<char>(b))};
  }
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes) {
  held_.append(bytes);
  Decode(false);
}

void KeyDecoder::Expire() { Decode(true); }

void KeyDecoder::Decode(bool expired) {
  // Only an unfinished sequence stays held, and never longer than
  // kMaxHeldBytes, so each byte is looked at a bounded number of times.
  std::string_view bytes(held_);
  size_t pos = 0;
  while (pos < bytes.size()) {
    if (dropping_) {
      unsigned char c = static_cast<unsigned char>(bytes[pos]);
      if (c >= 0x20 && c <= 0x3F) {  // parameters and intermediates
        ++pos;
        continue;
      }
      dropping_ = false;
      if (c >= 0x40 && c <= 0x7E) ++pos;  // its final byte
      continue;
    }
    Step step = ReadOne(bytes.substr(pos), expired);
    if (step.used == 0) break;
    pos += step.used;
    if (!step.key.none()) Add(step.key);
  }
  held_.erase(0, pos);
  if (held_.size() > kMaxHeldBytes) {
    held_.clear();
    dropping_ = true;
  }
  if (expired) dropping_ = false;  // nothing came for a while: it is over
}

void KeyDecoder::Add(Key key) {
  if (keys_.size() < kMaxKeys) keys_.push_back(key);
}

bool KeyDecoder::Next(Key* key) {
  if (keys_.empty()) return false;
  *key = keys_.front();
  keys_.pop_front();
  return true;
}

}  // namespace zv
