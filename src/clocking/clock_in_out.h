#pragma once

#include "clocking/time_clock.h"

namespace zv {

// Turns employee n's clock status over, books the hours at clock-out, writes
// the history line and (ClockPrintSwitch "on") the journal line, then shows
// who is in. The caller has blanked row 2.
void ClockInOut(Console& console, const ClockConfig& config, Roster& roster,
                MainScreen& main_screen, int employee);

}  // namespace zv
