#pragma once

#include "console/program_state.h"

namespace zv {

// Maintenance entry N: the 33 slots with their keys and names; the owner
// picks a slot by its key ("1"-"7", "A"-"Z") and types its new name (at most
// 9 characters; spaces empty the slot). The name is written to the slot's
// EmpName record, then held in memory. Any other key returns.
void EmployeeNames(State& state);

}  // namespace zv
