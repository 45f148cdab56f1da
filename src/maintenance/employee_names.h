#pragma once

#include "clocking/time_clock.h"

namespace zv {

// Maintenance entry N: the 33 slots with their keys and names; the owner
// picks a slot by its key ("1"-"7", "A"-"Z") and types its new name (at most
// 9 characters; spaces empty the slot). The name is written to the slot's
// EmpName record, then held in memory. Any other key returns (true). False
// when the question or the name was left alone until it gave up
// (kOwnerIdleSeconds without a key): the name being typed is not stored,
// and the menu goes back to the clock at once.
bool EmployeeNames(Console& console, const ClockConfig& config, Roster& roster);

}  // namespace zv
