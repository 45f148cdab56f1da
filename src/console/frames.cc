/*
 * Draws frames and writes one-row notices straight onto the console's screen grid. ShowMessage and
 * ReportFailure go through WriteNoticeRow, which puts the cursor and colours back, so a message
 * can appear while a caller is partway through drawing. Showing a message also sets
 * MessageClearTime in the shared Console; nothing here watches it, and BlankMessageLine resets it.
 */
#include "console/frames.h"

#include "console/console.h"
#include "console/sound_cues.h"

namespace zv {

namespace {

// Keeps the cursor and colours of the screen the caller is drawing while a
// message is written elsewhere.
class KeepCursor {
 public:
  explicit KeepCursor(ScreenGrid& screen)
      : screen_(screen), row_(screen.Row()), col_(screen.Col()), fg_(screen.Fg()), bg_(screen.Bg()) {}
  // Runs when the scope ends, so the restore follows every write of the function that holds the
  // object.
  ~KeepCursor() {
    screen_.Locate(row_, col_);
    screen_.SetColor(fg_, bg_);
  }

 private:
  ScreenGrid& screen_;
  int row_, col_, fg_, bg_;
};

}  // namespace

void WriteNoticeRow(ScreenGrid& screen, int row, std::string_view text) {
  KeepCursor keep(screen);
  screen.Locate(row, 1);
  screen.SetColor(28);
  screen.Write(text.substr(0, 79));
  // Wipes what a longer earlier notice left on the row; column 80 stays untouched.
  screen.BlankTo(79);
}

void BlankNoticeRow(ScreenGrid& screen, int row) {
  KeepCursor keep(screen);
  screen.Locate(row, 1);
  screen.BlankTo(79);
}

void DrawBox(Console& console, int left, int inner_width, int top, int inner_height) {
  ScreenGrid& screen = console.screen();
  const std::string bar(static_cast<size_t>(inner_width), '\xCD');
  screen.Locate(top, left);
  screen.Write("\xC9" + bar + "\xBB");
  for (int k = 1; k <= inner_height; ++k) {
    screen.Locate(top + k, left);
    screen.Write("\xBA");
    // With left 28 and inner_width 22 the right side stands in column 51.
    screen.Locate(top + k, left + inner_width + 1);
    screen.Write("\xBA");
  }
  screen.Locate(top + inner_height + 1, left);
  screen.Write("\xC8" + bar + "\xBC");
}

void DrawTitledFrame(Console& console, const TitledFrame& frame) {
  ScreenGrid& screen = console.screen();
  screen.Clear();
  screen.SetColor(14);
  screen.Locate(2, frame.title_col);
  screen.Write(frame.title);
  if (!frame.function_title.empty()) {
    screen.Locate(3, frame.function_col);
    screen.Write(frame.function_title);
  }
  DrawBox(console, frame.left, frame.inner_width, 1, frame.function_title.empty() ? 1 : 2);
}

void ShowMessage(Console& console, std::string_view text) {
  WriteNoticeRow(console.screen(), 3, text);
  console.MessageClearTime = SecondsSinceMidnight(console) + kNoticeSeconds;
}

void BlankMessageLine(Console& console) {
  ScreenGrid& screen = console.screen();
  screen.Locate(3, 1);
  screen.BlankTo(79);
  // The value a new Console starts with, so no blanking is pending.
  console.MessageClearTime = 86399;
}

void ReportFailure(Console& console, const std::string& what, const Status& status) {
  ShowMessage(console, what + ": " + status.message() + ".");
  PlayCue(console, Cue::kBad);
}

}  // namespace zv
