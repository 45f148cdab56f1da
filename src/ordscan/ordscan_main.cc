// ORDSCAN, the companion utility, on the real terminal. It refuses to start
// while a time clock runs in the folder, before it asks for anything, and
// leaves its last lines on the terminal when it ends.
#include <cstdio>
#include <exception>
#include <string>

#include "console/console.h"
#include "ordscan/ordscan.h"
#include "platform/directory_lock.h"
#include "platform/process.h"
#include "platform/terminal/terminal_platform.h"

namespace {

int Run(const std::string& tail) {
  zv::TerminalPlatform platform;
  zv::Console console(platform);
  int code = zv::kOrdscanDone;
  try {
    code = zv::OrdscanMain(console, tail);
  } catch (const zv::TerminationRequest& request) {
    // The work-order file is as it was; the screen says where it stopped.
    platform.Close(true);
    return 128 + request.signal;
  }
  // The screen goes first, then its text is written for the prompt.
  platform.Close(true);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string tail = zv::CommandTail(argc, argv);

  // The time clock writes the work-order file while it runs: the two never
  // run together on one folder.
  if (const int holder = zv::DirectoryLockHolder("."); holder != 0) {
    std::fprintf(stderr,
                 "ORDSCAN cannot run while Zentrova is running in this folder (process %d).\n",
                 holder);
    return zv::kOrdscanClockRunning;
  }

  try {
    return Run(tail);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ordscan: %s\n", e.what());
    return 1;
  }
}
