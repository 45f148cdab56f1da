// What "ZVb.exe h" shows: the time clock's options and how to start, leave
// and set up the programs, and every command of ZVb.exe. A bad option of the
// time clock shows it too.
#pragma once

#include <string>

namespace zv {

std::string HelpText();

// "h" as the time clock passes it, and the usual spellings of a request for
// help.
bool IsHelpArgument(const std::string& arg);

extern const char kUsage[];

}  // namespace zv
