// The hours for a payroll program: the history's clocked periods, daily
// chargeable times and work-order events of a span of days as CSV (RFC 4180:
// a header row, fields quoted where they hold a comma, a quote or a line
// break, lines ended by CR LF), in UTF-8, the names converted from code page
// 437. The columns are documented in docs/file-formats.md ("Hours export").
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace zv {

// A day as the export takes it: "2027-01-05". False when `text` is not one.
bool ParseExportDate(std::string_view text, int* yyyymmdd);

// The CSV of every entry of the history whose date lies from `first` to
// `last` (yyyymmdd, both included), oldest first. A history that cannot be
// read, or whose length is not a whole number of entries, is an error.
Status ExportHours(FileSystem& files, int first, int last, std::string* csv);

}  // namespace zv
