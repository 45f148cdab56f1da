#include "platform/process.h"

#include <unistd.h>

#include <csignal>

namespace zv {

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

int ParentProcess() { return static_cast<int>(::getppid()); }

}  // namespace zv
