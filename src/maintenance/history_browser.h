// History browsing: the history file on the screen, newest entry first, 15
// entries a page. Reads "HISTORY" only, backwards a block at a time; never
// writes a file.
#pragma once

#include "clocking/time_clock.h"

namespace zv {

enum class HistoryMode {
  kSome,  // Del on the main screen: the entries of a typed number or of an employee
  kAll,   // "Review all work done": every entry
};

// kSome asks on row 1 for a number (pre-filled with LastEntry[0], which
// keeps the search for next time) or an employee's key (F1-F7, F8 and a
// letter), shows the matching entries under a red head and, at the end,
// redraws the main screen's work-order list. kAll shows every entry below
// the caller's rows 1-3. Page Down and Page Up page; a key pressed while
// entries are read ends the browse at once, and so does any other key on a
// page: either is left in PendingKey for the caller to carry out.
void ShowHistory(Console& console, const ClockConfig& config, Roster& roster,
                 MainScreen& main_screen, HistoryMode mode);

// Maintenance menu entry A: the maintenance title and "REVIEW ALL WORK DONE"
// framed on rows 1-3 in yellow on the menu's background, then
// ShowHistory(kAll). Returns to the menu, leaving PendingKey as above.
void ReviewAllWorkDone(Console& console, const ClockConfig& config, Roster& roster,
                       MainScreen& main_screen);

}  // namespace zv
