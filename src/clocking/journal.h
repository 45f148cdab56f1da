#pragma once

#include "console/program_state.h"

namespace zv {

// After every write of work order `position`: derives its status colour,
// prints the journal line when JournalSwitch is "on", appends the record to
// the history file, and refreshes WorkOrderCount and ListPosition (the list
// starts again from its first page). The work-order file must be closed.
// False when the colour or the history entry could not be written; the
// failure is then shown on row 3, so that the caller claims nothing.
bool JournalWorkOrder(State& state, int position);

}  // namespace zv
