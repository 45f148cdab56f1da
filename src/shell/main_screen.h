#pragma once

#include <string>

#include "console/program_state.h"

namespace zv {

// The whole run: screen set-up, start-up, who is in, main loop. Ends by
// throwing ProgramEnd.
void ProgramMain(State& state, const std::string& command_tail);

// The main clock screen; never returns.
void MainLoop(State& state);

void HalfHourTick(State& state);
void RunDosShell(State& state);

// Writes every employee's LastEntry into EmpLastOrder (half-hour tick, exit);
// false when that failed (the failure is then on the message line).
bool SaveLastOrders(State& state);

// Settles the last change of the store (files/store.h): after each command
// of the main screen, once its screen is on the terminal and before the
// clock waits for the next key, and at the exit.
void SettleLastChange(State& state);

}  // namespace zv
