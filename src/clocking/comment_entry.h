#pragma once

#include <string>

#include "clocking/time_clock.h"
#include "files/store.h"

namespace zv {

// The 60-second comment entry on row 3 for the work order that `begun` (a
// change the store has begun: the record as a time-out would leave it)
// holds. Ends with the comment saved or the work order reopened: the store
// amends the begun change, and the journal line is printed. False when that
// could not be written; the failure is then shown on row 3, and the record
// stays as `begun` left it.
bool EditComment(Console& console, const ClockConfig& config, MainScreen& main_screen,
                 const Event& begun, const std::string& starting_comment);

// The comment a time-out saves: the one typed, or "FORGOT COMMENT!!!" when
// there is none.
std::string CommentAtTimeOut(const std::string& comment);

}  // namespace zv
