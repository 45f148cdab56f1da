// ORDSCAN, the companion utility that shortens the work-order file. After
// the maintenance password it shows the work orders one at a time and asks
// for each whether to save, ship or wipe it out; what is kept goes, in the
// order of the file, into "temp-w-o", and only a "y" at the end replaces
// "WORKORDE.rs" with it. It needs a Console and nothing of the time clock,
// and shares nothing with it at run time but the data files.
#pragma once

#include <string_view>

#include "console/console.h"

namespace zv {

// The new work-order file while ORDSCAN runs; it stays on the disc.
inline constexpr const char* kOrdscanFile = "temp-w-o";

// Exit statuses.
inline constexpr int kOrdscanDone = 0;          // ran its course, whatever the owner chose
inline constexpr int kOrdscanRefused = 1;       // password wrong or not typed, settings unusable
inline constexpr int kOrdscanFailed = 2;        // a file damaged, unreadable or not written
inline constexpr int kOrdscanClockRunning = 3;  // another program holds the folder (main)

// The whole run, from the help text to its last line. `tail` is the command
// tail: an optional starting work-order number. The screen is left as the
// owner is to read it at the prompt. A termination request from a wait is
// passed on; the work-order file is then as it was.
int OrdscanMain(Console& console, std::string_view tail);

}  // namespace zv
