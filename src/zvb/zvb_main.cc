// ZVb.exe, the maintenance-functions program: the six functions of the time
// clock's maintenance menu (started with the byte 15 and the menu key, or by
// name from the shell), the installation's settings file (init, set), the
// hours export for payroll (export) and the help.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "console/printer_spool.h"
#include "files/data_folder.h"
#include "files/time_text.h"
#include "platform/cp437.h"
#include "platform/directory_lock.h"
#include "platform/file_system.h"
#include "platform/pause.h"
#include "platform/process.h"
#include "platform/secret_input.h"
#include "platform/terminal/system.h"
#include "platform/terminal/terminal_platform.h"
#include "zvb/archive.h"
#include "zvb/functions.h"
#include "zvb/office_access.h"
#include "zvb/session.h"
#include "zvb/zvb_export.h"
#include "zvb/zvb_help.h"
#include "zvb/zvb_init.h"

namespace {

constexpr int kRefusedOrFailed = 1;
constexpr int kBadCommandLine = 2;
constexpr int kClockRuns = 3;

// How ZVb.exe names itself in the folder's lock file.
constexpr const char* kProgramName = "ZVb.exe";

// Takes the folder's lock for the whole run: the one the clock lends when
// its maintenance menu starts this run, else one of its own.
zv::Status HoldFolder(zv::LockHolder* holder) {
  *holder = zv::LockHolder{};
  if (zv::HoldLentDirectoryLock(".").ok()) return zv::Status::OK();
  return zv::HoldDirectoryLock(".", kProgramName, holder);
}

// Why nothing may be changed: another program holds the folder.
std::string HeldElsewhere(const zv::LockHolder& holder) {
  const std::string pid = holder.pid > 0 ? " (process " + std::to_string(holder.pid) + ")" : "";
  if (holder.program.empty() || holder.program == "Zentrova") {
    return "A time clock" + pid +
           " runs on this folder: ZVb.exe changes nothing while it runs. Use the clock's "
           "maintenance menu, or leave the clock first.";
  }
  return holder.program + pid +
         " runs on this folder: ZVb.exe changes nothing while it runs. Try again once it has "
         "ended.";
}

std::string CannotLock(const zv::Status& status) {
  return "ZVb.exe cannot lock this folder (" + status.message() + "): nothing has been changed.";
}

int Usage() {
  std::fputs(zv::kUsage, stderr);
  return kBadCommandLine;
}

// The function on the real terminal, under the folder's lock. Held by
// another program, the folder is only read: a function that changes files
// is refused, a print runs (and leaves the files to their holder).
int RunOnTerminal(const zv::MaintenanceFunction& function, char drive, bool by_name) {
  zv::LockHolder holder;
  const zv::Status lock = HoldFolder(&holder);
  std::optional<std::string> refused;
  if (lock.Is(zv::StatusCode::kLocked)) {
    refused = HeldElsewhere(holder);
    if (function.changes_files) {
      std::fprintf(stderr, "%s\n", refused->c_str());
      return kClockRuns;
    }
  } else if (!lock.ok()) {
    std::fprintf(stderr, "%s\n", CannotLock(lock).c_str());
    return kRefusedOrFailed;
  }
  zv::TerminalPlatform platform;
  zv::ZvbSession session(platform);
  session.ChangeRefused = [refused] { return refused; };
  session.DriveOverride = drive;
  zv::FunctionEnd end = zv::FunctionEnd::kNoChange;
  try {
    end = zv::RunFunction(session, function);
  } catch (const zv::TerminationRequest& request) {
    platform.Close(false);
    return 128 + request.signal;
  }
  // Started by hand, the last screen stays readable at the prompt; the
  // clock's menu redraws its own.
  platform.Close(by_name);
  return end == zv::FunctionEnd::kRefused || end == zv::FunctionEnd::kFailed ? kRefusedOrFailed : 0;
}

// The argument the maintenance menu passes: the byte 15 and the key as
// typed (blanks before it are the command line's).
bool MenuKey(const std::string& arg, char* key) {
  const size_t at = arg.find_first_not_of(' ');
  if (at == std::string::npos || arg[at] != '\x0f' || arg.size() != at + 2) return false;
  *key = arg[at + 1];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  zv::IgnoreFileSizeSignal();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && zv::IsHelpArgument(args[0])) {
    std::fputs(zv::HelpText().c_str(), stdout);
    return 0;
  }
  if (args.empty()) return Usage();
  const std::optional<std::string> refused =
      zv::DataFolderRefusal(*zv::NewPosixFileSystem("."), {zv::kSpoolFile, zv::kCutFile});
  if (refused) {
    std::fputs(refused->c_str(), stderr);
    return kRefusedOrFailed;
  }
  try {
    if (args[0] == "set" && zv::AsksForOfficePassword({args.begin() + 1, args.end()})) {
      std::string message;
      const int code = zv::RunSetOfficePassword(
          ".", {args.begin() + 1, args.end()},
          [](std::string* password) {
            return zv::ReadNewSecret("Office password: ", "The same again: ", password);
          },
          &message);
      std::fputs((message + "\n").c_str(), code == 0 ? stdout : stderr);
      return code;
    }
    if (args[0] == "init" || args[0] == "set") {
      zv::LockHolder holder;
      const zv::Status lock = HoldFolder(&holder);
      const bool held_elsewhere = lock.Is(zv::StatusCode::kLocked);
      if (!lock.ok() && (!held_elsewhere || args[0] == "init")) {
        std::fprintf(stderr, "%s\n",
                     (held_elsewhere ? HeldElsewhere(holder) : CannotLock(lock)).c_str());
        return held_elsewhere ? kClockRuns : kRefusedOrFailed;
      }
      auto files = zv::NewPosixFileSystem(".");
      const std::vector<std::string> rest(args.begin() + 1, args.end());
      std::string message;
      const zv::PasswordReader read_password = [&](std::string* password) {
        return zv::ReadNewSecret(args[0] == "init" ? "Maintenance password: " : "New password: ",
                                 "The same again: ", password);
      };
      const int code =
          args[0] == "init"
              ? zv::RunInit(*files, rest, read_password, &message)
              : zv::RunSet(*files, rest,
                           held_elsewhere ? std::optional<std::string>(HeldElsewhere(holder))
                                          : std::nullopt,
                           zv::SystemDate(zv::ReadSystemClock()), read_password, &message);
      std::fputs((zv::Cp437ToUtf8(message) + "\n").c_str(), code == 0 ? stdout : stderr);
      if (code == kBadCommandLine) std::fputs(zv::kUsage, stderr);
      return code;
    }
    if (args[0] == "export") {
      auto files = zv::NewPosixFileSystem(".");
      std::string message;
      const int code = zv::RunExport(
          *files, zv::SleepFor, std::vector<std::string>(args.begin() + 1, args.end()),
          [](std::string_view piece) {
            if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) {
              return zv::Status::Error(zv::StatusCode::kIOError, "the output could not be written");
            }
            return zv::Status::OK();
          },
          &message);
      if (std::fflush(stdout) != 0 && code == 0) {
        std::fputs("ZVb.exe export: the output could not be written.\n", stderr);
        return 1;
      }
      if (!message.empty()) std::fputs((message + "\n").c_str(), stderr);
      if (code == kBadCommandLine) std::fputs(zv::kUsage, stderr);
      return code;
    }
    char key = 0;
    if (args.size() == 1 && MenuKey(args[0], &key)) {
      const zv::MaintenanceFunction* function = zv::FunctionForKey(key);
      if (function == nullptr) {
        std::fprintf(stderr, "ZVb.exe: no maintenance function has the key %c.\n", key);
        return kBadCommandLine;
      }
      return RunOnTerminal(*function, 0, false);
    }
    const zv::MaintenanceFunction* function = zv::FunctionNamed(args[0]);
    if (function == nullptr) return Usage();
    char drive = 0;
    if (args.size() == 2 && function->key == 'U' && args[1].size() == 1) {
      drive = static_cast<char>(args[1][0] & ~0x20);
      if (drive < 'A' || drive > 'D') return Usage();
    } else if (args.size() != 1) {
      return Usage();
    }
    return RunOnTerminal(*function, drive, true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ZVb.exe: %s\n", e.what());
    return kRefusedOrFailed;
  }
}
