// The time-clock program ZENTROVA: the real terminal, one State, and the
// orderly ways out.
#include <cstdio>
#include <exception>
#include <string>

#include "console/program_state.h"
#include "platform/directory_lock.h"
#include "platform/process.h"
#include "platform/terminal/terminal_platform.h"
#include "shell/exit.h"
#include "shell/main_screen.h"

namespace {

// The exit status when another clock holds the data directory.
constexpr int kAlreadyRunning = 3;

// Start-up fills LastEntry from the settings file. Before that it holds
// nothing, and saving it "as at exit" would blank every employee's last
// work-order number on the disc. (Once loaded, an entry is never empty.)
bool LastEntriesLoaded(const zv::State& state) {
  for (int e = 1; e <= zv::kEmployees; ++e) {
    if (!state.LastEntry[e].empty()) return true;
  }
  return false;
}

// SIGTERM, SIGHUP, SIGINT: save what exit saves. True when the goodbye text
// is to stay on the screen.
bool SaveAsAtExit(zv::State& state) {
  if (!LastEntriesLoaded(state)) return false;
  try {
    zv::ExitProgram(state, false);
  } catch (const zv::ProgramEnd& end) {
    return end.leave_screen_text;
  }
  return false;
}

// The program on the real terminal; its exit status.
int Run(const std::string& tail) {
  zv::TerminalPlatform platform;
  zv::State state(platform);
  try {
    zv::ProgramMain(state, tail);
  } catch (const zv::ProgramEnd& end) {
    platform.Close(end.leave_screen_text);
    return end.exit_code;
  } catch (const zv::TerminationRequest& request) {
    platform.Close(SaveAsAtExit(state));
    return 128 + request.signal;  // the status a signal gives
  }
  platform.Close(true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string tail = zv::CommandTail(argc, argv);

  // One clock per data directory, settled before the terminal is touched,
  // so that a second one leaves the first one's screen and files alone. A
  // folder where no lock can be made at all (read-only, a file system
  // without locks) runs without one: its writes say what is wrong.
  int holder = 0;
  zv::Status lock = zv::HoldDirectoryLock(".", &holder);
  if (lock.Is(zv::StatusCode::kLocked)) {
    if (holder > 0) {
      std::fprintf(stderr, "Zentrova is already running in this folder (process %d).\n", holder);
    } else {
      std::fputs("Zentrova is already running in this folder.\n", stderr);
    }
    return kAlreadyRunning;
  }

  try {
    return Run(tail);
  } catch (const std::exception& e) {
    // The platform is gone by now, and with it the screen: the message
    // lands on a terminal in order.
    std::fprintf(stderr, "zentrova: %s\n", e.what());
    return 1;
  }
}
