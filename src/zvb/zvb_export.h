// "ZVb.exe export --from YYYY-MM-DD --to YYYY-MM-DD [--out FILE]": the hours
// of those days as CSV for a payroll program (files/hours_export.h), on
// standard output or into FILE (written complete, then renamed into place).
// It only reads the history, so it runs also while a clock runs. The history
// is read in blocks and the CSV written as it is made, so that a history of
// any length takes the same little memory.
#pragma once

#include <string>
#include <vector>

#include "files/hours_export.h"
#include "platform/file_system.h"
#include "platform/pause.h"

namespace zv {

// The exit status: 0 done (the CSV in *csv when no --out was given), 1 the
// history could not be read or FILE not written (*message says why), 2 a bad
// command line. A shortening or a restore under way is waited for a moment,
// `pause` between the looks (files/history_sequence.h).
int RunExport(FileSystem& files, const Pauser& pause, const std::vector<std::string>& args,
              std::string* csv, std::string* message);
// The same with the CSV handed to `out` as it is made when no --out is given
// (then a failure after the first piece leaves what went out incomplete,
// which the exit status 1 says). Into FILE it goes through "FILE.new",
// synced and renamed into place only when complete.
int RunExport(FileSystem& files, const Pauser& pause, const std::vector<std::string>& args,
              const CsvSink& out, std::string* message);

}  // namespace zv
