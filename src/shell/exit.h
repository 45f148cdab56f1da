#pragma once

#include "console/program_state.h"

namespace zv {

// The orderly way out: offers a backup, saves the last work-order numbers,
// says goodbye and ends the program (ProgramEnd). With `ask` false (a
// termination signal) the backup question is skipped.
[[noreturn]] void ExitProgram(State& state, bool ask = true);

}  // namespace zv
