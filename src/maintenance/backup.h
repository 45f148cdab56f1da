#pragma once

#include "console/program_state.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/work_order_file.h"

namespace zv {

// A data file and the name of its copy in the backup drive's folder.
struct BackupCopy {
  const char* source;  // in the data directory
  const char* target;  // in the drive's folder
};
// The four, in the order the backup makes them.
inline constexpr BackupCopy kBackupCopies[] = {
    {kWorkOrderFile, "WORKORDE.bak"},
    {kSettingsFile, "zvstuff.bak"},
    {kHistoryFile, "HISTORY.bak"},
    {kHoursFile, "hours.bak"},
};

// Copies the four data files to the backup drive's folder. Row 10 is the
// interactive form (own screen, asks first); any other row starts at once
// and reports on that row.
void BackupToFloppy(State& state, int row);

}  // namespace zv
