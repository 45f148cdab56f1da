#pragma once

#include "console/program_state.h"

namespace zv {

// Run by start-up in this order: a new day files and resets the daily booked
// time; employees still clocked in from an earlier day are clocked out on
// paper; work orders still open from an earlier day are closed.
void DailyReset(State& state);
void SettleMissedClockOuts(State& state);
void CloseOvernightWorkOrders(State& state);

}  // namespace zv
