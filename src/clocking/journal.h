#pragma once

#include <string>

#include "clocking/time_clock.h"
#include "files/store.h"
#include "files/work_order_file.h"

namespace zv {

// After every change of a work order that the store has carried out (the
// record written, its history entry filed): prints the journal line when
// JournalSwitch is "on", and refreshes WorkOrderCount and ListPosition, so
// that the list starts again from its first page. `orders`: the file that
// holds the work orders as the change left them (WorkOrderFile).
void JournalWorkOrder(Console& console, const ClockConfig& config, MainScreen& main_screen,
                      const WorkOrder& order, const char* orders = kWorkOrderFile);

// Commits `event` through the store; true when it is done. A failure is
// shown on row 3 as `what`, and nothing has changed. With `orders`, a new
// work order's rename may be left for the settle (Store::Commit with
// `pending`): `*orders` then names the file that holds the work orders
// until then, else the work-order file.
bool CommitEvent(Console& console, const Event& event, const std::string& what,
                 const char** orders = nullptr);

}  // namespace zv
