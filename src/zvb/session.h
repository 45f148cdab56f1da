// What one run of ZVb.exe works with: the console, the installation's words
// and titles as the time clock loads them, and the two questions every
// change asks first (may this run change files at all, and are the files
// settled).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console/console.h"
#include "files/settings.h"
#include "platform/platform.h"

namespace zv {

struct ZvbSession : Console {
  explicit ZvbSession(Platform& p) : Console(p) {}

  std::string MaintenanceTitle = "Zentrova Maintenance";
  // From the settings file, with the time clock's defaults.
  Settings Installation;
  // Why the settings file cannot be used (none when it is whole). Only the
  // restore works without it.
  std::optional<std::string> SettingsProblem;
  // A drive named on the command line ("ZVb.exe restore C"), which stands
  // in for Installation.BackupOptions; 0: none.
  char DriveOverride = 0;

  // Why this run may not change any file, none when it may: another program
  // holds the folder's lock (a run that holds it, or works under the lock
  // the clock's menu lent it, may). Asked at the start and again just
  // before every change.
  std::function<std::optional<std::string>()> ChangeRefused = [] {
    return std::optional<std::string>();
  };
};

// Reads the settings file into the session (an unreadable one is told in
// SettingsProblem).
void LoadSession(ZvbSession& session);

// Lets what a killed run left unfinished be done before anything is shown:
// the store's unfinished change (the time clock's), its leftovers and ours,
// and a removal from the work-order file that was cut short. Without a
// usable settings file nothing can be finished (the log mark is in it).
Status SettleFiles(ZvbSession& session);
// The same on the files alone; `today` is the system date "mm-dd-yyyy".
Status SettleDataFiles(FileSystem& files, const std::string& today, bool settings_usable);
// The system date "mm-dd-yyyy" on the session's clock, for the store.
std::string SessionToday(ZvbSession& session);

}  // namespace zv
