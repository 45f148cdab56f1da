// U: the four data files and the two archives taken back from their copies
// on the backup drive (the set the backup makes, files/backup_set.h). The
// screen shows, for each, the copy and the current file side by side: there
// or not, bytes, records and the newest date in it. A missing or damaged
// copy (an archive may be missing where both are: an older version's set),
// or copies whose marks say they are not of one backup, refuse the whole
// restore.
// On "Y" the current files are first copied into a new folder
// "before-restore-YYYYMMDD-HHMMSS" of the data directory (so that no
// earlier restore's files are overwritten); then the set is put in place in
// one step (RestoreBackupSet), which the next start of any of the programs
// finishes or undoes when a kill cuts it off.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/backup_set.h"
#include "platform/file_system.h"
#include "zvb/dates.h"
#include "zvb/functions.h"
#include "zvb/session.h"

namespace zv {

enum class DataKind { kWorkOrders, kSettings, kHistory, kHours };

struct DataFile {
  DataKind kind;
  const char* label;   // shown on the screen
  const char* name;    // in the data directory
  const char* copy;    // on the backup drive
};

// In the order they are restored.
const std::vector<DataFile>& RestoredFiles();

struct FileFigures {
  bool there = false;
  bool readable = false;
  int64_t bytes = 0;
  int64_t records = 0;  // lines for the hours file
  bool dated = false;
  CivilDate newest;
  std::optional<std::string> problem;  // none when the file is sound (or missing)
};

// What the screen shows of one file (a path, or a name in the data folder).
FileFigures FiguresOf(FileSystem& files, const std::string& name, DataKind kind);

// Puts the current files aside and restores the set in `drive_folder`.
// `aside` gets the folder's name; `kept` (when given), for a set without
// archives, what stayed of the current archives (RestoreBackupSet).
Status RestoreFromBackup(FileSystem& files, const std::string& drive_folder,
                         const ClockReading& now, std::string* aside,
                         std::vector<ArchiveKept>* kept = nullptr);
// What the screen tells of one of them after the restore.
std::string KeptText(const ArchiveKept& kept);

FunctionEnd UseBackupFiles(ZvbSession& session);

}  // namespace zv
