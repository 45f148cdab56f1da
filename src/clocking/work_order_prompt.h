#pragma once

#include "clocking/time_clock.h"
#include "files/work_order_file.h"

namespace zv {

// The employee's dialogue after choosing their slot: open a new work order,
// close their own open one, take up a closed one, take over another's closed
// one, or (Home) clock in or out.
void WorkOrderPrompt(Console& console, const ClockConfig& config, Roster& roster,
                     MainScreen& main_screen, int employee);

// The one-line view of record `position` on row 3; `shown`, when given, gets
// the record. False when it could not be read (the failure is then on row 3).
// `orders`: the file that holds the work orders (WorkOrderFile).
bool ShowWorkOrderHeader(Console& console, const ClockConfig& config, int position,
                         WorkOrder* shown = nullptr, const char* orders = kWorkOrderFile);

}  // namespace zv
