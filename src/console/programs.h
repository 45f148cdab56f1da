// Other programs, started from a screen and waited for.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace zv {

struct Console;

// Runs another program and waits for it ("logo", "noon", "ZVb.exe"). When
// there is none, says "Bad command or file name" on the screen, as the
// command interpreter did. True when the program ran. FolderLock::kLend
// lets it work under the clock's lock on the data folder.
bool RunCommand(Console& console, const std::string& program,
                const std::vector<std::string>& args = {}, FolderLock lock = FolderLock::kKeep);

}  // namespace zv
