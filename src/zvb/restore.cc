#include "zvb/restore.h"

#include <cstdio>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "maintenance/backup.h"
#include "zvb/screen.h"

namespace zv {

namespace {

const char* CopyOf(const char* source) {
  for (const BackupCopy& copy : kBackupCopies) {
    if (std::string(copy.source) == source) return copy.target;
  }
  return "";
}

std::string NotWhole(int64_t bytes, int record) {
  return "damaged: " + std::to_string(bytes) + " bytes, not a multiple of " + std::to_string(record);
}

std::string Right(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The table's columns: a file's label, then the copy's and the current
// file's figures side by side.
constexpr size_t kLabelWidth = 12;
constexpr size_t kFiguresWidth = 28;  // bytes 9, records 8, a blank, the date 10
const std::string kBetween(4, ' ');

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
    Status s = files.MakeFolder(*folder);
    if (!s.Is(StatusCode::kExists)) return s;
  }
  return Status::Error("No new folder for the current files can be made");
}

// The settings file as its copy holds it, but for a removal mark of the
// past: the archive it counted has moved on since.
Status RestoreSettings(FileSystem& files, const std::string& copy) {
  std::string data;
  Status s = files.ReadAll(copy, &data);
  if (!s.ok()) return s;
  if (static_cast<int64_t>(data.size()) != kSettingsLength) {
    return Status::Error("The copy " + copy + " is not " + std::to_string(kSettingsLength) + " bytes long");
  }
  SetField(data, (kArchiveMarkRecord - 1) * kSettingsRecordLength, kSettingsRecordLength, "");
  return files.Replace(kSettingsFile, data, kSettingsNew);
}

}  // namespace

const std::vector<DataFile>& RestoredFiles() {
  static const std::vector<DataFile> kFiles = {
      {DataKind::kWorkOrders, "Work orders", kWorkOrderFile, CopyOf(kWorkOrderFile)},
      {DataKind::kHistory, "History", kHistoryFile, CopyOf(kHistoryFile)},
      {DataKind::kHours, "Hours", kHoursFile, CopyOf(kHoursFile)},
      {DataKind::kSettings, "Settings", kSettingsFile, CopyOf(kSettingsFile)},
  };
  return kFiles;
}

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
  f.bytes = static_cast<int64_t>(data.size());
  switch (kind) {
    case DataKind::kWorkOrders:
    case DataKind::kHistory: {
      const int64_t record = static_cast<int64_t>(kWorkOrderRecordLength);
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
      if (!data.empty() && !data.ends_with("\r\n")) ++f.records;
      f.dated = NewestDateInText(data, &f.newest);
      break;
  }
  return f;
}

Status RestoreFromBackup(FileSystem& files, const std::string& drive_folder,
                         const ClockReading& now, bool mark_usable, std::string* aside) {
  Status s = MakeAsideFolder(files, now, aside);
  if (!s.ok()) return s;
  std::vector<bool> was_there;
  for (const DataFile& file : RestoredFiles()) {
    was_there.push_back(files.Exists(file.name));
    if (!was_there.back()) continue;
    s = files.Copy(file.name, *aside + "/" + file.name);
    if (!s.ok()) {
      return Status::Error("The current " + std::string(file.name) + " could not be put aside: " +
                           s.message());
    }
  }
  std::string mark;
  if (mark_usable) {
    s = SettingsFile(files).Read(kLogMarkRecord, &mark);
    if (s.ok()) s = SettingsFile(files).Write(kLogMarkRecord, "");
    if (!s.ok()) return s;
  }
  const std::vector<DataFile>& restored = RestoredFiles();
  for (size_t i = 0; i < restored.size(); ++i) {
    const DataFile& file = restored[i];
    const std::string copy = drive_folder + "/" + file.copy;
    s = file.kind == DataKind::kSettings ? RestoreSettings(files, copy) : files.Copy(copy, file.name);
    if (s.ok()) continue;
    const std::string failed = "Restoring " + std::string(file.name) + " failed: " + s.message();
    bool put_back = true;
    for (size_t j = 0; j < i; ++j) {
      const char* name = restored[j].name;
      Status back = was_there[j] ? files.Copy(*aside + "/" + name, name) : files.Remove(name);
      put_back = put_back && back.ok();
    }
    if (!put_back) {
      return Status::Error(failed + "; some files are restored and some not: the files as they were are in " + *aside);
    }
    // The settings file is restored last, so it is the one from before.
    if (mark_usable) SettingsFile(files).Write(kLogMarkRecord, mark);
    return Status::Error(failed + "; the files are as they were");
  }
  return Status::OK();
}

FunctionEnd UseBackupFiles(ZvbSession& session) {
  FileSystem& files = session.platform.Files();
  const char drive = session.BackupDrive;
  const std::string folder = session.platform.DriveFolder(drive);
  DrawFunctionScreen(session, FunctionTitle(session, 'U'));
  Say(session, 5, 3, std::string("Backup copies on drive ") + drive + " (" + folder + ")");
  Say(session, 7, 3, std::string(kLabelWidth, ' ') + Right(std::string("copy on drive ") + drive, kFiguresWidth) +
                         kBetween + Right("current file", kFiguresWidth));
  const std::string titles = Right("bytes", 9) + Right("records", 8) + " " + Right("newest", 10);
  Say(session, 8, 3, Pad("file", kLabelWidth) + titles + kBetween + titles);

  std::vector<std::string> problems;
  std::vector<std::string> notes;  // of the current files: they do not stop a restore
  int row = 9;
  for (const DataFile& file : RestoredFiles()) {
    const FileFigures copy = FiguresOf(files, folder + "/" + file.copy, file.kind);
    const FileFigures current = FiguresOf(files, file.name, file.kind);
    Say(session, row++, 3, Pad(file.label, kLabelWidth) + FiguresText(copy) + kBetween + FiguresText(current));
    if (!copy.there) problems.push_back(std::string(file.copy) + " is missing.");
    if (!copy.problem.empty()) problems.push_back(std::string(file.copy) + " is " + copy.problem + ".");
    if (!current.problem.empty()) {
      notes.push_back("The current " + std::string(file.name) + " is " + current.problem + ".");
    }
  }
  Say(session, 13, 3, "Records of 76 bytes; the settings in 10-byte records; hours in lines.");
  if (!problems.empty()) {
    row = 15;
    for (const std::string& problem : problems) {
      if (row > 19) break;
      Say(session, row++, 3, problem, 14);
    }
    ShowRefusal(session, {"Nothing has been restored: every one of the four copies is needed."});
    return FunctionEnd::kRefused;
  }
  Say(session, 15, 3, "The current files go into a new folder \"before-restore-...\" first,");
  Say(session, 16, 3, "then each copy takes the place of its file.");
  row = 17;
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
  Status s = RestoreFromBackup(files, folder, session.platform.Now(),
                               session.settings_problem.empty(), &aside);
  if (!s.ok()) {
    ShowRefusal(session, {s.message() + "."});
    return FunctionEnd::kFailed;
  }
  ShowOutcome(session, {"The backup files are in use now.",
                        "The files they replaced are in the folder " + aside + "."});
  return FunctionEnd::kChanged;
}

}  // namespace zv
