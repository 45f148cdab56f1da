// The real platform on a pseudo-terminal that stands in for stdin and
// stdout: keys as a terminal sends them, a lone Esc, a termination signal,
// a terminal that goes away, and the text left behind at the end.
#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <regex>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/keys.h"
#include "testing/terminal_model.h"

namespace zv {
namespace {

// Puts a pseudo-terminal on fds 0 and 1 for the life of the object (gtest's
// own output is kept aside meanwhile, so checks come after it is gone).
class PtyAsTerminal {
 public:
  PtyAsTerminal() {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) std::abort();
    saved_in_ = dup(0);
    saved_out_ = dup(1);
    dup2(slave_, 0);
    dup2(slave_, 1);
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~PtyAsTerminal() {
    fflush(stdout);
    dup2(saved_in_, 0);
    dup2(saved_out_, 1);
    close(saved_in_);
    close(saved_out_);
    close(slave_);
    if (master_ >= 0) close(master_);
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // Waits (seconds at most) until what was typed can be read on the
  // program's side.
  bool Typed() {
    pollfd p{slave_, POLLIN, 0};
    return poll(&p, 1, 10000) > 0;
  }
  // Everything the platform has sent so far.
  std::string Drain() { return ReadUntilSync(master_, slave_); }
  void HangUp() {
    close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1, slave_ = -1, saved_in_ = -1, saved_out_ = -1;
};

class TerminalPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("TERM", "xterm-256color");
    env_.Set("ZENTROVA_SOUND", "off");
    env_.Set("ZENTROVA_SOUND_LOG", nullptr);
  }
  ScopedEnv env_;
};

// Waits (a few seconds at most) for the next key.
Key NextKey(TerminalPlatform& platform) {
  for (int i = 0; i < 20; ++i) {
    const Key key = platform.PollKey();
    if (!key.none()) return key;
    platform.WaitForInput(0.25);
  }
  return keys::kNone;
}

TEST_F(TerminalPlatformTest, KeysAsTheTerminalSendsThem) {
  std::vector<Key> keys;
  bool waiting_before = true, waiting_after = false, esc_typed = false;
  {
    PtyAsTerminal pty;
    TerminalPlatform platform;
    pty.Drain();
    pty.Type("\x1bOP" "J\xc3\xbc" "\x1b[5;5~" "\x7f" "\x03");
    for (int i = 0; i < 6; ++i) keys.push_back(NextKey(platform));
    // A lone Esc: not a key at once, the Esc key after the short time-out.
    pty.Type("\x1b");
    esc_typed = pty.Typed();
    waiting_before = platform.KeyWaiting();
    platform.WaitForInput(1);
    waiting_after = platform.KeyWaiting();
    keys.push_back(platform.PollKey());
    keys.push_back(platform.PollKey());
  }
  EXPECT_EQ(keys, (std::vector<Key>{keys::F(1), 'J', '\x81', keys::kCtrlPgUp, keys::kBackspace, '\x03',
                                    keys::kEsc, keys::kNone}));
  ASSERT_TRUE(esc_typed);
  EXPECT_FALSE(waiting_before);
  EXPECT_TRUE(waiting_after);
}

// Right after a wait found nothing, a poll does not look at the terminal
// again; a key that has waited longer than that moment is seen by the poll.
TEST_F(TerminalPlatformTest, APollAfterAWaitSeesAKeyTypedSince) {
  Key key;
  bool typed = false;
  {
    PtyAsTerminal pty;
    TerminalPlatform platform;
    pty.Drain();
    platform.WaitForInput(0.05);
    pty.Type("x");
    typed = pty.Typed();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    key = platform.PollKey();
  }
  ASSERT_TRUE(typed);
  EXPECT_EQ(key, 'x');
}

TEST_F(TerminalPlatformTest, ATerminationSignalIsThrownOnceFromTheNextWait) {
  int first = 0;
  bool thrown_again = false;
  {
    PtyAsTerminal pty;
    TerminalPlatform platform;
    std::raise(SIGTERM);
    try {
      platform.WaitForInput(5);
    } catch (const TerminationRequest& request) {
      first = request.signal;
    }
    // The orderly way out waits and polls too; it must not be cut short.
    try {
      platform.PollKey();
      platform.WaitForInput(0.01);
    } catch (const TerminationRequest&) {
      thrown_again = true;
    }
  }
  EXPECT_EQ(first, SIGTERM);
  EXPECT_FALSE(thrown_again);
}

TEST_F(TerminalPlatformTest, ATerminalThatGoesAwayIsAHangUp) {
  int signal = 0;
  {
    PtyAsTerminal pty;
    TerminalPlatform platform;
    pty.HangUp();
    try {
      for (int i = 0; i < 10; ++i) platform.WaitForInput(0.1);
    } catch (const TerminationRequest& request) {
      signal = request.signal;
    }
  }
  EXPECT_EQ(signal, SIGHUP);
}

// A resize or a termination signal that comes while the program reads or
// writes a file or the terminal does not cut the call short: the call goes
// on after the handler. (A wait for keys still ends, through the wake pipe.)
TEST_F(TerminalPlatformTest, ASignalDoesNotCutAReadOrWriteShort) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ssize_t got = 0;
  int err = 0;
  bool woken = false;
  {
    PtyAsTerminal pty;
    TerminalPlatform platform;
    const pthread_t main_thread = pthread_self();
    std::thread poke([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      pthread_kill(main_thread, SIGWINCH);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      pthread_kill(main_thread, SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      ASSERT_EQ(::write(fds[1], "x", 1), 1);
    });
    char c = 0;
    got = ::read(fds[0], &c, 1);  // blocks until the third poke
    err = errno;
    poke.join();
    try {
      platform.WaitForInput(5);
    } catch (const TerminationRequest&) {
      woken = true;
    }
  }
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(got, 1) << std::strerror(err);
  EXPECT_TRUE(woken);
}

// SIGTSTP (a `kill`: the raw terminal sends none) stops the program with
// the terminal in the modes the shell had; continued, it takes the terminal
// back and draws its screen again.
TEST_F(TerminalPlatformTest, AStopSignalHandsTheTerminalBackUntilTheProgramGoesOn) {
  PtyAsTerminal pty;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int code = 1;
    {
      TerminalPlatform platform;
      platform.Screen().Locate(1, 1);
      platform.Screen().Write("STOPPED-AND-BACK");
      platform.Present();
      kill(getpid(), SIGTSTP);
      platform.WaitForInput(0.2);  // stops in here, and goes on when continued
      code = 0;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, WUNTRACED);
  const bool stopped = WIFSTOPPED(status);
  termios during{};
  const bool read_modes = tcgetattr(0, &during) == 0;
  pty.Drain();
  kill(pid, SIGCONT);
  if (stopped) waitpid(pid, &status, 0);
  const std::string after = pty.Drain();
  ASSERT_TRUE(stopped);
  ASSERT_TRUE(read_modes);
  EXPECT_TRUE((during.c_lflag & ECHO) && (during.c_lflag & ICANON)) << "the terminal stayed raw";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(after.find("STOPPED-AND-BACK"), std::string::npos) << after;
}

TEST_F(TerminalPlatformTest, CloseLeavesTheScreenTextForTheUser) {
  // After the terminal is given back: the rows down to the last one that
  // holds text or the last line the program ended (the row above the
  // cursor), whichever is lower.
  struct Case {
    const char* name;
    void (*draw)(ScreenGrid&);
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"exit: the line ended and one empty line",
       [](ScreenGrid& s) {
         s.Write("Bye!  Type \\ZENTROVA to restart.");
         s.NewLine();
         s.NewLine();
       },
       {"Bye!  Type \\ZENTROVA to restart.", ""}},
      {"error code: two empty lines after it",
       [](ScreenGrid& s) {
         s.NewLine();
         s.NewLine();
         s.Write("Error code 20 ");
         s.NewLine();
         s.NewLine();
         s.NewLine();
       },
       {"", "", "Error code 20", "", ""}},
      {"text below the cursor, glyphs",
       [](ScreenGrid& s) {
         s.Write("Bye!");
         s.Locate(3, 1);
         s.Write("J\x81rgen \xC9\xCD\xBB");
         s.Locate(2, 1);
       },
       {"Bye!", "", "Jürgen ╔═╗"}},
      {"the line not ended: nothing more",
       [](ScreenGrid& s) {
         s.Locate(2, 1);
         s.Write("Bye!");
       },
       {"", "Bye!"}},
  };
  for (const Case& c : cases) {
    TerminalModel terminal(25, 80);
    {
      PtyAsTerminal pty;
      TerminalPlatform platform;
      c.draw(platform.Screen());
      platform.Present();
      terminal.Feed(pty.Drain());
      platform.Close(true);
      terminal.Feed(pty.Drain());
    }
    ASSERT_FALSE(terminal.OnAlternateScreen()) << c.name;
    std::vector<std::string> shown;
    for (int r = 1; r <= 25; ++r) shown.push_back(terminal.RowText(r));
    std::vector<std::string> want = c.lines;
    want.resize(25);
    EXPECT_EQ(shown, want) << c.name;
    // The prompt comes on the line after the last one written.
    EXPECT_EQ(terminal.CursorRow(), static_cast<int>(c.lines.size()) + 1) << c.name;
    EXPECT_EQ(terminal.Unknown(), std::vector<std::string>{}) << c.name;
  }
}

// At the end the terminal is cleared of what stood on it before (a shell's
// output, "logo"), and the texts keep their colours, grey on black being
// the terminal's own: the goodbye with its bright white "\ZENTROVA", an
// alarm blinking white on red.
TEST_F(TerminalPlatformTest, CloseLeavesTheTextInItsColoursOnAClearedTerminal) {
  auto draw = [](ScreenGrid& s) {
    s.SetColor(7, 0);
    s.Clear();
    s.Write("Bye!  Type ");
    s.SetColor(15);
    s.Write("\\ZENTROVA");
    s.SetColor(7);
    s.Write(" to restart.");
    s.NewLine();
    s.SetColor(31, 4);
    s.Write("ALARM");
    s.SetColor(7, 0);
    s.Write(" x");
    s.NewLine();
  };
  TerminalModel terminal(25, 80);
  std::string eight_colours;
  {
    PtyAsTerminal pty;
    std::string before = "$ zentrova\r\nLEFTOVER of a shell\r\n";
    ASSERT_EQ(write(1, before.data(), before.size()), static_cast<ssize_t>(before.size()));
    TerminalPlatform platform;
    draw(platform.Screen());
    platform.Present();
    terminal.Feed(pty.Drain());
    platform.Close(true);
    terminal.Feed(pty.Drain());
  }
  ASSERT_FALSE(terminal.OnAlternateScreen());
  std::vector<std::string> shown;
  for (int r = 1; r <= 25; ++r) shown.push_back(terminal.RowText(r));
  std::vector<std::string> want = {"Bye!  Type \\ZENTROVA to restart.", "ALARM x"};
  want.resize(25);
  EXPECT_EQ(shown, want);
  EXPECT_EQ(terminal.CursorRow(), 3);
  for (int c : {1, 11, 21, 32}) {
    EXPECT_EQ(terminal.At(1, c).fg, -1) << c;
    EXPECT_EQ(terminal.At(1, c).bg, -1) << c;
  }
  for (int c = 12; c <= 20; ++c) {
    EXPECT_EQ(terminal.At(1, c).fg, 15) << c;
    EXPECT_EQ(terminal.At(1, c).bg, 0) << c;
    EXPECT_FALSE(terminal.At(1, c).blink) << c;
  }
  EXPECT_EQ(terminal.At(2, 1).fg, 15);
  EXPECT_EQ(terminal.At(2, 1).bg, AnsiOfPc(4));
  EXPECT_TRUE(terminal.At(2, 5).blink);
  EXPECT_EQ(terminal.At(2, 7).fg, -1);
  EXPECT_FALSE(terminal.At(2, 7).blink);
  EXPECT_EQ(terminal.Unknown(), std::vector<std::string>{});

  // A terminal of eight colours shows the bright white as bold white.
  env_.Set("TERM", "linux");
  {
    PtyAsTerminal pty;
    TerminalPlatform platform;
    draw(platform.Screen());
    platform.Present();
    pty.Drain();
    platform.Close(true);
    eight_colours = pty.Drain();
  }
  EXPECT_TRUE(std::regex_search(eight_colours, std::regex("1m[^A-Z]*37m[^A-Z]*\\\\ZENTROVA")))
      << testing::PrintToString(eight_colours);
}

TEST_F(TerminalPlatformTest, AProgramFindsTheScreenAsDrawnTheShellAfterItsLine) {
  // What the terminal's own screen shows while the other program runs: for
  // a program, the screen as it was drawn (and nothing from before Zentrova),
  // then what it writes.
  struct Case {
    const char* name;
    void (*run)(TerminalPlatform&);
    std::vector<std::string> normal_rows;
  };
  const Case cases[] = {
      {"noon",
       [](TerminalPlatform& p) { EXPECT_TRUE(p.Run("echo", {"NOON"})); },
       {"                      Type 'EXIT' to return to Zentrova", "NOON"}},
      // The shell finds the terminal as the user left it, with the line that
      // tells how to come back under it.
      {"shell",
       [](TerminalPlatform& p) {
         ScopedEnv shell("SHELL", "/bin/true");
         p.RunShell();
       },
       {"$ zentrova", "                      Type 'EXIT' to return to Zentrova"}},
  };
  for (const Case& c : cases) {
    TerminalModel terminal(25, 80);
    {
      PtyAsTerminal pty;
      std::string before = "$ zentrova\r\n";
      ASSERT_EQ(write(1, before.data(), before.size()), static_cast<ssize_t>(before.size()));
      TerminalPlatform platform;
      ScreenGrid& screen = platform.Screen();
      screen.Locate(1, 23);
      screen.Write("Type 'EXIT' to return to Zentrova");
      screen.Locate(2, 1);
      platform.Present();
      terminal.Feed(pty.Drain());
      c.run(platform);
      terminal.Feed(pty.Drain());
      // Back in Zentrova's own screen afterwards.
      EXPECT_TRUE(terminal.OnAlternateScreen()) << c.name;
      EXPECT_EQ(terminal.RowText(1), "                      Type 'EXIT' to return to Zentrova") << c.name;
    }
    std::vector<std::string> shown;
    for (int r = 1; r <= 25; ++r) shown.push_back(terminal.NormalRowText(r));
    std::vector<std::string> want = c.normal_rows;
    want.resize(25);
    EXPECT_EQ(shown, want) << c.name;
    EXPECT_EQ(terminal.Unknown(), std::vector<std::string>{}) << c.name;
  }
}

TEST_F(TerminalPlatformTest, TheBellRingsForEachCueThatFollowsOtherWork) {
  env_.Set("ZENTROVA_SOUND", "bell");
  std::string out;
  {
    PtyAsTerminal pty;
    TerminalPlatform platform;
    platform.Present();
    pty.Drain();
    // "pip", a message, then "bad" at once: two cues, two rings.
    platform.Tone(1000, 1);
    platform.Screen().Write("Not found");
    platform.Tone(800, 8);
    platform.Tone(400, 8);
    out = pty.Drain();
  }
  EXPECT_EQ(std::count(out.begin(), out.end(), '\x07'), 2) << testing::PrintToString(out);
}

}  // namespace
}  // namespace zv
