// The keys as the program receives them: one character, or code 0 and the
// PC scan code of an extended key. These names are the one vocabulary of
// keys above the platform; no other code spells a scan code.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace zv::keys {

inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kTab = "\t";
inline const std::string kBackspace = "\b";

// F1 ... F12, also with Shift, Ctrl or Alt; "" for a number without a key.
inline std::string F(int n) {
  if (n >= 1 && n <= 10) return ExtendedKey(58 + n);
  if (n == 11 || n == 12) return ExtendedKey(122 + n);
  return "";
}
inline std::string ShiftF(int n) {
  if (n >= 1 && n <= 10) return ExtendedKey(83 + n);
  if (n == 11 || n == 12) return ExtendedKey(124 + n);
  return "";
}
inline std::string CtrlF(int n) {
  if (n >= 1 && n <= 10) return ExtendedKey(93 + n);
  if (n == 11 || n == 12) return ExtendedKey(126 + n);
  return "";
}
inline std::string AltF(int n) {
  if (n >= 1 && n <= 10) return ExtendedKey(103 + n);
  if (n == 11 || n == 12) return ExtendedKey(128 + n);
  return "";
}

inline const std::string kHome = ExtendedKey(71);
inline const std::string kUp = ExtendedKey(72);
inline const std::string kPgUp = ExtendedKey(73);
inline const std::string kLeft = ExtendedKey(75);
inline const std::string kRight = ExtendedKey(77);
inline const std::string kEnd = ExtendedKey(79);
inline const std::string kDown = ExtendedKey(80);
inline const std::string kPgDn = ExtendedKey(81);
inline const std::string kIns = ExtendedKey(82);
inline const std::string kDel = ExtendedKey(83);
inline const std::string kShiftTab = ExtendedKey(15);
inline const std::string kCtrlLeft = ExtendedKey(115);
inline const std::string kCtrlRight = ExtendedKey(116);
inline const std::string kCtrlPgUp = ExtendedKey(132);
inline const std::string kCtrlPgDn = ExtendedKey(118);

// Alt and a letter A ... Z (either case); "" for any other character.
inline std::string Alt(char letter) {
  // Scan codes of the letters A ... Z, in the order of the keyboard's rows.
  static constexpr unsigned char kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                    36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                    31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return "";
  return ExtendedKey(kLetterScan[letter - 'A']);
}
inline const std::string kAltX = Alt('X');

inline bool IsExtended(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }

// Scan code of an extended key, 0 for an ordinary one.
inline int Scan(std::string_view key) {
  return IsExtended(key) ? static_cast<unsigned char>(key[1]) : 0;
}

// 1 ... 12 for the plain function keys F1 ... F12, 0 for any other key.
inline int FunctionKeyNumber(std::string_view key) {
  for (int n = 1; n <= 12; ++n) {
    if (key == F(n)) return n;
  }
  return 0;
}

// The place of a key in one order of all keys: the ordinary ones by their
// character code, then the extended ones by scan code; -1 for no key. A
// range of keys (F1 to F7) is the keys between two places.
inline int Order(std::string_view key) {
  if (key.size() == 1) return static_cast<unsigned char>(key[0]);
  if (IsExtended(key)) return 256 + Scan(key);
  return -1;
}

}  // namespace zv::keys
