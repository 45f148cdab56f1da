// The time-clock program ZENTROVA: the real terminal, one TimeClock, and the
// orderly ways out.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "clocking/time_clock.h"
#include "console/printer_spool.h"
#include "files/data_folder.h"
#include "platform/directory_lock.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/terminal/terminal_platform.h"
#include "shell/exit.h"
#include "shell/main_screen.h"

namespace {

// The exit status when another program holds the data directory.
constexpr int kAlreadyRunning = 3;
// How the clock names itself in the folder's lock file.
constexpr const char* kProgramName = "Zentrova";
// The exit status when a data file is no file of ours (a link, a folder, a
// sparse file ...): refused at start-up, as a bad settings file is.
constexpr int kFilesNotOurs = 1;

// Start-up fills LastEntry from the settings file. Before that it holds
// nothing, and saving it "as at exit" would blank every employee's last
// work-order number on the disc. (Once loaded, an entry is never empty.)
bool LastEntriesLoaded(const zv::MainScreen& main_screen) {
  for (int e = 1; e <= zv::kEmployees; ++e) {
    if (!main_screen.LastEntry[e].empty()) return true;
  }
  return false;
}

// SIGTERM, SIGHUP, SIGINT: save what exit saves. True when the goodbye text
// is to stay on the screen.
bool SaveAsAtExit(zv::Console& console, const zv::ClockConfig& config,
                  zv::MainScreen& main_screen) {
  if (!LastEntriesLoaded(main_screen)) return false;
  try {
    zv::ExitProgram(console, config, main_screen, false);
  } catch (const zv::ProgramEnd& end) {
    return end.leave_screen_text;
  }
  return false;
}

// The program on the real terminal; its exit status.
int Run(const std::string& tail) {
  zv::TerminalPlatform platform;
  zv::TimeClock clock(platform);
  try {
    zv::ProgramMain(clock, tail);
  } catch (const zv::ProgramEnd& end) {
    platform.Close(end.leave_screen_text);
    return end.exit_code;
  } catch (const zv::TerminationRequest& request) {
    platform.Close(SaveAsAtExit(clock.console, clock.config, clock.main_screen));
    return 128 + request.signal;  // the status a signal gives
  }
  platform.Close(true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string tail = zv::CommandTail(argc, argv);

  // Before anything opens them (the lock too), and before the terminal is
  // taken, so that the lines stay readable.
  const std::optional<std::string> refused =
      zv::DataFolderRefusal(*zv::NewPosixFileSystem("."), {zv::kSpoolFile, zv::kCutFile});
  if (refused) {
    std::fputs(refused->c_str(), stderr);
    return kFilesNotOurs;
  }

  // One program at a time per data directory, settled before the terminal
  // is touched, so that a second one leaves the first one's screen and
  // files alone. A folder where no lock can be made at all (a folder or a
  // link in the lock file's place, a folder that may not be written) gets
  // no clock either: nothing runs unlocked.
  zv::LockHolder holder;
  const zv::Status lock = zv::HoldDirectoryLock(".", kProgramName, &holder);
  if (lock.Is(zv::StatusCode::kLocked)) {
    const bool clock = holder.program.empty() || holder.program == kProgramName;
    std::string text = clock ? "Zentrova is already running" : holder.program + " is running";
    text += " in this folder";
    if (holder.pid > 0) text += " (process " + std::to_string(holder.pid) + ")";
    text += ".";
    std::fprintf(stderr, "%s\n", text.c_str());
    return kAlreadyRunning;
  }
  if (!lock.ok()) {
    std::fprintf(stderr, "Zentrova cannot lock this folder (%s), so it does not start.\n",
                 lock.message().c_str());
    return 1;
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
