// The four data files and the two archives copied to the floppy drive's
// folder, each under its copy's name, as one set: after a settle, all six
// written beside their names and renamed into place only when all six are
// complete (files/backup_set.h). The first copy that fails ends the backup, the set
// on the drive as it was, and the screen says which and why until a key.
#include "maintenance/backup.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/sound_cues.h"
#include "files/text.h"
#include "files/time_text.h"
#include "platform/keys.h"

namespace zv {

namespace {

constexpr int kInteractiveRow = 10;
constexpr int kCopyingRow = 22;
constexpr int kLabelCol = 23;
constexpr int kLastRow = 24;
constexpr size_t kFailureWidth = 78;
constexpr double kMenuFailureWait = 600;

struct BackupFile {
  const char* label;  // shown after "Copying "
  BackupCopy copy;
};

constexpr BackupFile kBackupFiles[] = {
    {"WORKORDE.RS ", kBackupCopies[0]},
    {"configuration ", kBackupCopies[1]},
    {"HISTORY      ", kBackupCopies[2]},
    {"HOURS  ", kBackupCopies[3]},
    {"WORKORDE.arc ", kBackupCopies[4]},
    {"HISTORY.arc  ", kBackupCopies[5]},
};
static_assert(std::size(kBackupFiles) == std::size(kBackupCopies));

// The BACKUP screen and its question. False when the user leaves with Esc or
// lets 30 seconds pass.
bool AskToStart(Console& console, const ClockConfig& config) {
  ScreenGrid& screen = console.screen();
  DrawTitledFrame(
      console, {.title = config.MaintenanceTitle, .function_title = "BACKUP", .function_col = 37});
  screen.SetColor(7);
  screen.Locate(10, 20);
  screen.Write(std::string("Backup drive is ") + config.BackupDrive + ".");
  // Where that is on this PC (a stick's folder, most often).
  screen.Locate(11, 20);
  screen.Write(("Its folder: " + console.platform.DriveFolder(config.BackupDrive)).substr(0, 60));
  screen.Locate(12, 20);
  screen.Write("Hit any key to start, or ESC to quit.");
  WaitForKey(console, 30, WaitMode::kClear);
  if (console.PendingKey.none() || console.PendingKey == keys::kEsc) return false;
  screen.BlankRows(12, 12);
  return true;
}

// The backup that failed, named with the folder it went to and the reason,
// in yellow from row 22; it waits for a key: nobody should miss it. At
// start-up nothing runs yet; in the menu or at the exit the clock must go
// on, so it gives up after ten minutes there.
void ShowFailure(Console& console, const ClockConfig& config, int row, const BackupRun& run,
                 const Status& why) {
  ScreenGrid& screen = console.screen();
  const int fg = screen.Fg();
  const std::string after = !run.made ? "The backup there is as it was."
                            : run.folder != console.platform.DriveFolder(config.BackupDrive)
                                ? "The latest set is made; this folder is as it was."
                                : "The backup itself is made.";
  const std::vector<std::string> lines = {
      "The backup to " + run.folder + " failed: " + run.failed + ": " + why.message() + ".",
      after + " Hit any key to continue."};
  // The first line on rows 22 and 23, the last on row 24.
  std::vector<std::string> rows = WrapText(lines[0], kFailureWidth);
  rows.resize(2);
  rows.push_back(lines[1]);
  screen.SetColor(14);
  for (int r = kCopyingRow; r <= kLastRow; ++r) {
    screen.Locate(r, 2);
    const size_t i = static_cast<size_t>(r - kCopyingRow);
    if (i < rows.size()) screen.Write(rows[i]);
    screen.BlankTo(80);
  }
  screen.SetColor(fg);
  console.platform.Bell();
  console.PendingKey = keys::kNone;
  if (row == kInteractiveRow) {
    WaitForKey(console, kMenuFailureWait, WaitMode::kClear);
  } else {
    while (console.PendingKey.none()) WaitForKey(console, 3600, WaitMode::kClear);
  }
}

}  // namespace

void BackupToFloppy(Console& console, const ClockConfig& config, int row) {
  if (row == kInteractiveRow && !AskToStart(console, config)) return;

  ScreenGrid& screen = console.screen();
  const char drive = config.BackupDrive;
  console.PendingKey = keys::kNone;
  screen.Locate(row, 15);
  screen.SetColor(15);
  screen.Write(std::string("Backing up the data files onto floppy disc ") + drive);
  screen.BlankTo(79);
  screen.SetColor(7);
  screen.Locate(kCopyingRow, 15);
  screen.Write("Copying ");

  const std::string folder = console.platform.DriveFolder(drive);
  BackupRun run;
  const Status status = BackUp(console.platform.Files(), folder, SystemDate(console.platform.Now()),
                               &run, [&](int copy) {
                                 screen.Locate(kCopyingRow, kLabelCol);
                                 screen.BlankTo(80);
                                 screen.Locate(kCopyingRow, kLabelCol);
                                 screen.Write(kBackupFiles[copy].label);
                                 console.platform.Present();
                               });
  screen.Locate(kCopyingRow, kLabelCol);
  screen.BlankTo(80);
  if (!status.ok()) {
    ShowFailure(console, config, row, run, status);
    screen.BlankRows(kCopyingRow, kLastRow);
    return;
  }
  screen.Locate(kCopyingRow, 2);
  screen.BlankTo(80);
  PlayCue(console, Cue::kCancelled);
  WaitForKey(console, 5, WaitMode::kKeep);
}

}  // namespace zv
