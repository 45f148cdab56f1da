// `ZVb.exe set --office-password`: the office view's password, typed (or
// piped) in, hashed into "office.pw" (files/office_password.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/status.h"

namespace zv {

// True when `args` (after "set") ask for the office password.
bool AsksForOfficePassword(const std::vector<std::string>& args);

// Sets the office password of `folder` from what `read` gives. The exit
// status: 0 set, 1 failed, 2 a bad command line (a password on it is refused
// without being used). `message` says what happened.
int RunSetOfficePassword(const std::string& folder, const std::vector<std::string>& args,
                         const std::function<Status(std::string*)>& read, std::string* message);

}  // namespace zv
