#pragma once

#include "console/program_state.h"

namespace zv {

// Rows 4-23 of the main screen: the open (ListMode kOpenOnly) or all work orders,
// 15 a page from ListPosition down, each in its status colour. CommandCode is
// the paging command: -1 page up, -2 page down, -3 first page, -4 last page.
void ShowWorkOrderList(State& state);

// F9: asks for a number and shows that work order's header line on row 3.
void LookUpWorkOrder(State& state);

}  // namespace zv
