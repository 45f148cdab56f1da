#pragma once

#include <string>

#include "clocking/time_clock.h"

namespace zv {

// Options, installation checks, the damaged work-order file put aside, the
// settings load, close-out of previous days, history shortening, the journal
// header and option B's backup. Returns when the main screen may start;
// ends the program (ProgramEnd) on a broken installation or a bad option.
void StartUp(Console& console, ClockConfig& config, Roster& roster, MainScreen& main_screen,
             const std::string& command_tail);

// Shows "Error code" and the code, and ends the program.
[[noreturn]] void ShowErrorCode(Console& console, int code);

// After the data files were put back from the backup (maintenance entry
// U): what a start takes from them is taken again, as start-up takes it
// (an unfinished change finished, the settings loaded: names, last
// numbers, password, words, drive, macros), and what a start settles on
// files of an earlier day is settled (the daily reset, clock-ins and work
// orders of earlier days), with the clock status of each employee from the
// files. Nothing the clock held before is written over them afterwards. A
// settings file that is not sound ends the program as at start-up.
void TakeUpRestoredFiles(Console& console, ClockConfig& config, Roster& roster,
                         MainScreen& main_screen);

// Loads the settings file (files/settings.h) into the configuration, the
// roster's names and the employees' last numbers. The caller has checked the
// length; a file that cannot be read ends the program (error code 20).
void LoadClockSettings(Console& console, ClockConfig& config, Roster& roster,
                       MainScreen& main_screen);

}  // namespace zv
