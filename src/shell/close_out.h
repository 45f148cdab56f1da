#pragma once

#include "clocking/time_clock.h"

namespace zv {

// Run by start-up in this order: a new day files and resets the daily booked
// time; employees still clocked in from an earlier day are clocked out on
// paper; work orders still open from an earlier day are closed.
void DailyReset(Console& console);
void SettleMissedClockOuts(Console& console, const ClockConfig& config, Roster& roster);
void CloseOvernightWorkOrders(Console& console, const ClockConfig& config, MainScreen& main_screen);

}  // namespace zv
