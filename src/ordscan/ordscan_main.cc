// ORDSCAN, the companion utility, on the real terminal. It refuses to start
// while another program of the system holds the folder, before it asks for
// anything, and leaves its last lines on the terminal when it ends.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/printer_spool.h"
#include "files/data_folder.h"
#include "ordscan/ordscan.h"
#include "platform/directory_lock.h"
#include "platform/file_system.h"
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

  const std::optional<std::string> refused = zv::DataFolderRefusal(
      *zv::NewPosixFileSystem("."), {zv::kSpoolFile, zv::kCutFile, zv::kOrdscanFile});
  if (refused) {
    std::fputs(refused->c_str(), stderr);
    return zv::kOrdscanRefused;
  }

  // ORDSCAN checks the work-order file and replaces it later: no other
  // program of the system may change the folder in between, so it holds
  // the folder's lock for its whole run, and without one it does nothing.
  zv::LockHolder holder;
  const zv::Status lock = zv::HoldDirectoryLock(".", "ORDSCAN", &holder);
  if (lock.Is(zv::StatusCode::kLocked)) {
    std::string text = "ORDSCAN cannot run while " +
                       (holder.program.empty() ? std::string("Zentrova") : holder.program) +
                       " is running in this folder";
    if (holder.pid > 0) text += " (process " + std::to_string(holder.pid) + ")";
    std::fprintf(stderr, "%s.\n", text.c_str());
    return zv::kOrdscanClockRunning;
  }
  if (!lock.ok()) {
    std::fprintf(stderr, "ORDSCAN cannot lock this folder (%s): nothing has been done.\n",
                 lock.message().c_str());
    return zv::kOrdscanRefused;
  }

  try {
    return Run(tail);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ordscan: %s\n", e.what());
    return 1;
  }
}
