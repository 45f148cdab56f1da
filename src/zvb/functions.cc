/*
 * Keeps the table of maintenance functions and runs one of them behind a row of checks. A menu key
 * or a shell name is looked up in the table; RunFunction then finishes a cut-off restore, loads
 * the settings and settles the files before it calls the entry's run pointer. A check that stops
 * the run draws the function's screen, shows the reason and returns kRefused without starting the
 * function. The restore is let past a settings problem and a failed settling.
 */
#include "zvb/functions.h"

#include "files/backup_set.h"
#include "files/text.h"
#include "zvb/hours_correction.h"
#include "zvb/print_file.h"
#include "zvb/removal.h"
#include "zvb/restore.h"
#include "zvb/screen.h"
#include "zvb/settings_functions.h"

namespace zv {

const std::vector<MaintenanceFunction>& MaintenanceFunctions() {
  // Static, because the lookups below hand out pointers into it that must outlive the call.
  static const std::vector<MaintenanceFunction> kFunctions = {
      {'U', "restore", "use the backup data files", true, UseBackupFiles},
      {'S', "shipped", "remove old shipped work orders", true, RemoveOldShipped},
      {'F', "forgotten", "remove forgotten work orders", true, RemoveForgotten},
      {'P', "print", "print the current work-order file", false, PrintWorkOrderFile},
      {'M', "macros", "macro key setup: the arrow keys' texts", true, MacroKeySetup},
      {'D', "drive", "select the drive for backup", true, SelectBackupDrive},
      {kNoMenuKey, "hours", "correct an employee's clocked hours and day time", true,
       CorrectHours},
  };
  return kFunctions;
}

const MaintenanceFunction* FunctionForKey(char key) {
  const std::string upper = Upper(std::string(1, key));
  for (const MaintenanceFunction& f : MaintenanceFunctions()) {
    // The hours entry is skipped, so that a key of '\0' finds nothing instead of it.
    if (f.key != kNoMenuKey && f.key == upper[0]) return &f;
  }
  return nullptr;
}

const MaintenanceFunction* FunctionNamed(std::string_view name) {
  for (const MaintenanceFunction& f : MaintenanceFunctions()) {
    // Compared as typed: "RESTORE" finds nothing.
    if (name == f.name) return &f;
  }
  return nullptr;
}

std::string FunctionTitle(const ZvbSession& session, char key) {
  // An item word "job" gives "JOBS", as in "REMOVE OLD SHIPPED JOBS".
  const std::string items = Upper(session.Installation.ItemWord) + "S";
  switch (key) {
    case 'U':
      return "USE THE BACKUP DATA FILES";
    case 'S':
      return "REMOVE OLD SHIPPED " + items;
    case 'F':
      return "REMOVE FORGOTTEN " + items;
    case 'P':
      return "PRINT CURRENT " + Upper(session.Installation.ItemWord) + " FILE";
    case 'M':
      return "MACRO KEY SETUP";
    case 'D':
      return "SELECT DRIVE FOR BACKUP";
    case kNoMenuKey:
      return "CORRECT CLOCKED HOURS";
  }
  return "";
}

FunctionEnd RunFunction(ZvbSession& session, const MaintenanceFunction& function) {
  // Asked once, so that all the tests below go by the same answer.
  const std::optional<std::string> refused = session.ChangeRefused();
  // A restore that a kill cut off is finished or undone before any data
  // file is read (another clock's files are its own).
  const Status restored = !refused ? FinishRestore(session.platform.Files()) : Status::OK();
  // Comes after FinishRestore, which may have put another settings file in place, and before the
  // titles, which need the item word.
  LoadSession(session);
  const bool restore = function.key == 'U';
  if (!restored.ok()) {
    DrawFunctionScreen(session, FunctionTitle(session, function.key));
    ShowRefusal(session, {"A restore that was cut off cannot be finished: " + restored.message() + ".",
                          "Nothing has been changed."});
    return FunctionEnd::kRefused;
  }
  if (session.SettingsProblem && !restore) {
    DrawFunctionScreen(session, FunctionTitle(session, function.key));
    ShowRefusal(session, {*session.SettingsProblem + ".",
                          "Nothing has been changed. \"Use the backup data files\" (U, or",
                          "ZVb.exe restore) puts the settings file of the backup in place."});
    return FunctionEnd::kRefused;
  }
  // The print has changes_files false and goes on from here even while another clock holds the
  // folder.
  if (refused && function.changes_files) {
    DrawFunctionScreen(session, FunctionTitle(session, function.key));
    ShowRefusal(session, {*refused, "Nothing has been changed."});
    return FunctionEnd::kRefused;
  }
  // Another clock's files are its own to settle; a print only reads them.
  if (!refused) {
    Status s = SettleFiles(session);
    // A restore goes on after a failed settling, since it puts the backup's files in place.
    if (!s.ok() && !restore) {
      DrawFunctionScreen(session, FunctionTitle(session, function.key));
      ShowRefusal(session, {"What was left unfinished cannot be finished: " + s.message() + ".",
                            "Nothing has been changed."});
      return FunctionEnd::kRefused;
    }
  }
  return function.run(session);
}

}  // namespace zv
