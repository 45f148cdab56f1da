// A backup is one set of the data files, and a restore puts one set in
// place in one step.
//
// A set holds the four data files and both archives, HISTORY.arc (the
// entries the history shortening took off) and WORKORDE.arc (the work
// orders ZVb.exe removed): the history, the settings (with the log mark and
// the archives' marks) and the archives of one moment belong together. A
// missing archive (none made yet) has an empty copy, as a missing history
// has. A set made by an older version has the four copies alone.
//
// Backup into a folder F (the backup drive's folder), in this order:
//   1. the store settles: every change done and on the disc, the log mark
//      at the history's end (a failed settle makes no backup);
//   2. the six copies written complete and synced under temporary names
//      (F/WORKORDE.bak.zv-new ...), the settings copy holding the mark of
//      the history copy; the copies are read back and checked to fit;
//   3. the marker F/BACKUP.zv-set written (whole, by a rename), listing the
//      temporary copies and the names they take;
//   4. each temporary copy renamed over its copy;
//   5. the marker removed.
// The first copy that fails ends the backup: its temporary copies go, and
// the set in F stays as it was. A kill before 3 leaves the old set and some
// temporary copies, which the next backup or restore of F removes
// (FinishBackupSet); a kill after 3 leaves complete copies behind the
// marker, which FinishBackupSet renames into place. So F holds one set, the
// old or the new, whenever anything reads it.
//
// Restore from a folder F into the data directory:
//   1. the set in F checked: the four whole copies (and both archives or
//      neither), the settings copy's mark fitting the history copy, the
//      archives whole and within their marks (a set made of copies of
//      different backups is refused);
//   2. the six files written complete and synced beside the data files
//      ("WORKORDE.rs.zv-restore" ...), checked again to fit. A set without
//      archives gets the part of the folder's archives that its own files
//      prove to come before them (ArchiveKept), the rest staying only in
//      the folder of the files put aside; its settings lose the archives'
//      marks of its day, which stand for archives that are not there;
//   3. the marker RESTORE.zv written (whole, by a rename), listing them;
//   4. each renamed over its data file;
//   5. the marker removed.
// The start of each of the three programs calls FinishRestore before it
// reads any data file: behind a marker it does 4 and 5 (the copies are
// complete), without one it removes what 2 left (no data file was touched).
// Nothing blanks a log mark: the restored settings file carries the mark of
// the restored history, so the store finds nothing unfinished in the set,
// and never takes a mix of two days' files for one. A marker of an older
// version (four files) is finished as it says.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/work_order_file.h"
#include "platform/file_system.h"

namespace zv {

// A data file and the name of its copy in a backup's folder.
struct BackupCopy {
  const char* source;  // in the data directory
  const char* target;  // in the backup's folder
  // An archive: a set of an older version has none.
  bool archive = false;
};
// The six, in the order the backup copies them.
inline constexpr BackupCopy kBackupCopies[] = {
    {kWorkOrderFile, "WORKORDE.bak"},
    {kSettingsFile, "zvstuff.bak"},
    {kHistoryFile, "HISTORY.bak"},
    {kHoursFile, "hours.bak"},
    {kArchiveFile, "WORKORDE.arc", true},
    {kHistoryArchive, "HISTORY.arc", true},
};
// The copies every set has, the first ones; a set of an older version has
// these alone.
inline constexpr size_t kCopiesOfEverySet = 4;

inline constexpr const char* kBackupSetMarker = "BACKUP.zv-set";
inline constexpr const char* kBackupTempSuffix = ".zv-new";
inline constexpr const char* kRestoreMarker = "RESTORE.zv";
inline constexpr const char* kRestoreTempSuffix = ".zv-restore";

// Whether the log mark in `settings` (a settings file's bytes) describes a
// history of `history_length` bytes ending in `last_entry` (its last 76
// bytes, "" when empty): all done up to its end. Ok, or why not (kDamaged).
Status CheckSetMark(std::string_view settings, int64_t history_length, std::string_view last_entry);

// Steps 1 to 5 of the backup into `folder`. `today` is the system date
// "mm-dd-yyyy" (for the settle). When a step fails, `*failed` names what
// failed ("HISTORY", "the settle", ...) and the set in `folder` is as it was.
// `copying`, when given, is told the index in kBackupCopies of each copy
// before it is made.
Status WriteBackupSet(FileSystem& files, const std::string& folder, const std::string& today,
                      std::string* failed, const std::function<void(int)>& copying = nullptr);
// Finishes or undoes a backup into `folder` that a kill cut off (above).
Status FinishBackupSet(FileSystem& files, const std::string& folder);

// Besides the set at the top of the drive's folder (the one a restore
// takes by default and the start-up's backup renews), every backup keeps
// the day's set in a folder of its own, "zentrova-YYYY-MM-DD": a second
// backup of the day replaces that day's set (the same steps), and the sets
// of all but the 14 newest days go (FileSystem::RemoveFolder, which never
// leaves part of a set under a dated name).
inline constexpr const char* kDatedSetPrefix = "zentrova-";
inline constexpr size_t kDatedSetsKept = 14;
// The dated folder of the system date "mm-dd-yyyy".
std::string DatedSetName(const std::string& today);
// Whether `name` is a dated set's folder name; its date is name.substr(9).
bool IsDatedSetName(std::string_view name);
// The dated sets in `drive`, newest first.
Status ListDatedSets(FileSystem& files, const std::string& drive, std::vector<std::string>* names);

// What a backup did, for its message.
struct BackupRun {
  std::string folder;  // the folder it was writing when it stopped
  std::string failed;  // what failed there ("HISTORY", "the settle", ...)
  bool made = false;   // the set at the top was made (a later step failed)
};
// The whole backup into `drive`: WriteBackupSet there, then into today's
// dated folder (made when missing, removed again when its set could not be
// made), then the sets past the newest 14 days removed (today's never).
Status BackUp(FileSystem& files, const std::string& drive, const std::string& today,
              BackupRun* run, const std::function<void(int)>& copying = nullptr);

// Whether the archives' lengths fit the settings file `settings`: each a
// whole number of 76-byte records, and each mark (settings record 251 of
// WORKORDE.arc, 253 of HISTORY.arc: the length before an append under way,
// blank when none is) a length within its archive. Ok, or why not.
Status CheckArchiveMarks(std::string_view settings, int64_t work_order_archive,
                         int64_t history_archive);

// Whether `folder` holds a set that can be restored: the four copies there
// and whole, both archives or neither, the marks fitting. Reads only.
// `*archives` (when given) tells whether the set has its archives.
Status CheckBackupSet(FileSystem& files, const std::string& folder, bool* archives = nullptr);

// What a restore of a set without archives keeps of an archive of the
// data directory. The set's history (or work-order file) is of some moment
// before; the archive holds what was taken off before that moment and,
// after it, what was taken off since:
// - HISTORY.arc is kept up to the entry where the set's history begins,
//   found whole and once in the archive followed by the history, at or
//   before the archive's end; found nowhere or more than once (or an
//   archive with a shortening under way, or not whole entries), none is
//   kept;
// - WORKORDE.arc is kept up to the first work order the set's work-order
//   file holds (same number, date and time opened), or whole when it holds
//   none of them; with a removal under way or not whole records, none.
// What is not kept stays in the folder of the files put aside.
struct ArchiveKept {
  const char* name = "";    // HISTORY.arc or WORKORDE.arc
  bool there = false;       // the data directory had one (not empty)
  int64_t records = 0;      // in the data directory's archive
  int64_t kept = 0;         // of them, kept in place (the first ones)
  bool fits = false;        // the set's files proved where they begin
};

// Steps 1 to 5 of the restore from `folder` (which FinishBackupSet has seen
// to). `*in_place` tells, on a failure, whether the set was committed (the
// marker written): then the data files are the set's, or the next start
// makes them so; otherwise every data file is as it was. `kept` (when
// given) gets, for a set without archives, what became of each archive of
// the data directory; it stays empty for a set with them.
Status RestoreBackupSet(FileSystem& files, const std::string& folder, bool* in_place,
                        std::vector<ArchiveKept>* kept = nullptr);
// Finishes or undoes a restore that a kill cut off; `*finished` (when given)
// tells that one was finished. An error leaves the marker for the next start.
Status FinishRestore(FileSystem& files, bool* finished = nullptr);

}  // namespace zv
