// Frames of the screens, the message line (row 3) and the rows of notices.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen_grid.h"
#include "platform/status.h"

namespace zv {

struct Console;

// A double-line frame in the current colour around an inner area.
void DrawBox(Console& console, int left, int inner_width, int top, int inner_height);

// The head of a maintenance screen.
struct TitledFrame {
  std::string_view title;           // row 2 (the maintenance title)
  std::string_view function_title;  // row 3; without one the frame has one inner row
  int function_col = 0;
  int left = 27;
  int inner_width = 23;
  int title_col = 29;
};

// Clears the screen and, in yellow, writes the titles inside a DrawBox from
// row 1. Leaves colour 14.
void DrawTitledFrame(Console& console, const TitledFrame& frame);

// Shows `text` on the message line (row 3), blanked 30 seconds later by the
// loop that watches MessageClearTime; the cursor and colours are left as
// they were.
void ShowMessage(Console& console, std::string_view text);

// Blanks the message line and stops its clock.
void BlankMessageLine(Console& console);

// Shows on the message line, in plain words, that `what` failed and why,
// with the "bad" cue.
void ReportFailure(Console& console, const std::string& what, const Status& status);

// How long a notice stands (the message line's, a passing printer notice).
inline constexpr double kNoticeSeconds = 30;

// A row of its own for a notice, in the message colour, and its blanking;
// the cursor and colours of the screen being drawn are left as they were.
void WriteNoticeRow(ScreenGrid& screen, int row, std::string_view text);
void BlankNoticeRow(ScreenGrid& screen, int row);

}  // namespace zv
