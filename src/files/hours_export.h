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

// One field of a CSV line, UTF-8: quoted (RFC 4180) where it holds a comma, a
// quote or a line break; one that begins with "=", "+", "-", "@", a tab or a
// carriage return gets a leading "'" first, so that a spreadsheet opening the
// file shows it as text and never runs it as a formula.
std::string CsvCell(std::string_view text);

// A day as the export takes it: "2027-01-05". False when `text` is not one.
bool ParseExportDate(std::string_view text, int* yyyymmdd);

// The CSV of every entry of the history whose date lies from `first` to
// `last` (yyyymmdd, both included), oldest first. A history that cannot be
// read, or whose length is not a whole number of entries, is an error.
Status ExportHours(FileSystem& files, int first, int last, std::string* csv);
// The same from the history's bytes read already (the office view reads
// each file once per answer).
Status ExportHistory(std::string_view history, int first, int last, std::string* csv);

}  // namespace zv
