// The four data files copied to the floppy drive's folder, each under its
// ".bak" name. Every copy is written complete beside its target and renamed
// into place, so a copy that fails or is cut short leaves the older backup
// as it was. A failed copy is shown on the screen and the others still run.
#include "maintenance/backup.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/sound_cues.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/work_order_file.h"
#include "platform/keys.h"

namespace zv {

namespace {

constexpr int kInteractiveRow = 10;
constexpr int kCopyingRow = 22;
constexpr int kLabelCol = 23;
// Failed copies are listed from this row on, two to a row.
constexpr int kFailureRow = 23;

struct BackupFile {
  const char* label;  // shown after "Copying "
  BackupCopy copy;
};

constexpr BackupFile kBackupFiles[] = {
    {"WORKORDE.RS ", kBackupCopies[0]},
    {"configuration ", kBackupCopies[1]},
    {"HISTORY      ", kBackupCopies[2]},
    {"HOURS  ", kBackupCopies[3]},
};

// The BACKUP screen and its question. False when the user leaves with Esc or
// lets 30 seconds pass.
bool AskToStart(State& state) {
  ScreenGrid& screen = state.screen();
  DrawTitledFrame(state, {.title = state.MaintenanceTitle, .function_title = "BACKUP", .function_col = 37});
  screen.SetColor(7);
  screen.Locate(10, 20);
  screen.Write(std::string("Backup drive is ") + state.BackupDrive + ".");
  screen.Locate(12, 20);
  screen.Write("Hit any key to start, or ESC to quit.");
  WaitForKey(state, 30, WaitMode::kClear);
  if (state.PendingKey.empty() || state.PendingKey == keys::kEsc) return false;
  screen.BlankRows(12, 12);
  return true;
}

void ShowFailures(State& state, const std::vector<std::string>& failures) {
  ScreenGrid& screen = state.screen();
  const int fg = screen.Fg();
  screen.SetColor(14);
  for (size_t i = 0; i < failures.size(); i += 2) {
    std::string line = failures[i];
    if (i + 1 < failures.size()) line += "   " + failures[i + 1];
    screen.Locate(kFailureRow + static_cast<int>(i / 2), 15);
    screen.Write(line.substr(0, 65));
    screen.BlankTo(79);
  }
  screen.SetColor(fg);
}

}  // namespace

void BackupToFloppy(State& state, int row) {
  if (row == kInteractiveRow && !AskToStart(state)) return;

  ScreenGrid& screen = state.screen();
  const char drive = state.BackupDrive;
  state.PendingKey.clear();
  screen.Locate(row, 15);
  screen.SetColor(15);
  screen.Write(std::string("Backing up the data files onto floppy disc ") + drive);
  screen.BlankTo(79);
  screen.SetColor(7);
  screen.Locate(kCopyingRow, 15);
  screen.Write("Copying ");

  const std::string folder = state.platform.DriveFolder(drive);
  FileSystem& files = state.platform.Files();
  std::vector<std::string> failures;
  for (const BackupFile& file : kBackupFiles) {
    screen.Write(file.label);
    state.platform.Present();
    Status status = files.Copy(file.copy.source, folder + "/" + file.copy.target);
    if (!status.ok()) {
      failures.push_back(std::string(file.copy.source) + ": " + status.message());
      ShowFailures(state, failures);
    }
    screen.Locate(kCopyingRow, kLabelCol);
    screen.BlankTo(80);
    screen.Locate(kCopyingRow, kLabelCol);
  }
  screen.Locate(kCopyingRow, 2);
  screen.BlankTo(80);
  PlayCue(state, Cue::kCancelled);
  WaitForKey(state, 5, WaitMode::kKeep);
}

}  // namespace zv
