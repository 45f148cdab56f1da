#pragma once

#include <string>

#include "console/program_state.h"

namespace zv {

// The 60-second comment entry on row 3 for work order `position`; ends with
// the comment saved or the work order reopened, journalled either way.
// False when the record or its journal entry could not be written; the
// failure is then shown on row 3.
bool EditComment(State& state, int position, const std::string& starting_comment);

}  // namespace zv
