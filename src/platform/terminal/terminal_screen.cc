#include "platform/terminal/terminal_screen.h"

#include <curses.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "platform/cp437.h"

namespace zv {

namespace {

// PC colour numbers run blue, green, cyan, red; curses' run red, green,
// yellow, blue.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// A terminfo string without its padding marks ("$<5>").
std::string WithoutPadding(const char* value) {
  std::string text;
  for (const char* p = value; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      while (*p != '\0' && *p != '>') ++p;
      if (*p == '\0') break;
      continue;
    }
    text += *p;
  }
  return text;
}

std::string Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return WithoutPadding(value);
}

// The same for a capability with one number ("setaf", 4).
std::string Capability(const char* name, int value) {
  char* format = tigetstr(const_cast<char*>(name));
  if (format == nullptr || format == reinterpret_cast<char*>(-1)) return "";
  const char* value_text = tiparm(format, value);
  if (value_text == nullptr) return "";
  return WithoutPadding(value_text);
}

}  // namespace

TerminalScreen::TerminalScreen(int in_fd, int out_fd, const char* term_type) : out_fd_(out_fd) {
  int in_copy = ::fcntl(in_fd, F_DUPFD_CLOEXEC, 0);
  int out_copy = ::fcntl(out_fd, F_DUPFD_CLOEXEC, 0);
  in_ = in_copy >= 0 ? ::fdopen(in_copy, "r") : nullptr;
  out_ = out_copy >= 0 ? ::fdopen(out_copy, "w") : nullptr;
  if (in_ != nullptr && out_ != nullptr) screen_ = newterm(term_type, out_, in_);
  if (screen_ == nullptr) {
    if (in_ != nullptr) std::fclose(in_);
    else if (in_copy >= 0) ::close(in_copy);
    if (out_ != nullptr) std::fclose(out_);
    else if (out_copy >= 0) ::close(out_copy);
    released_ = true;
    throw std::runtime_error("this terminal cannot be used (TERM=" +
                             std::string(term_type ? term_type : getenv("TERM") ? getenv("TERM") : "") +
                             ")");
  }
  set_term(screen_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);  // we read the keyboard ourselves; ncurses must not peek
  leaveok(stdscr, TRUE);  // but see Present
  curs_set(0);

  // Beyond raw(): no CR/NL translation, no flow control, all eight bits.
  // (Not meta(): it would ask xterm to send Alt as the eighth bit instead
  // of ESC and the key.)
  termios modes{};
  if (tcgetattr(in_fd, &modes) == 0) {
    modes.c_iflag &= ~(ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF | BRKINT | PARMRK);
    modes.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
    modes.c_cflag = (modes.c_cflag & ~CSIZE) | CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    tcsetattr(in_fd, TCSANOW, &modes);
  }
  def_prog_mode();

  if (has_colors()) {
    start_color();
    // ncurses puts the terminal back to pair 0 after every update. Grey on
    // blue, the main screen's colours, as pair 0 means the clock's tick each
    // second goes out without any colour change.
    assume_default_colors(COLOR_WHITE, COLOR_BLUE);
    if (COLORS >= 16 && COLOR_PAIRS > 8 * 16) {
      colours_ = Colours::kSixteen;
      for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
          short curses_fg = static_cast<short>(kCursesColour[fg & 7] + (fg & 8));
          init_pair(static_cast<short>(PairOf(fg, bg)), curses_fg, kCursesColour[bg]);
        }
      }
    } else if (COLOR_PAIRS >= 8 * 8) {
      colours_ = Colours::kEight;
      for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 8; ++fg) {
          int pair = PairOf(fg, bg);
          if (pair != 0) init_pair(static_cast<short>(pair), kCursesColour[fg], kCursesColour[bg]);
        }
      }
    }
  }
  // Until ncurses has once come back from endwin it sends its output after
  // every cursor move, so that a change of two cells would leave in four
  // writes; back from endwin, it sends each update in one. The detour is
  // made at once, before anything is shown.
  endwin();
  refresh();

  back_one_ = Capability("cub1");
  restore_ = Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  clear_ = Capability("clear");
  plain_ = Capability("sgr0");
  bold_ = Capability("bold");
  blink_ = Capability("blink");
  if (colours_ != Colours::kNone) {
    const int foregrounds = colours_ == Colours::kSixteen ? 16 : 8;
    for (int c = 0; c < foregrounds; ++c) foreground_[static_cast<size_t>(c)] = Capability("setaf", c);
    for (int c = 0; c < 8; ++c) background_[static_cast<size_t>(c)] = Capability("setab", c);
  }
}

TerminalScreen::~TerminalScreen() { Release(); }

int TerminalScreen::PairOf(int fg, int bg) const {
  if (fg == 7 && bg == 1) return 0;
  if (colours_ == Colours::kSixteen) return 1 + bg * 16 + fg;
  // Eight colours leave room for 63 pairs besides pair 0: black on black
  // takes the place that grey on blue leaves.
  int pair = bg * 8 + fg;
  return pair == 0 ? 1 * 8 + 7 : pair;
}

void TerminalScreen::Rendition(const Cell& cell, unsigned* attr, int* pair) const {
  const int fg = cell.fg & 15;
  const int bg = cell.bg & 7;
  *attr = cell.fg >= 16 ? A_BLINK : A_NORMAL;
  *pair = 0;
  if (colours_ == Colours::kSixteen) {
    *pair = PairOf(fg, bg);
  } else {
    if (fg >= 8) *attr |= A_BOLD;
    if (colours_ == Colours::kEight) *pair = PairOf(fg & 7, bg);
  }
}

void TerminalScreen::DrawCell(int row, int col, const Cell& cell) {
  unsigned attr = A_NORMAL;
  int pair = 0;
  Rendition(cell, &attr, &pair);
  wchar_t text[2] = {static_cast<wchar_t>(CellCodePoint(cell.ch)), L'\0'};
  cchar_t cc;
  setcchar(&cc, text, attr, static_cast<short>(pair), nullptr);
  mvadd_wch(row, col, &cc);
}

std::string TerminalScreen::ColoursOf(const Cell& cell) const {
  const int fg = cell.fg & 15;
  const int bg = cell.bg & 7;
  std::string out = plain_;
  if (cell.fg == 7 && bg == 0) return out;
  if (cell.fg >= 16) out += blink_;
  if (colours_ == Colours::kSixteen) {
    out += foreground_[static_cast<size_t>(kCursesColour[fg & 7] + (fg & 8))];
  } else {
    if (fg >= 8) out += bold_;
    if (colours_ == Colours::kEight) out += foreground_[static_cast<size_t>(kCursesColour[fg & 7])];
  }
  if (colours_ != Colours::kNone) out += background_[static_cast<size_t>(kCursesColour[bg])];
  return out;
}

unsigned TerminalScreen::BlackAttr() const {
  return colours_ == Colours::kNone ? A_NORMAL : COLOR_PAIR(PairOf(7, 0));
}

void TerminalScreen::BlankOutside(bool everything) {
  for (int r = 0; r < LINES; ++r) {
    int from = (everything || r >= ScreenGrid::kRows) ? 0 : ScreenGrid::kCols;
    if (from < COLS) mvhline(r, from, ' ' | BlackAttr(), COLS - from);
  }
}

bool TerminalScreen::TooSmall() const { return LINES < ScreenGrid::kRows || COLS < ScreenGrid::kCols; }

void TerminalScreen::Present(const ScreenGrid& grid) {
  if (released_) return;
  if (sent_valid_ && grid.Generation() == sent_generation_) return;
  if (sent_valid_ && parked_ && SendLoneCell(grid)) return;
  Curses();
  if (TooSmall()) {
    if (!small_shown_) {
      BlankOutside(true);
      // The colours go with each character, not with the window: a window
      // colour would stay and paint every grey-on-blue cell drawn later
      // (pair 0 takes the window's pair) grey on black.
      move(0, 0);
      for (const char* p = kTerminalTooSmall; *p != '\0'; ++p) {
        addch(static_cast<chtype>(static_cast<unsigned char>(*p)) | BlackAttr());
      }
      refresh();
      small_shown_ = true;
      sent_valid_ = false;
      parked_ = false;
    }
    return;
  }
  if (!sent_valid_) BlankOutside(false);  // the corner itself is drawn below
  const int cursor_row = grid.Row() - 1;
  const int cursor_col = grid.Col() - 1;
  bool left_of_cursor_changed = false;
  for (int r = 0; r < ScreenGrid::kRows; ++r) {
    // A row whose cells have not changed since it was sent is not looked at.
    const uint64_t row_generation = grid.RowGeneration(r + 1);
    if (sent_valid_ && row_generation == sent_row_generation_[static_cast<size_t>(r)]) continue;
    sent_row_generation_[static_cast<size_t>(r)] = row_generation;
    const std::array<Cell, ScreenGrid::kCols>& cells = grid.RowCells(r + 1);
    std::array<Cell, ScreenGrid::kCols>& sent = sent_[static_cast<size_t>(r)];
    for (size_t c = 0; c < cells.size(); ++c) {
      if (sent_valid_ && cells[c] == sent[c]) continue;
      DrawCell(r, static_cast<int>(c), cells[c]);
      sent[c] = cells[c];
      if (r == cursor_row && static_cast<int>(c) == cursor_col - 1) left_of_cursor_changed = true;
    }
  }
  sent_valid_ = true;
  sent_generation_ = grid.Generation();
  // Where the cell just left of the program's cursor changed (the clock's
  // last digit, with the cursor after it), the terminal's cursor is made
  // to rest after it, so that the next tick can go the short way; where
  // that cell was the last one written, the cursor is there already. Other
  // updates leave the cursor where the writing ends: no cursor move is
  // sent for them.
  parked_ = left_of_cursor_changed;
  park_row_ = cursor_row;
  park_col_ = cursor_col;
  leaveok(stdscr, parked_ ? FALSE : TRUE);
  if (parked_) move(park_row_, park_col_);
  refresh();
}

// Each second the clock's last digit changes and nothing else: the cell
// just left of the resting cursor. ncurses would work out the cheapest way
// back to it (terminfo strings formatted with tiparm and costed, more than
// all the rest of the tick); the way is known: one column left (cub1), the
// glyph, and the cursor is where it rested again. The attributes are
// those every update of ncurses' ends in (pair 0, none set), which the cell
// must have. What ncurses knows is made true again before ncurses is next
// used (Curses()): the cell goes into stdscr, into the screen ncurses means
// to show (wnoutrefresh) and into curscr, its picture of the terminal; the
// cursor is where the last update left it. So the next update sends
// nothing for the cell, and a resize or a return from the shell redraws
// from a true picture.
bool TerminalScreen::SendLoneCell(const ScreenGrid& grid) {
  const int row = grid.Row() - 1;
  const int col = grid.Col() - 1;
  if (back_one_.empty() || row != park_row_ || col != park_col_ || col < 1) return false;
  for (int r = 0; r < ScreenGrid::kRows; ++r) {
    if (r != row && grid.RowGeneration(r + 1) != sent_row_generation_[static_cast<size_t>(r)]) {
      return false;
    }
  }
  const std::array<Cell, ScreenGrid::kCols>& cells = grid.RowCells(row + 1);
  std::array<Cell, ScreenGrid::kCols>& sent = sent_[static_cast<size_t>(row)];
  const size_t at = static_cast<size_t>(col - 1);
  static_assert(sizeof(Cell) == 3, "cells are compared as bytes");
  if (cells[at] == sent[at] || std::memcmp(cells.data(), sent.data(), at * sizeof(Cell)) != 0 ||
      std::memcmp(cells.data() + at + 1, sent.data() + at + 1, (cells.size() - at - 1) * sizeof(Cell)) != 0) {
    return false;
  }
  const Cell& cell = cells[at];
  unsigned attr = A_NORMAL;
  int pair = 0;
  Rendition(cell, &attr, &pair);
  const char32_t glyph = CellCodePoint(cell.ch);
  // A printable ASCII glyph is the same byte in every locale ncurses may
  // have been given.
  if (attr != A_NORMAL || pair != 0 || glyph < 0x20 || glyph > 0x7e) return false;

  char bytes[16];
  if (back_one_.size() + 1 > sizeof bytes) return false;
  std::memcpy(bytes, back_one_.data(), back_one_.size());
  bytes[back_one_.size()] = static_cast<char>(glyph);
  const size_t length = back_one_.size() + 1;
  // ncurses has sent all it had: every update and the bell end in a flush.
  const ssize_t written = ::write(out_fd_, bytes, length);
  sent[at] = cell;
  sent_row_generation_[static_cast<size_t>(row)] = grid.RowGeneration(row + 1);
  sent_generation_ = grid.Generation();
  untold_ = true;
  untold_glyph_ = static_cast<wchar_t>(glyph);
  if (written != static_cast<ssize_t>(length)) {
    // Who knows what the terminal got: all of it again at the next update.
    Curses();
    clearok(curscr, TRUE);
    sent_valid_ = false;
    parked_ = false;
  }
  return true;
}

void TerminalScreen::Curses() {
  set_term(screen_);
  if (!untold_) return;
  untold_ = false;
  wchar_t text[2] = {untold_glyph_, L'\0'};
  cchar_t cc;
  setcchar(&cc, text, A_NORMAL, 0, nullptr);
  mvwadd_wch(stdscr, park_row_, park_col_ - 1, &cc);
  wmove(stdscr, park_row_, park_col_);
  wnoutrefresh(stdscr);
  mvwadd_wch(curscr, park_row_, park_col_ - 1, &cc);
}

void TerminalScreen::Resize() {
  if (released_) return;
  Curses();
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
  sent_valid_ = false;
  parked_ = false;
  small_shown_ = false;
}

void TerminalScreen::Bell() {
  if (released_) return;
  Curses();
  beep();
}

void TerminalScreen::Suspend() {
  if (released_) return;
  Curses();
  def_prog_mode();
  endwin();
  parked_ = false;  // endwin takes the cursor to the bottom
}

void TerminalScreen::Resume() {
  if (released_) return;
  Curses();
  reset_prog_mode();
  Resize();
}

void TerminalScreen::Release() {
  if (released_) return;
  released_ = true;
  Curses();
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  std::fclose(in_);
  std::fclose(out_);
}

}  // namespace zv
