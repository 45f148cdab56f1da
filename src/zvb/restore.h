// U: the four data files taken back from their copies on the backup drive
// (the copies the backup makes, maintenance/backup.h). The screen shows, for
// each, the copy and the current file side by side: there or not, bytes,
// records and the newest date in it. A missing or damaged copy refuses the
// whole restore. On "Y" the current files are first copied into a new
// folder "before-restore-YYYYMMDD-HHMMSS" of the data directory (so that no
// earlier restore's files are overwritten), then each copy is written
// complete beside its file and renamed over it.
//
// Order of writes, so that the time clock never replays its history onto a
// half-restored set: the current files put aside; the log mark (settings
// record 16) blanked, which the store reads as "nothing unfinished"; the
// work-order file, the history and the hours file restored; the settings
// file last, as its copy holds it, with the archive mark blanked. A kill
// leaves each file whole, either as it was or as its copy; every file that
// is already the copy's has its former contents in the folder.
#pragma once

#include <string>
#include <vector>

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
  std::string problem;  // "" when the file is sound (or missing)
};

// What the screen shows of one file (a path, or a name in the data folder).
FileFigures FiguresOf(FileSystem& files, const std::string& name, DataKind kind);

// Puts the current files aside and restores the copies in `drive_folder`.
// `mark_usable`: the current settings file is whole, so its log mark can be
// blanked first. `aside` gets the folder's name. When a copy fails, the files
// restored so far are put back from the folder.
Status RestoreFromBackup(FileSystem& files, const std::string& drive_folder,
                         const ClockReading& now, bool mark_usable, std::string* aside);

FunctionEnd UseBackupFiles(ZvbSession& session);

}  // namespace zv
