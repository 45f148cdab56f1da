#pragma once

#include "console/program_state.h"

namespace zv {

// The employee's dialogue after choosing their slot: open a new work order,
// close their own open one, take up a closed one, take over another's closed
// one, or (Home) clock in or out.
void WorkOrderPrompt(State& state, int employee);

// The one-line view of record `position` on row 3.
void ShowWorkOrderHeader(State& state, int position);

}  // namespace zv
