#pragma once

#include <string>

#include "clocking/time_clock.h"

namespace zv {

// The whole run: screen set-up, start-up, who is in, main loop. Ends by
// throwing ProgramEnd.
void ProgramMain(TimeClock& clock, const std::string& command_tail);

// The main clock screen; never returns.
void MainLoop(TimeClock& clock);

void HalfHourTick(Console& console, const ClockConfig& config, MainScreen& main_screen);
void RunDosShell(Console& console, const ClockConfig& config, MainScreen& main_screen);

// Writes every employee's LastEntry into EmpLastOrder (half-hour tick, exit);
// false when that failed (the failure is then on the message line).
bool SaveLastOrders(Console& console, const ClockConfig& config, MainScreen& main_screen);

// Settles the last change of the store (files/store.h): after each command
// of the main screen, once its screen is on the terminal and before the
// clock waits for the next key, and at the exit.
void SettleLastChange(Console& console);

}  // namespace zv
