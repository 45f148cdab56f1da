#include "platform/secret_input.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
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
  if (::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
    return Status::Error("terminal: " + DosErrorText(errno));
  }
  const bool read = ReadLine(secret);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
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
