// The 80 x 25 grid on a real terminal through ncursesw: PC colours, code page
// 437 glyphs, only the cells that changed sent, one refresh per call (but
// for the clock's tick, a lone cell left of the resting cursor, which is
// sent as a step back and the glyph).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/screen_grid.h"

struct screen;  // ncurses' SCREEN

namespace zv {

inline constexpr const char* kTerminalTooSmall = "Zentrova needs a terminal of at least 80 x 25";

class TerminalScreen {
 public:
  // Takes over the terminal on `in_fd`/`out_fd` (the terminal type from
  // $TERM when `term_type` is null). Throws std::runtime_error when it cannot.
  TerminalScreen(int in_fd, int out_fd, const char* term_type = nullptr);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Sends the cells that changed since the last call.
  void Present(const ScreenGrid& grid);
  // The terminal's size may have changed: take it over and redraw everything
  // at the next Present.
  void Resize();
  void Bell();

  // Hands the terminal to another program, and takes it back afterwards
  // (the screen is then drawn afresh). The terminal's own screen, which
  // the program gets, still shows what was there before we started; the
  // caller writes on it what the program is to find.
  void Suspend();
  void Resume();
  // Gives the terminal back for good.
  void Release();

  bool TooSmall() const;

  // For text left on the terminal after it was given back (when ncurses no
  // longer draws): what to send before a cell's text so that it shows in
  // the cell's colours, grey on black being the terminal's own; what puts
  // the terminal's own colours back; what clears it. Made while the
  // terminal is ours, so they serve after Release().
  std::string ColoursOf(const Cell& cell) const;
  const std::string& OwnColours() const { return plain_; }
  const std::string& ClearSequence() const { return clear_; }
  // What puts the terminal back in order: the modes and the control
  // sequences, for a crash handler that cannot call ncurses.
  const std::string& RestoreSequence() const { return restore_; }

 private:
  // The attributes (attr_t) and colour pair a cell is drawn in.
  void Rendition(const Cell& cell, unsigned* attr, int* pair) const;
  void DrawCell(int row, int col, const Cell& cell);
  // The clock's tick: one cell changed, just left of the cursor, sent
  // without an update of ncurses' (see the .cc). False when it does not
  // apply, and nothing done.
  bool SendLoneCell(const ScreenGrid& grid);
  // Makes ncurses current and tells it of the cell SendLoneCell sent:
  // before every use of ncurses.
  void Curses();
  int PairOf(int fg, int bg) const;
  // Grey on black, the colour of everything outside the 80 x 25 corner.
  unsigned BlackAttr() const;
  // Blanks the terminal outside the corner (or all of it) in BlackAttr().
  void BlankOutside(bool everything);

  screen* screen_ = nullptr;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  int out_fd_;
  bool released_ = false;
  enum class Colours { kNone, kEight, kSixteen } colours_ = Colours::kNone;
  std::array<std::array<Cell, ScreenGrid::kCols>, ScreenGrid::kRows> sent_{};
  bool sent_valid_ = false;
  uint64_t sent_generation_ = 0;
  std::array<uint64_t, ScreenGrid::kRows> sent_row_generation_{};
  // Where the terminal's cursor rests (0-based), known after every update
  // of ncurses' until something else moves it.
  bool parked_ = false;
  int park_row_ = 0;
  int park_col_ = 0;
  std::string back_one_;  // cub1: the cursor one column to the left
  bool untold_ = false;   // SendLoneCell sent a cell ncurses does not know of
  wchar_t untold_glyph_ = L' ';
  bool small_shown_ = false;
  std::string restore_;
  std::string clear_;
  std::string plain_, bold_, blink_;
  std::array<std::string, 16> foreground_{};  // by curses colour number
  std::array<std::string, 8> background_{};
};

}  // namespace zv
