// The real platform on a pseudo-terminal that stands in for stdin and
// stdout: keys as a terminal sends them, a lone Esc, a termination signal,
// a terminal that goes away, and the text left behind at the end.
#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/keys.h"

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
  std::string Drain() {
    std::string out;
    char buf[4096];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) break;
      ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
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
    setenv("TERM", "xterm-256color", 1);
    setenv("ZENTROVA_SOUND", "off", 1);
    unsetenv("ZENTROVA_SOUND_LOG");
  }
};

// Waits (a few seconds at most) for the next key.
std::string NextKey(TerminalPlatform& platform) {
  for (int i = 0; i < 20; ++i) {
    std::string key = platform.PollKey();
    if (!key.empty()) return key;
    platform.WaitForInput(0.25);
  }
  return "";
}

TEST_F(TerminalPlatformTest, KeysAsTheTerminalSendsThem) {
  std::vector<std::string> keys;
  bool waiting_before = true, waiting_after = false;
  {
    PtyAsTerminal pty;
    TerminalPlatform platform;
    pty.Drain();
    pty.Type("\x1bOP" "J\xc3\xbc" "\x1b[5;5~" "\x7f" "\x03");
    for (int i = 0; i < 6; ++i) keys.push_back(NextKey(platform));
    // A lone Esc: not a key at once, the Esc key after the short time-out.
    pty.Type("\x1b");
    waiting_before = platform.KeyWaiting();
    platform.WaitForInput(1);
    waiting_after = platform.KeyWaiting();
    keys.push_back(platform.PollKey());
    keys.push_back(platform.PollKey());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{keys::F(1), "J", "\x81", keys::kCtrlPgUp, keys::kBackspace,
                                            "\x03", keys::kEsc, ""}));
  EXPECT_FALSE(waiting_before);
  EXPECT_TRUE(waiting_after);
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

TEST_F(TerminalPlatformTest, CloseLeavesTheScreenTextForTheUser) {
  std::string after_close;
  {
    PtyAsTerminal pty;
    TerminalPlatform platform;
    ScreenGrid& screen = platform.Screen();
    screen.Write("Bye!  Type \\ZENTROVA to restart.");
    screen.Locate(3, 1);
    screen.Write("J\x81rgen \xC9\xCD\xBB");
    platform.Present();
    pty.Drain();
    platform.Close(true);
    after_close = pty.Drain();
  }
  // After the terminal is given back: the rows down to the last one that
  // holds text, as plain lines.
  size_t text = after_close.find("Bye!");
  ASSERT_NE(text, std::string::npos) << after_close;
  EXPECT_EQ(after_close.substr(text), "Bye!  Type \\ZENTROVA to restart.\r\n\r\nJürgen ╔═╗\r\n");
}

}  // namespace
}  // namespace zv
