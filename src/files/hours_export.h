// The hours for a payroll program: the history's clocked periods, daily
// chargeable times and work-order events of a span of days as CSV (RFC 4180:
// a header row, fields quoted where they hold a comma, a quote or a line
// break, lines ended by CR LF), in UTF-8, the names converted from code page
// 437. The columns are documented in docs/file-formats.md ("Hours export").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/history_file.h"
#include "files/history_sequence.h"
#include "platform/file_system.h"

namespace zv {

// One field of a CSV line, UTF-8: quoted (RFC 4180) where it holds a comma, a
// quote or a line break; one that begins with "=", "+", "-", "@", a tab or a
// carriage return gets a leading "'" first, so that a spreadsheet opening the
// file shows it as text and never runs it as a formula.
std::string CsvCell(std::string_view text);
// CsvCell(Cp437ToUtf8(cp437)) appended to `*csv`, without the strings
// between: what the export writes each field with.
void AppendCsvCell(std::string_view cp437, std::string* csv);

// A day as the export takes it: "2027-01-05". False when `text` is not one.
bool ParseExportDate(std::string_view text, int* yyyymmdd);

// Where the CSV goes, a piece at a time; an error it returns ends the
// export.
using CsvSink = std::function<Status(std::string_view)>;

// The CSV of every entry of the history (archive and history as one
// sequence, files/history_sequence.h) whose line falls from `first` to
// `last` (yyyymmdd, both included), oldest first, into `sink` as it is
// made: the history read in blocks of `block_entries` entries, and the CSV
// handed on in pieces of some tens of kilobytes, so that the memory it takes
// is the same whatever the history's length. A history's running state
// (who is in, the holder of each work order a cancelled record names, the
// last date) comes from every entry before the span, each looked at in
// place; only the lines of the span are made. The entries are read twice:
// first for the numbers the cancelled records name (a cancelled record names
// no holder, so only theirs are kept: a few bytes for each such number,
// nothing for the others).
Status StreamHours(const HistorySequence& history, int first, int last, const CsvSink& sink,
                   size_t block_entries = kSequenceBlockEntries);

// The same from the files: a file that cannot be read, or whose length is
// not a whole number of entries where the sequence takes it (both looked at
// before the first byte goes out), is an error; so is one replaced while it
// was read (the history shortened meanwhile). A shortening or a restore
// under way when it begins is waited for, with `pause` between the looks
// (HistorySequence::Open). Entries appended while it is read are left for
// the next export.
Status StreamHours(FileSystem& files, const Pauser& pause, int first, int last,
                   const CsvSink& sink);

// The summary for payroll over the same entries, into `sink` in one piece
// when complete: per employee (by name) and day, the hours clocked and the
// hours booked on work orders, then the employee's total of the span (the
// columns are in docs/file-formats.md, "Hours summary").
Status StreamHoursSummary(FileSystem& files, const Pauser& pause, int first, int last,
                          const CsvSink& sink);

// StreamHours into `csv` (the header alone on an error).
Status ExportHours(FileSystem& files, const Pauser& pause, int first, int last, std::string* csv);

}  // namespace zv
