// What every program of the system does to its own process at start.
#pragma once

namespace zv {

// A write past the file-size limit (ulimit -f) fails with EFBIG, which the
// file system reports as "Disk full", instead of killing the program with
// SIGXFSZ halfway through a job.
void IgnoreFileSizeSignal();

// The pid of the process that started this one (a time clock that runs
// ZVb.exe from its menu is its parent).
int ParentProcess();

}  // namespace zv
