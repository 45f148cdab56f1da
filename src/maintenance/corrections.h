// The two corrections of the maintenance menu: a work order's total time
// typed in by the owner, and the wipe-out of a work order. Both find the
// work order by a plain scan of the file, not by the sorted search, so that
// a record out of its place is found too; both go through the store.
#pragma once

#include <string>

#include "clocking/time_clock.h"

namespace zv {

// The number the owner types becomes the six characters after the total's
// leading blank (the three after them stay, a "+" at the seventh among
// them). The text: the value to hundredths (an exact half to the even
// neighbour) in its shortest form with a "0" before a leading point, ".00"
// after a whole number typed, "0" after a three-character text:
// 5 "5.00", 12.5 "12.5", 0.5 "0.50", 0.25 "0.25", 0 "0.00", 3.456 "3.46".
std::string CorrectedTotalText(float typed);

// Menu entry T: asks for the number and the new total, writes it. A text
// without a digit, or none, is refused ("Bad time, nothing done."). False
// when the new total's prompt was left alone until it gave up
// (kOwnerIdleSeconds without a key): nothing is changed, and the menu goes
// back to the clock at once.
bool ChangeTotalTime(Console& console, const ClockConfig& config, MainScreen& main_screen);

// Menu entry W: asks for the number and removes every record that holds
// it. The cancelled record is filed in the history and printed;
// "WORKORDE.tmp" keeps the file as it stood just before the removal, with
// that record rewritten as cancelled.
void WipeOutWorkOrder(Console& console, const ClockConfig& config, MainScreen& main_screen);

}  // namespace zv
