// The archive "WORKORDE.arc": every work order that ZVb.exe removes from the
// work-order file, in the same 76-byte records, newest last. Nothing removed
// is ever lost: the records are appended to the archive (synced) before the
// work-order file is replaced.
//
// Order of writes of a removal, and why a kill anywhere loses nothing and
// archives nothing twice:
//   1. settings record 251 (the archive mark) := the archive's length L;
//   2. the records that go are appended to the archive in one append;
//   3. the work-order file without them is written complete to
//      "WORKORDE.new" and renamed over "WORKORDE.rs";
//   4. the archive mark is blanked.
// A kill after 2 and before 3 leaves the records in both files. The next run
// of ZVb.exe finishes the removal first (FinishRemoval): with the mark set,
// the archive's bytes past L are the records of the cut-off removal, and it
// takes those still in the work-order file out of it instead of archiving
// them again. A cut-off append (a length past L that is no whole number of
// records) was never complete, so the work-order file was never touched:
// the tail goes.
#pragma once

#include <string>
#include <vector>

#include "files/work_order_file.h"
#include "platform/file_system.h"

namespace zv {

// The store does the writing (Store::ArchiveAndRemove, Store::FinishRemoval
// in files/store_archive.cc); these are ZVb.exe's names for it.

// Finishes a removal that a kill cut short; without one (a blank mark) it
// writes nothing. An error when the work-order file is damaged or cannot be
// read or written; the mark then stays for the next run.
Status FinishRemoval(FileSystem& files);

// Archives and removes the records at `positions` (1-based, ascending) of
// the work-order file, whose bytes `data` were read just before. The other
// records keep their order. When a step fails, what was done is put back and
// the reason given; should the putting back fail too, `*unfinished` is set:
// the records are archived, and FinishRemoval takes them out of the file.
Status ArchiveAndRemove(FileSystem& files, const std::string& data,
                        const std::vector<int>& positions, bool* unfinished);

}  // namespace zv
