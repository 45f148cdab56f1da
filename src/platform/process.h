// What every program of the system does to its own process at start.
#pragma once

#include <string>

namespace zv {

// The command tail as DOS gave it: the arguments joined by single blanks, in
// code page 437 (`zentrova /q s` has the tail "/q s").
std::string CommandTail(int argc, char** argv);

// A write past the file-size limit (ulimit -f) fails with EFBIG, which the
// file system reports as "Disk full", instead of killing the program with
// SIGXFSZ halfway through a job.
void IgnoreFileSizeSignal();

}  // namespace zv
