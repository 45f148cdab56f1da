#pragma once

#include "clocking/time_clock.h"
#include "files/backup_set.h"

namespace zv {

// Copies the four data files and the two archives to the backup drive's
// folder as one set (files/backup_set.h). Row 10 is the interactive form
// (own screen, asks first); any other row starts at once and reports on
// that row.
void BackupToFloppy(Console& console, const ClockConfig& config, int row);

}  // namespace zv
