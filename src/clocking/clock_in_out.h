#pragma once

#include "console/program_state.h"

namespace zv {

// Turns employee n's clock status over, books the hours at clock-out, writes
// the history line and (ClockPrintSwitch "on") the journal line, then shows
// who is in. The caller has blanked row 2.
void ClockInOut(State& state, int employee);

}  // namespace zv
