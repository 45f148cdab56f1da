#include "platform/secret_input.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/posix_util.h"

namespace zv {

namespace {

// One line of standard input, without its end; false at the end of input
// before any character.
bool ReadLine(std::string* line) {
  line->clear();
  bool any = false;
  for (;;) {
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return any;
    any = true;
    if (c == '\n') break;
    *line += c;
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

// The terminal's modes while a secret is typed with the echo off: a signal
// that ends the program then (Ctrl+C at the prompt) gives the echo back
// first, or the shell would be left typing blind.
termios g_before_secret;
volatile sig_atomic_t g_echo_off = 0;

void GiveEchoBackAndEnd(int signal) {
  if (g_echo_off) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_before_secret);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

Status ReadSecret(const std::string& prompt, std::string* secret) {
  secret->clear();
  if (::isatty(STDIN_FILENO) == 0) {
    if (!ReadLine(secret)) return Status::Error("no password on standard input");
    return Status::OK();
  }
  std::fputs(prompt.c_str(), stderr);
  std::fflush(stderr);
  termios before {};
  if (::tcgetattr(STDIN_FILENO, &before) != 0) return Status::Error("terminal: " + DosErrorText(errno));
  termios quiet = before;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  quiet.c_lflag |= ECHONL;
  g_before_secret = before;
  struct sigaction give_back {};
  give_back.sa_handler = GiveEchoBackAndEnd;
  sigemptyset(&give_back.sa_mask);
  struct sigaction old_int {}, old_term {}, old_hup {}, old_quit {};
  ::sigaction(SIGINT, &give_back, &old_int);
  ::sigaction(SIGTERM, &give_back, &old_term);
  ::sigaction(SIGHUP, &give_back, &old_hup);
  ::sigaction(SIGQUIT, &give_back, &old_quit);
  auto restore_handlers = [&] {
    ::sigaction(SIGINT, &old_int, nullptr);
    ::sigaction(SIGTERM, &old_term, nullptr);
    ::sigaction(SIGHUP, &old_hup, nullptr);
    ::sigaction(SIGQUIT, &old_quit, nullptr);
  };
  g_echo_off = 1;
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
    g_echo_off = 0;
    restore_handlers();
    return Status::Error("terminal: " + DosErrorText(errno));
  }
  const bool read = ReadLine(secret);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
  g_echo_off = 0;
  restore_handlers();
  if (!read) return Status::Error("no password typed");
  return Status::OK();
}

Status ReadNewSecret(const std::string& prompt, const std::string& again, std::string* secret) {
  Status s = ReadSecret(prompt, secret);
  if (!s.ok()) return s;
  if (secret->empty()) return Status::Error("an empty password is no password");
  if (::isatty(STDIN_FILENO) == 0) return Status::OK();
  std::string second;
  s = ReadSecret(again, &second);
  if (!s.ok()) return s;
  if (second != *secret) {
    secret->clear();
    return Status::Error("the two passwords differ");
  }
  return Status::OK();
}

}  // namespace zv
