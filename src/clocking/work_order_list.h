#pragma once

#include <string>

#include "clocking/time_clock.h"
#include "files/work_order_file.h"

namespace zv {

// Rows 4-23 of the main screen: the open (ListMode kOpenOnly) or all work orders,
// 15 a page from ListPosition down, each in its status colour. CommandCode is
// the paging command: -1 page up, -2 page down, -3 first page, -4 last page.
void ShowWorkOrderList(Console& console, const ClockConfig& config, MainScreen& main_screen);

// A change the work-order dialogue made, through the store, to the record
// at `position`: put in there (`inserted`, the records from there on one
// place up) or written in place; `record` as the file now holds it (read
// back); `orders`, the file that holds the work orders as the change left
// them (WorkOrderFile).
struct WorkOrderListChange {
  int position = 0;
  bool inserted = false;
  std::string record;
  const char* orders = kWorkOrderFile;
};
// The list as ShowWorkOrderList draws it, right after `change`: in open-only
// mode from what the last drawing found and the change, without a walk
// through the whole file, when that drawing saw the file as it was just
// before the change; otherwise by a walk.
void ShowWorkOrderListAfter(Console& console, const ClockConfig& config, MainScreen& main_screen,
                            const WorkOrderListChange& change);

// F9: asks for a number and shows that work order's header line on row 3.
void LookUpWorkOrder(Console& console, const ClockConfig& config, MainScreen& main_screen);

}  // namespace zv
