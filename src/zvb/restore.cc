#include "zvb/restore.h"

#include <algorithm>
#include <cstdio>

#include "files/history_file.h"
#include "files/other_files.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "files/backup_set.h"
#include "zvb/screen.h"

namespace zv {

namespace {

// Compares the text, not the pointers. A source that the backup table does not list gives an empty
// name.
const char* CopyOf(const char* source) {
  for (const BackupCopy& copy : kBackupCopies) {
    if (std::string(copy.source) == source) return copy.target;
  }
  return "";
}

std::string NotWhole(int64_t bytes, int record) {
  return "damaged: " + std::to_string(bytes) + " bytes, not a multiple of " + std::to_string(record);
}

// Text wider than the column comes back whole: a large figure pushes the row to the right but
// loses no digits.
std::string Right(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The table's columns: a file's label, then the copy's and the current
// file's figures side by side.
constexpr size_t kLabelWidth = 12;
constexpr size_t kFiguresWidth = 28;  // bytes 9, records 8, a blank, the date 10
const std::string kBetween(4, ' ');

// Missing is tested first, because FiguresOf leaves readable false for a missing file too.
std::string FiguresText(const FileFigures& f) {
  if (!f.there) return Pad("  missing", kFiguresWidth);
  if (!f.readable) return Pad("  cannot be read", kFiguresWidth);
  return Right(std::to_string(f.bytes), 9) + Right(std::to_string(f.records), 8) + " " +
         Right(f.dated ? DateTextOf(f.newest) : std::string("-"), 10);
}

std::string AsideName(const ClockReading& now, int attempt) {
  char name[64];
  std::snprintf(name, sizeof name, "before-restore-%04d%02d%02d-%02d%02d%02d", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  return attempt == 1 ? name : std::string(name) + "-" + std::to_string(attempt);
}

Status MakeAsideFolder(FileSystem& files, const ClockReading& now, std::string* folder) {
  for (int attempt = 1; attempt <= 99; ++attempt) {
    *folder = AsideName(now, attempt);
    Status s = OtherFiles(files).MakeFolder(*folder);
    if (!s.Is(StatusCode::kExists)) return s;
  }
  return Status::Error("No new folder for the current files can be made");
}

}  // namespace

const std::vector<DataFile>& RestoredFiles() {
  static const std::vector<DataFile> kFiles = {
      {DataKind::kWorkOrders, "Work orders", kWorkOrderFile, CopyOf(kWorkOrderFile)},
      {DataKind::kHistory, "History", kHistoryFile, CopyOf(kHistoryFile)},
      {DataKind::kHours, "Hours", kHoursFile, CopyOf(kHoursFile)},
      {DataKind::kSettings, "Settings", kSettingsFile, CopyOf(kSettingsFile)},
      {DataKind::kHistory, "HISTORY.arc", kHistoryArchive, CopyOf(kHistoryArchive)},
      {DataKind::kWorkOrders, "WORKORDE.arc", kArchiveFile, CopyOf(kArchiveFile)},
  };
  return kFiles;
}

// Reports trouble in the result instead of failing. A missing file has there false and no problem
// text; one that cannot be read, or has a wrong length, has the reason in problem.
FileFigures FiguresOf(FileSystem& files, const std::string& name, DataKind kind) {
  FileFigures f;
  f.bytes = files.Size(name);
  if (f.bytes < 0) {
    f.bytes = 0;
    return f;
  }
  f.there = true;
  std::string data;
  Status s = files.ReadAll(name, &data);
  if (!s.ok()) {
    f.problem = "cannot be read: " + s.message();
    return f;
  }
  f.readable = true;
  // Taken again from the bytes read, so that size, records and date all describe the same
  // contents.
  f.bytes = static_cast<int64_t>(data.size());
  switch (kind) {
    case DataKind::kWorkOrders:
    case DataKind::kHistory: {
      const int64_t record = static_cast<int64_t>(kWorkOrderRecordLength);
      // Whole records only: 80 bytes count as 1 record and are reported as damaged.
      f.records = f.bytes / record;
      if (f.bytes % record != 0) f.problem = NotWhole(f.bytes, static_cast<int>(record));
      // Every kind of entry has its date where the record has woDate.
      f.dated = NewestDateInRecords(data, kWorkOrderRecordLength, 20, &f.newest);
      break;
    }
    case DataKind::kSettings:
      f.records = f.bytes / kSettingsRecordLength;
      if (f.bytes != kSettingsLength) {
        f.problem = "damaged: " + std::to_string(f.bytes) + " bytes, not " +
                    std::to_string(kSettingsLength);
      }
      f.dated = ReadDate(SettingsRecordOf(data, kLastStartDateRecord), &f.newest);
      break;
    case DataKind::kHours:
      for (size_t at = data.find("\r\n"); at != std::string::npos; at = data.find("\r\n", at + 2)) {
        ++f.records;
      }
      // A last line without a line end counts too: "a\r\nb" is 2 lines, "a\r\n" is 1, an empty
      // file 0.
      if (!data.empty() && !data.ends_with("\r\n")) ++f.records;
      f.dated = NewestDateInText(data, &f.newest);
      break;
  }
  return f;
}

Status RestoreFromBackup(FileSystem& files, const std::string& drive_folder,
                         const ClockReading& now, std::string* aside,
                         std::vector<ArchiveKept>* kept) {
  Status s = CheckBackupSet(files, drive_folder);
  if (!s.ok()) return Status::Error(s.code(), "Nothing has been restored: " + s.message());
  // A step whose sync alone failed stands: it counts as done, and no more
  // changes are made after this run's.
  auto done = [&files](const Status& step) {
    if (step.Is(StatusCode::kNotDurable)) files.StopChanges(step);
    return step.done();
  };
  s = MakeAsideFolder(files, now, aside);
  if (!done(s)) return s;
  for (const BackupCopy& copy : kBackupCopies) {
    if (!files.Exists(copy.source)) continue;
    s = OtherFiles(files).Copy(copy.source, *aside + "/" + copy.source);
    if (!done(s)) {
      return Status::Error(s.code(), "The current " + std::string(copy.source) +
                                         " could not be put aside: " + s.message() +
                                         "; the files are as they were");
    }
  }
  bool in_place = false;
  s = RestoreBackupSet(files, drive_folder, &in_place, kept);
  if (s.ok()) return s;
  if (!in_place) return Status::Error(s.code(), "Restoring failed: " + s.message() + "; the files are as they were");
  return Status::Error(s.code(), "The restore could not be finished: " + s.message() +
                                     "; the next start of Zentrova, ZVb.exe or ORDSCAN finishes it");
}

namespace {

// A copy's length for the list of sets: its bytes, or "-" when there is none.
std::string BytesText(FileSystem& files, const std::string& path) {
  int64_t size = -1;
  return files.Length(path, &size).ok() ? std::to_string(size) : std::string("-");
}

// Both archive copies' bytes together, or "-" when the set has neither (an
// older version's set).
std::string ArchivesText(FileSystem& files, const std::string& folder) {
  int64_t total = 0;
  bool any = false;
  for (const BackupCopy& copy : kBackupCopies) {
    int64_t size = 0;
    if (!copy.archive || !files.Length(folder + "/" + copy.target, &size).ok()) continue;
    total += size;
    any = true;
  }
  return any ? std::to_string(total) : std::string("-");
}

// "yyyy-mm-dd" of the settings copy's LastStartDate: the day the set at the
// top was made on, near enough (its clock's last start); "" when unknown.
std::string DayOfTopSet(FileSystem& files, const std::string& folder) {
  std::string data;
  if (!files.ReadAll(folder + "/zvstuff.bak", &data).ok()) return "";
  CivilDate date;
  if (!ReadDate(SettingsRecordOf(data, kLastStartDateRecord), &date)) return "";
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// The sets on the drive, newest first (the one at the top, then the days'),
// each with its date, the bytes of its four copies and of its archives; the
// one picked by its letter is `*folder`, its date `*day` ("" for the one at
// the top). False when none is picked.
bool PickSet(ZvbSession& session, const std::string& top, const std::vector<std::string>& dated,
             std::string* folder, std::string* day) {
  FileSystem& files = session.platform.Files();
  Say(session, 5, 3, std::string("Backup sets on drive ") + session.Installation.BackupDrive + " (" + top +
                         "), newest first:");
  Say(session, 7, 3, Pad("   set", 28) + Right("work orders", 12) + Right("history", 10) +
                         Right("hours", 8) + Right("settings", 10) + Right("archives", 9));
  struct Choice {
    std::string folder, day, label;
  };
  std::vector<Choice> choices;
  const std::string top_day = DayOfTopSet(files, top);
  choices.push_back({top, "", top_day.empty() ? "the latest" : "the latest, " + top_day});
  for (const std::string& name : dated) {
    const std::string date = name.substr(std::string(kDatedSetPrefix).size());
    choices.push_back({top + "/" + name, date, date});
  }
  // Rows 8 to 22: the one at the top and 14 days.
  choices.resize(std::min<size_t>(choices.size(), 1 + kDatedSetsKept));
  int row = 8;
  for (size_t i = 0; i < choices.size(); ++i, ++row) {
    const Choice& c = choices[i];
    std::string line = std::string(1, static_cast<char>('A' + i)) + "  " + Pad(c.label, 25);
    // In the order of the titles: work orders, history, hours, settings.
    const std::pair<size_t, size_t> columns[] = {{0, 12}, {2, 10}, {3, 8}, {1, 10}};
    for (const auto& [copy, width] : columns) {
      line += Right(BytesText(files, c.folder + "/" + kBackupCopies[copy].target), width);
    }
    Say(session, row, 3, line + Right(ArchivesText(files, c.folder), 9));
  }
  Say(session, kKeysRow - 1, 3, "Bytes of each copy, both archives together; - where there is none.");
  Say(session, kKeysRow, 3, "Hit the letter of the set to use; any other key, Esc or 60 seconds leave.",
      15);
  const char letter = NextKey(session).upper().character();
  BlankRow(session, kKeysRow);
  if (letter < 'A' || letter >= 'A' + static_cast<int>(choices.size())) return false;
  *folder = choices[static_cast<size_t>(letter - 'A')].folder;
  *day = choices[static_cast<size_t>(letter - 'A')].day;
  return true;
}

}  // namespace

std::string KeptText(const ArchiveKept& kept) {
  const std::string name = kept.name;
  const bool history = name == kHistoryArchive;
  if (!kept.fits) return name + " does not fit the backup: it is only in that folder now.";
  if (kept.kept == kept.records) return name + " stays as it was: the backup follows it.";
  return name + " keeps " + std::to_string(kept.kept) + " of its " + std::to_string(kept.records) +
         (history ? " entries: the rest came after the backup."
                  : " work orders: the rest were removed since.");
}

FunctionEnd UseBackupFiles(ZvbSession& session) {
  FileSystem& files = session.platform.Files();
  const char drive = session.Installation.BackupDrive;
  const std::string top = session.platform.DriveFolder(drive);
  DrawFunctionScreen(session, FunctionTitle(session, 'U'));
  // With the days' sets there, the one to use is picked first; a drive that
  // cannot be listed shows its copies at the top (and says what is wrong).
  std::string folder = top;
  std::string day;
  std::vector<std::string> dated;
  if (ListDatedSets(files, top, &dated).ok() && !dated.empty()) {
    if (!PickSet(session, top, dated, &folder, &day)) return FunctionEnd::kNoChange;
    DrawFunctionScreen(session, FunctionTitle(session, 'U'));
  }
  if (day.empty()) {
    Say(session, 5, 3, std::string("Backup copies on drive ") + drive + " (" + folder + ")");
  } else {
    Say(session, 5, 3, "Backup copies of " + day + " on drive " + drive + ", in");
    Say(session, 6, 3, folder.substr(0, 76));
  }
  Say(session, 7, 3, std::string(kLabelWidth, ' ') + Right(std::string("copy on drive ") + drive, kFiguresWidth) +
                         kBetween + Right("current file", kFiguresWidth));
  const std::string titles = Right("bytes", 9) + Right("records", 8) + " " + Right("newest", 10);
  Say(session, 8, 3, Pad("file", kLabelWidth) + titles + kBetween + titles);

  // A backup that a kill cut off is finished (or undone) first: the copies
  // shown are the set that is restored.
  const Status unfinished = FinishBackupSet(files, folder);
  std::vector<std::string> problems;
  if (!unfinished.ok()) problems.push_back("The last backup there cannot be finished: " + unfinished.message() + ".");
  std::vector<std::string> notes;  // of the current files: they do not stop a restore
  int row = 9;
  // An older version's set has no archives (one alone is refused by the
  // set's check below).
  bool archives_there = false, current_archives = false;
  for (const DataFile& file : RestoredFiles()) {
    const FileFigures copy = FiguresOf(files, folder + "/" + file.copy, file.kind);
    const FileFigures current = FiguresOf(files, file.name, file.kind);
    Say(session, row++, 3, Pad(file.label, kLabelWidth) + FiguresText(copy) + kBetween + FiguresText(current));
    const bool archive = file.name == std::string(kHistoryArchive) || file.name == std::string(kArchiveFile);
    archives_there = archives_there || (archive && copy.there);
    current_archives = current_archives || (archive && current.bytes > 0);
    if (!copy.there && !archive) problems.push_back(std::string(file.copy) + " is missing.");
    if (copy.problem) problems.push_back(std::string(file.copy) + " is " + *copy.problem + ".");
    if (current.problem) {
      notes.push_back("The current " + std::string(file.name) + " is " + *current.problem + ".");
    }
  }
  Say(session, row, 3, "Records of 76 bytes; the settings in 10-byte records; hours in lines.");
  if (problems.empty()) {
    // Each copy is whole; whether they are of one backup, the log mark says.
    const Status set = CheckBackupSet(files, folder);
    if (!set.ok()) problems.push_back(set.message() + ".");
  }
  if (problems.empty() && !archives_there && current_archives) {
    notes.insert(notes.begin(),
                 "This backup has no archives: the current ones stay as far as it proves them.");
  }
  if (!problems.empty()) {
    row = 16;
    for (const std::string& problem : problems) {
      for (const std::string& line : WrapText(problem, 76)) {
        if (row <= 19) Say(session, row++, 3, line, 14);
      }
    }
    ShowRefusal(session, {"Nothing has been restored: every one of the four copies is needed."});
    return FunctionEnd::kRefused;
  }
  Say(session, 16, 3, "The current files go into a new folder \"before-restore-...\" first,");
  Say(session, 17, 3, "then each copy takes the place of its file.");
  row = 18;
  for (const std::string& note : notes) {
    if (row > 19) break;
    Say(session, row++, 3, note, 14);
  }
  if (!AskYes(session, "Hit Y to use the backup files instead of the current ones.")) {
    return FunctionEnd::kNoChange;
  }
  if (RefusedBeforeWriting(session, "Nothing has been changed.")) return FunctionEnd::kRefused;
  Say(session, kQuestionRow, 3, "Restoring ...", 15);
  session.platform.Present();
  std::string aside;
  std::vector<ArchiveKept> kept;
  Status s = RestoreFromBackup(files, folder, session.platform.Now(), &aside, &kept);
  if (!s.ok()) {
    ShowRefusal(session, {s.message() + "."});
    return FunctionEnd::kFailed;
  }
  std::vector<std::string> outcome = {"The backup files are in use now.",
                                      "The files they replaced are in the folder " + aside + "."};
  if (!files.ChangesStopped().ok()) {
    outcome.push_back("The disc did not confirm the last step: the next start checks it again.");
  }
  for (const ArchiveKept& k : kept) outcome.push_back(KeptText(k));
  ShowOutcome(session, outcome);
  return FunctionEnd::kChanged;
}

}  // namespace zv
