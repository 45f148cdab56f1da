// The real ncurses output path, driven into a pseudo-terminal: what reaches
// the terminal for names that hold control bytes, and how much is sent.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cwchar>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen_grid.h"
#include "platform/terminal/terminal_screen.h"
#include "testing/terminal_model.h"

namespace zv {
namespace {

// A pseudo-terminal whose output side is read by a thread, so that ncurses
// never blocks on a full buffer.
class Pty {
 public:
  Pty(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
    reader_ = std::thread([this] {
      char buf[4096];
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(buf, static_cast<size_t>(n));
      }
    });
  }
  ~Pty() {
    stop_ = true;
    reader_.join();
    close(slave_);
    close(master_);
  }
  int slave() const { return slave_; }
  void SetSize(int rows, int cols) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // Everything sent since the last call: the mark is written behind it and
  // waited for.
  std::string Take() {
    if (::write(slave_, kSyncMark.data(), kSyncMark.size()) != static_cast<ssize_t>(kSyncMark.size())) {
      return "";
    }
    auto deadline = std::chrono::steady_clock::now() + kSyncTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        size_t mark = received_.find(kSyncMark);
        if (mark != std::string::npos) {
          std::string out = received_.substr(0, mark);
          received_.erase(0, mark + kSyncMark.size());
          return out;
        }
      }
      usleep(1000);
    }
    ADD_FAILURE() << "the terminal output did not come through";
    return "";
  }

 private:
  int master_ = -1, slave_ = -1;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
  std::thread reader_;
};

// The output with the terminal's own control sequences taken out: what is
// left is what the terminal shows as text (and the odd CR, LF or BS of
// cursor motion).
std::string VisibleText(const std::string& out) {
  static const std::regex kControl(
      "\x1b\\[[0-9;?<=>]*[ -/]*[@-~]"  // CSI
      "|\x1b[()*+][0-9A-Za-z]"         // character set choice
      "|\x1b[=>78DEHMc]");             // short ones
  return std::regex_replace(out, kControl, "");
}

class TerminalOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  }
};

TEST_F(TerminalOutput, EveryGlyphTakesOneColumn) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  for (int b = 1; b < 255; ++b) {
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437CodePoint(static_cast<unsigned char>(b)))), 1) << b;
  }
}

TEST_F(TerminalOutput, ControlBytesInANameArriveAsGlyphs) {
  Pty pty(25, 80);
  TerminalScreen screen(pty.slave(), pty.slave(), "xterm-256color");
  pty.Take();

  ScreenGrid grid;
  grid.SetColor(14, 1);
  grid.Clear();
  // A name as a damaged settings file may hold it: ESC with what would make
  // a colour sequence, BEL, and the 8-bit CSI.
  grid.Locate(10, 4);
  grid.Write("Jo\x1b[31mX\x07" "a\x9b" "2J");
  grid.Locate(1, 28);
  grid.Write("\xC9\xCD\xBB");
  screen.Present(grid);
  std::string out = pty.Take();
  ASSERT_FALSE(out.empty());

  EXPECT_EQ(out.find('\x07'), std::string::npos) << "a bell reached the terminal";
  std::string text = VisibleText(out);
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << "an ESC of the data reached the terminal";
  for (size_t i = 0; i < text.size();) {
    char32_t code;
    size_t used = DecodeUtf8(std::string_view(text).substr(i), &code);
    ASSERT_NE(used, 0u) << "cut-off UTF-8 at " << i;
    ASSERT_NE(code, kNotUnicode) << "a byte outside UTF-8 at " << i << ": "
                                 << static_cast<int>(static_cast<unsigned char>(text[i]));
    EXPECT_FALSE(code < 0x20 && code != '\r' && code != '\n' && code != '\b')
        << "control byte " << static_cast<int>(code);
    EXPECT_FALSE(code >= 0x80 && code < 0xA0) << "C1 control " << static_cast<int>(code);
    i += used;
  }
  EXPECT_NE(text.find("Jo←[31mX•a¢2J"), std::string::npos) << text;
  EXPECT_NE(text.find("╔═╗"), std::string::npos);

  // Yellow on blue: the blue background is colour 4 of the terminal.
  EXPECT_TRUE(std::regex_search(out, std::regex("\x1b\\[(0;)?(44|48;5;4)m"))) << "no blue background";
  EXPECT_TRUE(std::regex_search(out, std::regex("\x1b\\[(93|38;5;11)m"))) << "no bright yellow";

  // One changed cell costs a few bytes, not a screen: a tick of the clock
  // (grey on blue, as on the main screen), and a cell in other colours.
  grid.SetColor(7, 1);
  grid.Locate(1, 2);
  grid.Write(" 8:00:00");
  screen.Present(grid);
  pty.Take();
  grid.Locate(1, 9);
  grid.Write("1");
  screen.Present(grid);
  std::string tick = pty.Take();
  EXPECT_NE(tick.find('1'), std::string::npos);
  EXPECT_LT(tick.size(), 12u) << tick;
  grid.SetColor(12, 4);
  grid.Locate(12, 40);
  grid.Write("Z");
  screen.Present(grid);
  std::string other = pty.Take();
  EXPECT_NE(other.find('Z'), std::string::npos);
  EXPECT_LT(other.size(), 50u) << other;

  // Nothing changed: nothing sent.
  screen.Present(grid);
  EXPECT_EQ(pty.Take(), "");
}

// Every cell of the 80 x 25 corner shows the grid's glyph in the grid's
// colours (the foreground of a blank cannot be seen, so it is not compared).
void ExpectShows(const TerminalModel& terminal, const ScreenGrid& grid, const char* when) {
  int wrong = 0;
  for (int r = 1; r <= ScreenGrid::kRows; ++r) {
    for (int c = 1; c <= ScreenGrid::kCols; ++c) {
      const Cell& want = grid.At(r, c);
      const ShownCell& shown = terminal.At(r, c);
      char32_t glyph = (want.ch == 0 || want.ch == 255) ? U' ' : Cp437CodePoint(want.ch);
      bool same = shown.ch == glyph && shown.bg == AnsiOfPc(want.bg & 7);
      if (glyph != U' ') same = same && shown.fg == AnsiOfPc(want.fg & 15) && shown.blink == (want.fg >= 16);
      if (!same && ++wrong <= 5) {
        ADD_FAILURE() << when << ": row " << r << " column " << c << " shows U+" << std::hex
                      << static_cast<unsigned>(shown.ch) << std::dec << " " << shown.fg << " on "
                      << shown.bg << ", the grid has " << static_cast<int>(want.ch) << " "
                      << static_cast<int>(want.fg) << " on " << static_cast<int>(want.bg);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << when;
}

TEST_F(TerminalOutput, ASmallTerminalGetsTheMessageUntilItGrowsAndThenTheSameScreen) {
  Pty pty(25, 80);
  TerminalModel terminal(25, 80);
  TerminalScreen screen(pty.slave(), pty.slave(), "xterm-256color");
  terminal.Feed(pty.Take());

  // The main screen's grey and yellow on blue, an alarm blinking white on
  // red, and grey on black at the bottom.
  ScreenGrid grid;
  grid.SetColor(7, 1);
  grid.Clear();
  grid.Locate(1, 2);
  grid.Write(" 8:00:00  CLOCK");
  grid.SetColor(14, 1);
  grid.Locate(3, 1);
  grid.Write("642123 Smith");
  grid.SetColor(15 + 16, 4);
  grid.Locate(10, 30);
  grid.Write(" ALARM ");
  grid.SetColor(7, 0);
  grid.BlankRows(24, 25);
  grid.Locate(25, 1);
  grid.Write("Error code 20");
  screen.Present(grid);
  terminal.Feed(pty.Take());
  ExpectShows(terminal, grid, "at the start");

  pty.SetSize(20, 60);
  terminal.Resize(20, 60);
  screen.Resize();
  screen.Present(grid);
  terminal.Feed(pty.Take());
  EXPECT_TRUE(screen.TooSmall());
  EXPECT_EQ(terminal.RowText(1), kTerminalTooSmall);
  for (int r = 2; r <= 20; ++r) EXPECT_EQ(terminal.RowText(r), "") << r;
  // The clock goes on meanwhile; nothing of it is drawn.
  grid.SetColor(7, 1);
  grid.Locate(1, 9);
  grid.Write("1");
  screen.Present(grid);
  EXPECT_EQ(pty.Take(), "");

  pty.SetSize(30, 100);
  terminal.Resize(30, 100);
  screen.Resize();
  screen.Present(grid);
  terminal.Feed(pty.Take());
  EXPECT_FALSE(screen.TooSmall());
  ExpectShows(terminal, grid, "after growing");
  // Outside the corner: grey on black.
  EXPECT_EQ(terminal.At(1, 81).bg, 0);
  EXPECT_EQ(terminal.At(30, 1).bg, 0);

  // And the cells drawn afterwards come out in their own colours too.
  grid.SetColor(7, 1);
  grid.Locate(1, 9);
  grid.Write("2");
  grid.Locate(3, 20);
  grid.Write("open");
  screen.Present(grid);
  terminal.Feed(pty.Take());
  ExpectShows(terminal, grid, "the next change");
  EXPECT_EQ(terminal.Unknown(), std::vector<std::string>{});
}

// The main screen's tick: the clock's last digit changes, just left of the
// cursor (the clock is drawn so). It goes out as cub1 and the digit; ncurses
// is told of the cell, so that what it sends afterwards (and a redraw after
// a resize) starts from what the terminal really shows. Where the change is
// anything else, ncurses sends it as before.
TEST_F(TerminalOutput, TheClocksTickIsAStepBackAndTheDigitAndNcursesKnowsOfIt) {
  Pty pty(25, 80);
  TerminalModel terminal(25, 80);
  TerminalScreen screen(pty.slave(), pty.slave(), "xterm-256color");
  terminal.Feed(pty.Take());

  ScreenGrid grid;
  grid.SetColor(7, 1);
  grid.Clear();
  grid.Locate(1, 57);
  grid.Write("3 Employees in");
  grid.SetColor(14, 1);
  grid.Locate(3, 1);
  grid.Write("642123 Smith");
  grid.SetColor(7, 1);
  grid.Locate(1, 10);
  grid.Write("  ");
  grid.Locate(1, 2);
  grid.Write(" 8:00:00");
  screen.Present(grid);
  terminal.Feed(pty.Take());
  ExpectShows(terminal, grid, "at the start");

  auto tick = [&](const char* digit) {
    grid.Locate(1, 9);
    grid.Write(digit);
    screen.Present(grid);
    return pty.Take();
  };
  // The digit was drawn with the rest, so the cursor rests after it.
  std::string out;
  for (const char* digit : {"1", "2", "3"}) {
    out = tick(digit);
    EXPECT_EQ(out, std::string("\b") + digit);  // xterm's cub1 is a backspace
    terminal.Feed(out);
  }
  ExpectShows(terminal, grid, "after the ticks");

  // A change elsewhere goes through ncurses, which must not think the
  // terminal still shows the first digit: nothing of row 1 is sent again.
  // The cell left of the program's cursor did not change, so the cursor is
  // left after the Z: nothing but the colours put back follows it.
  grid.SetColor(12, 4);
  grid.Locate(12, 40);
  grid.Write("Z");
  grid.Locate(20, 1);
  screen.Present(grid);
  out = pty.Take();
  EXPECT_EQ(VisibleText(out), "Z") << out;
  EXPECT_TRUE(std::regex_search(out, std::regex("Z(\x1b\\[[0-9;]*m|\x1b\\(B)*$"))) << out;
  terminal.Feed(out);
  ExpectShows(terminal, grid, "after a change elsewhere");

  // The digit is no longer next to the terminal's cursor. Cells in other
  // colours never go the short way.
  grid.SetColor(7, 1);
  out = tick("4");
  EXPECT_NE(out, "\b4");
  terminal.Feed(out);
  ExpectShows(terminal, grid, "a tick away from the cursor");
  grid.SetColor(7, 1);
  grid.Locate(1, 10);
  grid.Write("  ");
  grid.Locate(1, 2);
  grid.Write(" 8:00:05");
  screen.Present(grid);
  terminal.Feed(pty.Take());
  grid.SetColor(15, 4);
  out = tick("6");
  EXPECT_NE(out, "\b6");
  terminal.Feed(out);
  ExpectShows(terminal, grid, "a digit in other colours");
  // The digit and a cell of another row at once.
  grid.SetColor(7, 1);
  grid.Locate(3, 20);
  grid.Write("open");
  out = tick("7");
  EXPECT_NE(out, "\b7");
  terminal.Feed(out);
  ExpectShows(terminal, grid, "the digit and another row");

  // Back to ticks alone, then a resize: the redraw shows the last digit.
  for (const char* digit : {"8", "9"}) {
    out = tick(digit);
    EXPECT_EQ(out, std::string("\b") + digit);
    terminal.Feed(out);
  }
  pty.SetSize(30, 100);
  terminal.Resize(30, 100);
  screen.Resize();
  screen.Present(grid);
  terminal.Feed(pty.Take());
  ExpectShows(terminal, grid, "after a resize");
  EXPECT_EQ(terminal.Unknown(), std::vector<std::string>{});
}

TEST_F(TerminalOutput, EightColourTerminalsUseBoldForBrightColours) {
  Pty pty(25, 80);
  TerminalScreen screen(pty.slave(), pty.slave(), "linux");
  pty.Take();
  ScreenGrid grid;
  grid.SetColor(14, 4);
  grid.Write("W");
  screen.Present(grid);
  std::string out = pty.Take();
  // Brown on red, made bright by bold.
  EXPECT_TRUE(std::regex_search(out, std::regex("\x1b\\[[0-9;]*1[;m]"))) << "no bold";
  EXPECT_TRUE(std::regex_search(out, std::regex("\x1b\\[[0-9;]*33[;m]"))) << "no yellow";
  EXPECT_TRUE(std::regex_search(out, std::regex("\x1b\\[[0-9;]*41[;m]"))) << "no red background";
}

}  // namespace
}  // namespace zv
