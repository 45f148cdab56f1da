// The office view's password "office.pw": one line, the password's argon2id
// hash as libsodium writes it ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"),
// mode 0600, in the data folder beside the clock's files but never in
// "zvstuff" (the clock's own password has nothing to do with it). No file:
// the office view is not set up and refuses to start.
#pragma once

#include <string>

#include "platform/status.h"

namespace zv {

inline constexpr const char* kOfficePasswordFile = "office.pw";

// The hash of a new password (a fresh random salt each time).
Status HashOfficePassword(const std::string& password, std::string* hash);
// Hashes `password` and writes the file, readable by its owner only.
Status SetOfficePassword(const std::string& folder, const std::string& password);
// The hash the file holds; kNotFound when the office view is not set up.
Status ReadOfficePasswordHash(const std::string& folder, std::string* hash);
// Whether `password` is the one `hash` was made from (in constant time).
bool OfficePasswordMatches(const std::string& hash, const std::string& password);

}  // namespace zv
