// "ZVb.exe init": the arguments that create a new installation's settings
// file, and the run that creates it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace zv {

struct InitOptions {
  std::string password;              // 1-9 of 0-9 and A-Z, in capitals
  std::string site;                  // code page 437, at most 35 characters
  std::map<int, std::string> names;  // slot 1-33 -> code page 437, 1-9 characters
};

// The arguments after "init": --password PW, --site TEXT, --name SLOT=NAME
// (repeatable). False, with the reason in `error`, when they do not fit.
bool ParseInitArguments(const std::vector<std::string>& args, InitOptions* options,
                        std::string* error);

// Parses and creates the settings file in `files`. Returns the exit code:
// 0 created, 1 not created (the file exists, or the write failed), 2 bad
// arguments. `message` gets what to tell the user.
int RunInit(FileSystem& files, const std::vector<std::string>& args, std::string* message);

}  // namespace zv
