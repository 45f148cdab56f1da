#pragma once

#include "clocking/time_clock.h"

namespace zv {

// The orderly way out: offers a backup, saves the last work-order numbers,
// says goodbye and ends the program (ProgramEnd). With `ask` false (a
// termination signal) the backup question is skipped.
[[noreturn]] void ExitProgram(Console& console, const ClockConfig& config, MainScreen& main_screen,
                              bool ask = true);

}  // namespace zv
