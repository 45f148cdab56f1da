#include "platform/terminal/terminal_screen.h"

#include <curses.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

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
  leaveok(stdscr, TRUE);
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

void TerminalScreen::DrawCell(int row, int col, const Cell& cell) {
  int fg = cell.fg & 15;
  int bg = cell.bg & 7;
  attr_t attr = cell.fg >= 16 ? A_BLINK : A_NORMAL;
  int pair = 0;
  if (colours_ == Colours::kSixteen) {
    pair = PairOf(fg, bg);
  } else {
    if (fg >= 8) attr |= A_BOLD;
    if (colours_ == Colours::kEight) pair = PairOf(fg & 7, bg);
  }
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
  set_term(screen_);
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
    }
    return;
  }
  if (sent_valid_ && grid.Generation() == sent_generation_) return;
  if (!sent_valid_) BlankOutside(false);  // the corner itself is drawn below
  for (int r = 0; r < ScreenGrid::kRows; ++r) {
    // A row whose cells have not changed since it was sent is not looked at.
    const uint64_t row_generation = grid.RowGeneration(r + 1);
    if (sent_valid_ && row_generation == sent_row_generation_[static_cast<size_t>(r)]) continue;
    sent_row_generation_[static_cast<size_t>(r)] = row_generation;
    for (int c = 0; c < ScreenGrid::kCols; ++c) {
      const Cell& cell = grid.At(r + 1, c + 1);
      if (sent_valid_ && cell == sent_[r][c]) continue;
      DrawCell(r, c, cell);
      sent_[r][c] = cell;
    }
  }
  sent_valid_ = true;
  sent_generation_ = grid.Generation();
  refresh();
}

void TerminalScreen::Resize() {
  if (released_) return;
  set_term(screen_);
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
  sent_valid_ = false;
  small_shown_ = false;
}

void TerminalScreen::Bell() {
  if (released_) return;
  set_term(screen_);
  beep();
}

void TerminalScreen::Suspend() {
  if (released_) return;
  set_term(screen_);
  def_prog_mode();
  endwin();
}

void TerminalScreen::Resume() {
  if (released_) return;
  set_term(screen_);
  reset_prog_mode();
  Resize();
}

void TerminalScreen::Release() {
  if (released_) return;
  released_ = true;
  set_term(screen_);
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  std::fclose(in_);
  std::fclose(out_);
}

}  // namespace zv
