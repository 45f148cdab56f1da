#pragma once

#include <string>

#include "console/program_state.h"

namespace zv {

// Options, installation checks, the damaged work-order file put aside, the
// settings load, close-out of previous days, history shortening, the journal
// header and option B's backup. Returns when the main screen may start;
// ends the program (ProgramEnd) on a broken installation or a bad option.
void StartUp(State& state, const std::string& command_tail);

// Shows "Error code" and the code, and ends the program.
[[noreturn]] void ShowErrorCode(State& state, int code);

// Loads the settings file into `state` (configuration and employee tables,
// with their defaults). The caller has checked the length.
void LoadSettings(State& state);

}  // namespace zv
