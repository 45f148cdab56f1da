#include "files/backup_set.h"

#include <algorithm>
#include <cstdlib>

#include "files/history_file.h"
#include "files/log_mark.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"

namespace zv {

// The backup set's writes (a friend of FileSystem): the copies on the
// drive and, for a restore, the data files renamed into place behind the
// restore marker, which every start finishes or undoes before it reads.
class BackupSetFiles {
 public:
  explicit BackupSetFiles(FileSystem& files) : files_(files) {}
  Status Rename(const std::string& from, const std::string& to) { return files_.Rename(from, to); }
  Status Remove(const std::string& name) { return files_.Remove(name); }
  Status Copy(const std::string& from, const std::string& to) { return files_.Copy(from, to); }
  Status Replace(const std::string& name, std::string_view data, const std::string& temp_name) {
    return files_.Replace(name, data, temp_name);
  }
  Status MakeFolder(const std::string& name) { return files_.MakeFolder(name); }
  Status RemoveFolder(const std::string& name) { return files_.RemoveFolder(name); }

 private:
  FileSystem& files_;
};

namespace {

constexpr int64_t kEntryLength = static_cast<int64_t>(kHistoryEntryLength);

std::string In(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

const BackupCopy& SettingsCopy() { return kBackupCopies[1]; }
const BackupCopy& HistoryCopy() { return kBackupCopies[2]; }

// A rename whose folder sync failed took place: it counts as done, and the
// marker stays, so that the next start (or backup) does the renames again.
// In the data directory it is a step the disc may yet lose: no more changes
// are made in this run. On the backup drive it stops nothing of the clock's.
Status RenameDone(FileSystem& files, const std::string& from, const std::string& to,
                  bool data_files, bool* durable) {
  Status s = BackupSetFiles(files).Rename(from, to);
  if (s.Is(StatusCode::kNotDurable)) {
    if (data_files) files.StopChanges(s);
    *durable = false;
    return Status::OK();
  }
  return s;
}

// The history's size and last entry and the settings file's bytes in a
// folder (the data directory or a backup's), checked to fit.
Status CheckPair(FileSystem& files, const std::string& settings, const std::string& history) {
  std::string data;
  Status s = files.ReadAll(settings, &data);
  if (!s.ok()) return s;
  const int64_t length = files.Size(history);
  if (length < 0) return Status::Error(StatusCode::kNotFound, history + " is missing");
  std::string last;
  if (length >= kEntryLength) {
    s = files.ReadAt(history, length - kEntryLength, kHistoryEntryLength, &last);
    if (!s.ok()) return s;
    if (static_cast<int64_t>(last.size()) != kEntryLength) {
      return Status::Error(history + " could not be read to its end");
    }
  }
  return CheckSetMark(data, length, last);
}

// The marker's text: the temporary names and the names they take.
std::string MarkerText(const std::string& heading, bool restore) {
  std::string text = heading + "\r\n";
  for (const BackupCopy& copy : kBackupCopies) {
    const std::string name = restore ? copy.source : copy.target;
    text += name + (restore ? kRestoreTempSuffix : kBackupTempSuffix) + " " + name + "\r\n";
  }
  return text;
}
const std::string& BackupMarkerText() {
  static const std::string text = MarkerText("Zentrova backup: these copies take their names", false);
  return text;
}
const std::string& RestoreMarkerText() {
  static const std::string text = MarkerText("Zentrova restore: these files take their names", true);
  return text;
}

std::string BackupTemp(const std::string& folder, const BackupCopy& copy) {
  return In(folder, std::string(copy.target) + kBackupTempSuffix);
}
std::string RestoreTemp(const BackupCopy& copy) {
  return std::string(copy.source) + kRestoreTempSuffix;
}

// A temporary file and the one its own copy may have left ("<to>.zv-copy").
Status RemoveTemp(FileSystem& files, const std::string& temp) {
  for (const std::string& name : {temp + ".zv-copy", temp}) {
    if (!files.Exists(name)) continue;
    Status s = BackupSetFiles(files).Remove(name);
    if (!s.ok()) return s;
  }
  return Status::OK();
}

// Behind a marker of `expected` text in `marker`: renames each `temp(copy)`
// that is still there over `name(copy)`, then removes the marker. Without
// a marker: removes the temporary files.
template <typename Temp, typename Name>
Status FinishOrUndo(FileSystem& files, const std::string& marker, const std::string& expected,
                    Temp temp, Name name, bool data_files, bool* finished) {
  if (finished) *finished = false;
  // A marker whose own write was cut off before its rename never stood.
  Status s = RemoveTemp(files, marker + ".zv-copy");
  if (!s.ok()) return s;
  if (!files.Exists(marker)) {
    for (const BackupCopy& copy : kBackupCopies) {
      s = RemoveTemp(files, temp(copy));
      if (!s.ok()) return s;
    }
    return Status::OK();
  }
  std::string text;
  s = files.ReadAll(marker, &text);
  if (!s.ok()) return s;
  if (text != expected) {
    return Status::Error(StatusCode::kDamaged, "The file " + marker + " is not ours: left as it is");
  }
  bool durable = true;
  for (const BackupCopy& copy : kBackupCopies) {
    if (!files.Exists(temp(copy))) continue;  // renamed already
    s = RenameDone(files, temp(copy), name(copy), data_files, &durable);
    if (!s.ok()) return s;
  }
  if (finished) *finished = true;
  return durable ? BackupSetFiles(files).Remove(marker) : Status::OK();
}

}  // namespace

Status CheckSetMark(std::string_view settings, int64_t history_length, std::string_view last_entry) {
  if (static_cast<int64_t>(settings.size()) != kSettingsLength) {
    return Status::Error(StatusCode::kDamaged, "the settings are not " +
                                                   std::to_string(kSettingsLength) + " bytes long");
  }
  if (history_length % kEntryLength != 0) {
    return Status::Error(StatusCode::kDamaged,
                         "the history's " + std::to_string(history_length) +
                             " bytes are not whole entries");
  }
  if (history_length > 0 && static_cast<int64_t>(last_entry.size()) != kEntryLength) {
    return Status::Error(StatusCode::kDamaged, "the history's last entry is not whole");
  }
  const std::string text = TrimRight(TrimLeft(std::string(settings.substr(
      static_cast<size_t>((kLogMarkRecord - 1) * kSettingsRecordLength), kSettingsRecordLength))));
  if (text.empty()) return Status::Error(StatusCode::kDamaged, "the settings have no log mark");
  // The mark must check the history's last entry; an older version's plain
  // count (a set it wrote) has only the length to fit.
  const LogMark mark = ParseLogMark(settings.substr(
      static_cast<size_t>((kLogMarkRecord - 1) * kSettingsRecordLength), kSettingsRecordLength));
  const bool fits = mark.form == LogMark::Form::kLegacy ? mark.length == history_length
                                                        : MarkFits(mark, history_length, last_entry);
  if (!fits) {
    return Status::Error(StatusCode::kDamaged, "the settings' log mark " + text +
                                                   " does not fit a history of " +
                                                   std::to_string(history_length) + " bytes");
  }
  return Status::OK();
}

Status WriteBackupSet(FileSystem& files, const std::string& folder, const std::string& today,
                      std::string* failed, const std::function<void(int)>& copying) {
  *failed = "the settle";
  if (!files.ChangesStopped().ok()) return files.ChangesStopped();
  Status s = Store(files).Settle(today);
  if (!s.ok()) return s;
  *failed = "the backup left unfinished there";
  s = FinishBackupSet(files, folder);
  if (!s.ok()) return s;

  // Whatever fails from here on takes the temporary copies off again; the
  // set under the copies' names is not touched until all four stand.
  auto undo = [&](Status why) {
    for (const BackupCopy& copy : kBackupCopies) {
      if (!RemoveTemp(files, BackupTemp(folder, copy)).ok()) break;  // the next backup does it
    }
    return why;
  };
  for (int i = 0; i < 4; ++i) {
    const BackupCopy& copy = kBackupCopies[i];
    if (copying) copying(i);
    *failed = copy.source;
    // A data file not made yet (no history before the first entry) reads
    // as empty everywhere; its copy is empty. The settings file is there:
    // the settle needed it.
    const std::string temp = BackupTemp(folder, copy);
    s = files.Exists(copy.source) ? BackupSetFiles(files).Copy(copy.source, temp)
                                  : BackupSetFiles(files).Replace(temp, "", temp + ".zv-copy");
    if (!s.ok()) return undo(s);
  }
  *failed = "the check of the copies";
  s = CheckPair(files, BackupTemp(folder, SettingsCopy()), BackupTemp(folder, HistoryCopy()));
  if (!s.ok()) return undo(s);
  *failed = kBackupSetMarker;
  const std::string marker = In(folder, kBackupSetMarker);
  s = BackupSetFiles(files).Replace(marker, BackupMarkerText(), marker + ".zv-copy");
  if (s.Is(StatusCode::kNotDurable)) s = Status::OK();  // it stands; the renames follow
  if (!s.ok()) return undo(s);
  // The set is made: what follows the next backup or restore finishes too.
  *failed = "the renaming of the copies";
  return FinishBackupSet(files, folder);
}

Status FinishBackupSet(FileSystem& files, const std::string& folder) {
  return FinishOrUndo(
      files, In(folder, kBackupSetMarker), BackupMarkerText(),
      [&](const BackupCopy& copy) { return BackupTemp(folder, copy); },
      [&](const BackupCopy& copy) { return In(folder, copy.target); }, false, nullptr);
}

std::string DatedSetName(const std::string& today) {
  // "mm-dd-yyyy"
  return std::string(kDatedSetPrefix) + today.substr(6, 4) + "-" + today.substr(0, 2) + "-" +
         today.substr(3, 2);
}

bool IsDatedSetName(std::string_view name) {
  const std::string_view prefix = kDatedSetPrefix;
  if (name.size() != prefix.size() + 10 || !name.starts_with(prefix)) return false;
  const std::string_view date = name.substr(prefix.size());
  for (size_t i = 0; i < date.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? date[i] != '-' : date[i] < '0' || date[i] > '9') return false;
  }
  return true;
}

Status ListDatedSets(FileSystem& files, const std::string& drive, std::vector<std::string>* names) {
  std::vector<std::string> all;
  Status s = files.ListFolder(drive, &all);
  names->clear();
  if (!s.ok()) return s;
  for (const std::string& name : all) {
    if (IsDatedSetName(name)) names->push_back(name);
  }
  // The dates sort as their names do.
  std::sort(names->rbegin(), names->rend());
  return Status::OK();
}

namespace {

Status PruneDatedSets(FileSystem& files, const std::string& drive, const std::string& keep,
                      std::string* failed) {
  std::vector<std::string> all;
  Status s = files.ListFolder(drive, &all);
  if (!s.ok()) {
    *failed = "the list of the dated sets";
    return s;
  }
  std::vector<std::string> dated;
  for (const std::string& name : all) {
    // What a removal cut off left.
    if (name.starts_with(kDatedSetPrefix) && name.ends_with(kRemovedFolderSuffix)) {
      *failed = "removing " + name;
      s = BackupSetFiles(files).RemoveFolder(In(drive, name));
      if (!s.done()) return s;
    }
    if (IsDatedSetName(name)) dated.push_back(name);
  }
  std::sort(dated.rbegin(), dated.rend());
  for (size_t i = kDatedSetsKept; i < dated.size(); ++i) {
    if (dated[i] == keep) continue;  // a clock set back: today's set stays all the same
    *failed = "removing the older set " + dated[i];
    s = BackupSetFiles(files).RemoveFolder(In(drive, dated[i]));
    if (!s.done()) return s;
  }
  failed->clear();
  return Status::OK();
}

}  // namespace

Status BackUp(FileSystem& files, const std::string& drive, const std::string& today,
              BackupRun* run, const std::function<void(int)>& copying) {
  *run = BackupRun{drive, "", false};
  Status s = WriteBackupSet(files, drive, today, &run->failed, copying);
  if (!s.ok()) return s;
  run->made = true;
  const std::string day = DatedSetName(today);
  run->folder = In(drive, day);
  run->failed = "making the folder";
  s = BackupSetFiles(files).MakeFolder(run->folder);
  const bool made_now = s.done();
  if (!made_now && !s.Is(StatusCode::kExists)) return s;
  s = WriteBackupSet(files, run->folder, today, &run->failed, copying);
  if (!s.ok()) {
    // A folder made for nothing would be offered as a set; should it stay,
    // a restore finds its copies missing and refuses it.
    if (made_now) (void)BackupSetFiles(files).RemoveFolder(run->folder);
    return s;
  }
  run->folder = drive;
  return PruneDatedSets(files, drive, day, &run->failed);
}

Status CheckBackupSet(FileSystem& files, const std::string& folder) {
  for (const BackupCopy& copy : kBackupCopies) {
    if (!files.Exists(In(folder, copy.target))) {
      return Status::Error(StatusCode::kNotFound, std::string(copy.target) + " is missing");
    }
  }
  Status s = CheckPair(files, In(folder, SettingsCopy().target), In(folder, HistoryCopy().target));
  if (!s.ok()) {
    return Status::Error(s.code(), std::string(SettingsCopy().target) + " and " +
                                       HistoryCopy().target + " are not of one backup: " +
                                       s.message());
  }
  return Status::OK();
}

Status RestoreBackupSet(FileSystem& files, const std::string& folder, bool* in_place) {
  *in_place = false;
  // After a step the disc may not keep, nothing more is begun.
  if (!files.ChangesStopped().ok()) return files.ChangesStopped();
  Status s = CheckBackupSet(files, folder);
  if (!s.ok()) return s;
  // Leftovers of an earlier restore that never got its marker.
  s = FinishRestore(files);
  if (!s.ok()) return s;
  auto undo = [&](Status why) {
    for (const BackupCopy& copy : kBackupCopies) {
      if (!RemoveTemp(files, RestoreTemp(copy)).ok()) break;  // the next start does it
    }
    return why;
  };
  for (const BackupCopy& copy : kBackupCopies) {
    const std::string from = In(folder, copy.target);
    if (std::string(copy.source) != kSettingsFile) {
      s = BackupSetFiles(files).Copy(from, RestoreTemp(copy));
    } else {
      // A removal mark of the backup's day stands for nothing in today's
      // archive.
      std::string data;
      s = files.ReadAll(from, &data);
      if (s.ok() && static_cast<int64_t>(data.size()) != kSettingsLength) {
        s = Status::Error(StatusCode::kDamaged, from + " is not " + std::to_string(kSettingsLength) +
                                                    " bytes long");
      }
      if (s.ok()) {
        SetField(data, (kArchiveMarkRecord - 1) * kSettingsRecordLength, kSettingsRecordLength, "");
        s = BackupSetFiles(files).Replace(RestoreTemp(copy), data, RestoreTemp(copy) + ".zv-copy");
      }
    }
    if (s.Is(StatusCode::kNotDurable)) {
      files.StopChanges(s);  // written, but its name may not stay: no marker for it
      s = Status::OK();
    }
    if (!s.ok()) {
      return undo(Status::Error(s.code(), "Copying " + from + " failed: " + s.message()));
    }
  }
  // What goes in place is checked, not only what was on the drive.
  s = CheckPair(files, RestoreTemp(SettingsCopy()), RestoreTemp(HistoryCopy()));
  if (!s.ok()) return undo(Status::Error(s.code(), "The copies read back do not fit: " + s.message()));
  if (!files.ChangesStopped().ok()) return undo(files.ChangesStopped());
  s = BackupSetFiles(files).Replace(kRestoreMarker, RestoreMarkerText(), std::string(kRestoreMarker) + ".zv-copy");
  if (s.Is(StatusCode::kNotDurable)) {
    files.StopChanges(s);
    s = Status::OK();
  }
  if (!s.ok()) return undo(s);
  *in_place = true;
  return FinishRestore(files);
}

Status FinishRestore(FileSystem& files, bool* finished) {
  return FinishOrUndo(
      files, kRestoreMarker, RestoreMarkerText(),
      [](const BackupCopy& copy) { return RestoreTemp(copy); },
      [](const BackupCopy& copy) { return std::string(copy.source); }, true, finished);
}

}  // namespace zv
