// The who-is-in display, and the clocked-in count that the main screen's
// status line shows.
#pragma once

#include "clocking/time_clock.h"

namespace zv {

// Employees with a name who are clocked in.
int CountClockedIn(const Roster& roster);

// Every named employee, those clocked in in red, for 15 seconds or until a
// key; sets InCount, then brings back the work-order list. A function or
// cursor key that ends the wait stays in PendingKey as the next command
// (the next one in the queue at the clock); any other key, and every key
// typed after the one that ended the wait, is dropped.
void ShowWhoIsIn(Console& console, const ClockConfig& config, Roster& roster,
                 MainScreen& main_screen);

}  // namespace zv
