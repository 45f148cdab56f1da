// The keys as the program receives them: one character, or code 0 and the
// PC scan code of an extended key.
#pragma once

#include <string>

#include "platform/platform.h"

namespace zv::keys {

inline const std::string kEnter = "\r";
inline const std::string kEsc = "\x1b";
inline const std::string kTab = "\t";
inline const std::string kBackspace = "\b";

inline std::string F(int n) { return ExtendedKey(58 + n); }  // F1..F10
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
inline const std::string kCtrlPgUp = ExtendedKey(132);
inline const std::string kCtrlPgDn = ExtendedKey(118);
inline const std::string kAltX = ExtendedKey(45);

// Scan code of an extended key, 0 for an ordinary one.
inline int Scan(const std::string& key) {
  return key.size() == 2 && key[0] == '\0' ? static_cast<unsigned char>(key[1]) : 0;
}

}  // namespace zv::keys
