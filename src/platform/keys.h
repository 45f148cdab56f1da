// The names of the keys, as the program receives them (platform/key.h): a
// typed character, or code 0 and the PC scan code of an extended key. These
// names are the one vocabulary of keys above the platform; no other code
// spells a scan code.
#pragma once

#include "platform/key.h"

namespace zv::keys {

inline constexpr Key kNone{};
inline constexpr Key kEnter{'\r'};
inline constexpr Key kEsc{'\x1b'};
inline constexpr Key kTab{'\t'};
inline constexpr Key kBackspace{'\b'};

namespace internal {
// F1 ... F10 have scan codes in a row, F11 and F12 in another.
constexpr Key FunctionKey(int n, int scan_of_f1, int scan_of_f11) {
  if (n >= 1 && n <= 10) return Key::Extended(scan_of_f1 + n - 1);
  if (n == 11 || n == 12) return Key::Extended(scan_of_f11 + n - 11);
  return kNone;
}
}  // namespace internal

// F1 ... F12, also with Shift, Ctrl or Alt; no key for a number without one.
constexpr Key F(int n) { return internal::FunctionKey(n, 59, 133); }
constexpr Key ShiftF(int n) { return internal::FunctionKey(n, 84, 135); }
constexpr Key CtrlF(int n) { return internal::FunctionKey(n, 94, 137); }
constexpr Key AltF(int n) { return internal::FunctionKey(n, 104, 139); }

inline constexpr Key kHome = Key::Extended(71);
inline constexpr Key kUp = Key::Extended(72);
inline constexpr Key kPgUp = Key::Extended(73);
inline constexpr Key kLeft = Key::Extended(75);
inline constexpr Key kRight = Key::Extended(77);
inline constexpr Key kEnd = Key::Extended(79);
inline constexpr Key kDown = Key::Extended(80);
inline constexpr Key kPgDn = Key::Extended(81);
inline constexpr Key kIns = Key::Extended(82);
inline constexpr Key kDel = Key::Extended(83);
inline constexpr Key kShiftTab = Key::Extended(15);
inline constexpr Key kCtrlLeft = Key::Extended(115);
inline constexpr Key kCtrlRight = Key::Extended(116);
inline constexpr Key kCtrlPgUp = Key::Extended(132);
inline constexpr Key kCtrlPgDn = Key::Extended(118);

// Alt and a letter A ... Z (either case); no key for any other character.
constexpr Key Alt(char letter) {
  // Scan codes of the letters A ... Z, in the order of the keyboard's rows.
  constexpr unsigned char kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                             36, 37, 38, 50, 49, 24, 25, 16, 19,
                                             31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return kNone;
  return Key::Extended(kLetterScan[letter - 'A']);
}
inline constexpr Key kAltX = Alt('X');

// 1 ... 12 for the plain function keys F1 ... F12, 0 for any other key.
constexpr int FunctionKeyNumber(Key key) {
  for (int n = 1; n <= 12; ++n) {
    if (key == F(n)) return n;
  }
  return 0;
}

}  // namespace zv::keys
