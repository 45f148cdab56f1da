/*
 * Ignores one signal and joins the arguments into a single string.
 */
#include "platform/process.h"

#include <unistd.h>

#include <csignal>

#include "platform/cp437.h"

namespace zv {

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string CommandTail(int argc, char** argv) {
  std::string tail;
  // argv[0] is the program itself; with argc 1 the tail stays empty.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return Utf8ToCp437(tail);
}

}  // namespace zv
