// "ZVb.exe export --from YYYY-MM-DD --to YYYY-MM-DD [--out FILE]": the hours
// of those days as CSV for a payroll program (files/hours_export.h), on
// standard output or into FILE (written complete, then renamed into place).
// It only reads the history, so it runs also while a clock runs.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

namespace zv {

// The exit status: 0 done (the CSV in *csv when no --out was given), 1 the
// history could not be read or FILE not written (*message says why), 2 a bad
// command line.
int RunExport(FileSystem& files, const std::vector<std::string>& args, std::string* csv,
              std::string* message);

}  // namespace zv
