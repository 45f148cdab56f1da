#include "files/backup_set.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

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
// folder (the data directory or a backup's), checked to fit. `*read` (when
// given) gets the settings' bytes.
Status CheckPair(FileSystem& files, const std::string& settings, const std::string& history,
                 std::string* read = nullptr) {
  std::string local;
  std::string& data = read ? *read : local;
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

// The settings file `data` and the copies named by `name` (a folder's
// copies, or the files a restore puts in place; "" for one that is empty
// by being missing): the archives' marks fit the archives.
template <typename Name>
Status CheckArchives(FileSystem& files, const std::string& data, Name name) {
  int64_t lengths[2] = {0, 0};
  int at = 0;
  for (const BackupCopy& copy : kBackupCopies) {
    if (!copy.archive) continue;
    int64_t& length = lengths[at++];
    if (name(copy).empty()) continue;
    Status s = files.Length(name(copy), &length);
    if (!s.ok()) return Status::Error(s.code(), name(copy) + ": " + s.message());
  }
  return CheckArchiveMarks(data, lengths[0], lengths[1]);
}

// A marker's line: a temporary name and the name it takes.
std::string MarkerLine(const BackupCopy& copy, bool restore) {
  const std::string name = restore ? copy.source : copy.target;
  return name + (restore ? kRestoreTempSuffix : kBackupTempSuffix) + " " + name + "\r\n";
}
// The marker's text: the heading, then the line of each copy in `named`.
std::string MarkerText(const std::string& heading, bool restore,
                       const std::vector<const BackupCopy*>& named) {
  std::string text = heading + "\r\n";
  for (const BackupCopy* copy : named) text += MarkerLine(*copy, restore);
  return text;
}
std::vector<const BackupCopy*> AllCopies() {
  std::vector<const BackupCopy*> all;
  for (const BackupCopy& copy : kBackupCopies) all.push_back(&copy);
  return all;
}
// The copies a marker of ours names, in their order: the four of every set
// (all an older version's marker names) and any of the archives. False
// when `text` is no such marker.
bool NamedInMarker(const std::string& text, const std::string& heading, bool restore,
                   std::vector<const BackupCopy*>* named) {
  named->clear();
  size_t at = heading.size() + 2;
  if (text.compare(0, at, heading + "\r\n") != 0) return false;
  for (const BackupCopy& copy : kBackupCopies) {
    const std::string line = MarkerLine(copy, restore);
    if (text.compare(at, line.size(), line) == 0) {
      named->push_back(&copy);
      at += line.size();
    } else if (!copy.archive) {
      return false;
    }
  }
  return at == text.size();
}
const std::string kBackupHeading = "Zentrova backup: these copies take their names";
const std::string kRestoreHeading = "Zentrova restore: these files take their names";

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

// Behind a marker of `heading` in `marker`: renames each `temp(copy)` it
// names that is still there over `name(copy)`, then removes the marker.
// Without a marker: removes the temporary files.
template <typename Temp, typename Name>
Status FinishOrUndo(FileSystem& files, const std::string& marker, const std::string& heading,
                    bool restore, Temp temp, Name name, bool data_files, bool* finished) {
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
  std::vector<const BackupCopy*> named;
  if (!NamedInMarker(text, heading, restore, &named)) {
    return Status::Error(StatusCode::kDamaged, "The file " + marker + " is not ours: left as it is");
  }
  bool durable = true;
  for (const BackupCopy* named_copy : named) {
    const BackupCopy& copy = *named_copy;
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

namespace {

// An archive's mark: -1 when blank, -2 when it is no length.
int64_t ArchiveMarkIn(std::string_view settings, int record) {
  const std::string digits = TrimRight(TrimLeft(SettingsRecordOf(std::string(settings), record)));
  if (digits.empty()) return -1;
  if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) return -2;
  return std::strtoll(digits.c_str(), nullptr, 10);
}

}  // namespace

Status CheckArchiveMarks(std::string_view settings, int64_t work_order_archive,
                         int64_t history_archive) {
  if (static_cast<int64_t>(settings.size()) != kSettingsLength) {
    return Status::Error(StatusCode::kDamaged, "the settings are not " +
                                                   std::to_string(kSettingsLength) + " bytes long");
  }
  // The marks: settings records 251 and 253.
  const struct {
    const char* name;
    int64_t length;
    int record;
  } archives[] = {{kArchiveFile, work_order_archive, kArchiveMarkRecord},
                  {kHistoryArchive, history_archive, kHistoryArchiveMarkRecord}};
  for (const auto& a : archives) {
    if (a.length % kEntryLength != 0) {
      return Status::Error(StatusCode::kDamaged, std::string(a.name) + "'s " +
                                                     std::to_string(a.length) +
                                                     " bytes are not whole records");
    }
    const int64_t mark = ArchiveMarkIn(settings, a.record);
    if (mark == -2 || mark > a.length || (mark > 0 && mark % kEntryLength != 0)) {
      return Status::Error(StatusCode::kDamaged, "the mark of " + std::string(a.name) +
                                                     " does not fit its " +
                                                     std::to_string(a.length) + " bytes");
    }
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
  for (size_t i = 0; i < std::size(kBackupCopies); ++i) {
    const BackupCopy& copy = kBackupCopies[i];
    if (copying) copying(static_cast<int>(i));
    *failed = copy.source;
    // A data file not made yet (no history before the first entry, no
    // archive before the first shortening or removal) reads as empty
    // everywhere; its copy is empty. The settings file is there: the
    // settle needed it. One that is there but cannot be read fails the copy.
    const std::string temp = BackupTemp(folder, copy);
    s = files.Exists(copy.source) ? BackupSetFiles(files).Copy(copy.source, temp)
                                  : BackupSetFiles(files).Replace(temp, "", temp + ".zv-copy");
    if (!s.ok()) return undo(s);
  }
  *failed = "the check of the copies";
  std::string settings;
  s = CheckPair(files, BackupTemp(folder, SettingsCopy()), BackupTemp(folder, HistoryCopy()),
                &settings);
  if (s.ok()) {
    s = CheckArchives(files, settings,
                      [&](const BackupCopy& copy) { return BackupTemp(folder, copy); });
  }
  if (!s.ok()) return undo(s);
  *failed = kBackupSetMarker;
  const std::string marker = In(folder, kBackupSetMarker);
  s = BackupSetFiles(files).Replace(marker, MarkerText(kBackupHeading, false, AllCopies()),
                                    marker + ".zv-copy");
  if (s.Is(StatusCode::kNotDurable)) s = Status::OK();  // it stands; the renames follow
  if (!s.ok()) return undo(s);
  // The set is made: what follows the next backup or restore finishes too.
  *failed = "the renaming of the copies";
  return FinishBackupSet(files, folder);
}

Status FinishBackupSet(FileSystem& files, const std::string& folder) {
  return FinishOrUndo(
      files, In(folder, kBackupSetMarker), kBackupHeading, false,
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

Status CheckBackupSet(FileSystem& files, const std::string& folder, bool* archives) {
  int archive_copies = 0;
  const BackupCopy* missing_archive = nullptr;
  for (const BackupCopy& copy : kBackupCopies) {
    const bool there = files.Exists(In(folder, copy.target));
    if (copy.archive) {
      archive_copies += there;
      if (!there) missing_archive = &copy;
    } else if (!there) {
      return Status::Error(StatusCode::kNotFound, std::string(copy.target) + " is missing");
    }
  }
  // An older version's set has neither; one alone is no set of ours.
  if (archive_copies == 1) {
    return Status::Error(StatusCode::kNotFound, std::string(missing_archive->target) + " is missing");
  }
  if (archives) *archives = archive_copies > 0;
  std::string settings;
  Status s = CheckPair(files, In(folder, SettingsCopy().target), In(folder, HistoryCopy().target),
                       &settings);
  if (!s.ok()) {
    return Status::Error(s.code(), std::string(SettingsCopy().target) + " and " +
                                       HistoryCopy().target + " are not of one backup: " +
                                       s.message());
  }
  if (archive_copies == 0) return Status::OK();
  s = CheckArchives(files, settings,
                    [&](const BackupCopy& copy) { return In(folder, copy.target); });
  if (!s.ok()) {
    return Status::Error(s.code(), std::string(SettingsCopy().target) +
                                       " and the archives are not of one backup: " + s.message());
  }
  return Status::OK();
}

namespace {

// A data file of the data directory, "" when there is none; a failed read
// is an error.
Status ReadIfThere(FileSystem& files, const std::string& name, std::string* data) {
  data->clear();
  if (!files.Exists(name)) return Status::OK();
  return files.ReadAll(name, data);
}

// A work order's own key: its number and when it was opened.
std::string OrderKey(std::string_view record) {
  return std::string(record.substr(0, 10)) + std::string(record.substr(20, 15));
}

// ArchiveKept (backup_set.h) of HISTORY.arc: its first `*kept` bytes stay.
ArchiveKept KeptOfHistory(const std::string& archive, bool mark_blank, const std::string& history,
                          const std::string& set_history) {
  ArchiveKept kept{kHistoryArchive, !archive.empty(), 0, 0, false};
  kept.records = static_cast<int64_t>(archive.size()) / kEntryLength;
  if (archive.empty() || !mark_blank || archive.size() % kHistoryEntryLength != 0 ||
      set_history.empty()) {
    return kept;
  }
  // Everything the folder holds, oldest first: where in it does the set's
  // history stand, beginning in the archive or right after it?
  const std::string all = archive + history;
  int found = 0;
  int64_t at = 0;
  for (int64_t p = 0; p <= kept.records && found < 2; ++p) {
    const size_t from = static_cast<size_t>(p * kEntryLength);
    if (all.size() - from < set_history.size()) break;
    if (all.compare(from, set_history.size(), set_history) == 0) {
      ++found;
      at = p;
    }
  }
  if (found == 1) {
    kept.fits = true;
    kept.kept = at;
  }
  return kept;
}

// ArchiveKept of WORKORDE.arc.
ArchiveKept KeptOfWorkOrders(const std::string& archive, bool mark_blank,
                             const std::string& set_orders) {
  ArchiveKept kept{kArchiveFile, !archive.empty(), 0, 0, false};
  kept.records = static_cast<int64_t>(archive.size()) / kEntryLength;
  if (archive.empty() || !mark_blank || archive.size() % kWorkOrderRecordLength != 0) return kept;
  std::set<std::string> in_set;
  for (size_t at = 0; at + kWorkOrderRecordLength <= set_orders.size(); at += kWorkOrderRecordLength) {
    in_set.insert(OrderKey(std::string_view(set_orders).substr(at, kWorkOrderRecordLength)));
  }
  // Removed in order: from the first that the set still holds on, all
  // were removed after the set was made.
  kept.fits = true;
  for (kept.kept = 0; kept.kept < kept.records; ++kept.kept) {
    const size_t at = static_cast<size_t>(kept.kept) * kWorkOrderRecordLength;
    if (in_set.count(OrderKey(std::string_view(archive).substr(at, kWorkOrderRecordLength)))) break;
  }
  return kept;
}

// For a set in `folder` without archives: the archives that go in place,
// by their names, each the part of the data directory's that the set
// proves to come before it.
Status KeptArchives(FileSystem& files, const std::string& folder,
                    std::map<std::string, std::string>* data, std::vector<ArchiveKept>* told) {
  std::string settings, history, orders, set_history, set_orders;
  Status s = ReadIfThere(files, kSettingsFile, &settings);
  if (s.ok()) s = ReadIfThere(files, kHistoryFile, &history);
  if (s.ok()) s = ReadIfThere(files, kHistoryArchive, &(*data)[kHistoryArchive]);
  if (s.ok()) s = ReadIfThere(files, kArchiveFile, &(*data)[kArchiveFile]);
  if (s.ok()) s = files.ReadAll(In(folder, HistoryCopy().target), &set_history);
  if (s.ok()) s = files.ReadAll(In(folder, kBackupCopies[0].target), &set_orders);
  if (!s.ok()) return s;
  // Without a sound settings file, whether a shortening or removal is
  // under way is not known: nothing is proved.
  const bool sound = static_cast<int64_t>(settings.size()) == kSettingsLength;
  auto blank = [&](int record) { return sound && ArchiveMarkIn(settings, record) == -1; };
  const ArchiveKept kept[] = {
      KeptOfWorkOrders((*data)[kArchiveFile], blank(kArchiveMarkRecord), set_orders),
      KeptOfHistory((*data)[kHistoryArchive], blank(kHistoryArchiveMarkRecord), history,
                    set_history)};
  for (const ArchiveKept& k : kept) {
    std::string& bytes = (*data)[k.name];
    bytes.resize(k.fits ? static_cast<size_t>(k.kept * kEntryLength) : 0);
    if (told && k.there) told->push_back(k);
  }
  return Status::OK();
}

}  // namespace

Status RestoreBackupSet(FileSystem& files, const std::string& folder, bool* in_place,
                        std::vector<ArchiveKept>* kept) {
  *in_place = false;
  if (kept) kept->clear();
  // After a step the disc may not keep, nothing more is begun.
  if (!files.ChangesStopped().ok()) return files.ChangesStopped();
  bool archives = false;
  Status s = CheckBackupSet(files, folder, &archives);
  if (!s.ok()) return s;
  // Leftovers of an earlier restore that never got its marker.
  s = FinishRestore(files);
  if (!s.ok()) return s;
  // A set without archives: what of the data directory's stays in place.
  std::map<std::string, std::string> kept_archives;
  if (!archives) {
    s = KeptArchives(files, folder, &kept_archives, kept);
    if (!s.ok()) return Status::Error(s.code(), "Reading the archives failed: " + s.message());
  }
  auto undo = [&](Status why) {
    for (const BackupCopy& copy : kBackupCopies) {
      if (!RemoveTemp(files, RestoreTemp(copy)).ok()) break;  // the next start does it
    }
    return why;
  };
  // An archive that would go in place empty where the data directory has
  // none stays missing.
  std::vector<const BackupCopy*> restored;
  for (const BackupCopy& copy : kBackupCopies) {
    const std::string from = In(folder, copy.target);
    const std::string temp = RestoreTemp(copy);
    if (copy.archive && !files.Exists(copy.source) &&
        (archives ? files.Size(from) == 0 : kept_archives[copy.source].empty())) {
      continue;
    }
    restored.push_back(&copy);
    if (copy.archive && !archives) {
      s = BackupSetFiles(files).Replace(temp, kept_archives[copy.source], temp + ".zv-copy");
    } else if (std::string(copy.source) != kSettingsFile) {
      s = BackupSetFiles(files).Copy(from, temp);
    } else {
      std::string data;
      s = files.ReadAll(from, &data);
      if (s.ok() && static_cast<int64_t>(data.size()) != kSettingsLength) {
        s = Status::Error(StatusCode::kDamaged, from + " is not " + std::to_string(kSettingsLength) +
                                                    " bytes long");
      }
      if (s.ok()) {
        // Without its archives, a set's marks of its day stand for nothing
        // in the archives that go in place (settled ones, whole).
        if (!archives) {
          for (int record : {kArchiveMarkRecord, kHistoryArchiveMarkRecord}) {
            SetField(data, static_cast<size_t>(record - 1) * kSettingsRecordLength,
                     kSettingsRecordLength, "");
          }
        }
        s = BackupSetFiles(files).Replace(temp, data, temp + ".zv-copy");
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
  std::string settings;
  s = CheckPair(files, RestoreTemp(SettingsCopy()), RestoreTemp(HistoryCopy()), &settings);
  // An archive left missing is checked as the empty one it reads as.
  if (s.ok()) {
    s = CheckArchives(files, settings, [&](const BackupCopy& copy) {
      return std::find(restored.begin(), restored.end(), &copy) != restored.end()
                 ? RestoreTemp(copy)
                 : std::string();
    });
  }
  if (!s.ok()) return undo(Status::Error(s.code(), "The copies read back do not fit: " + s.message()));
  if (!files.ChangesStopped().ok()) return undo(files.ChangesStopped());
  s = BackupSetFiles(files).Replace(kRestoreMarker, MarkerText(kRestoreHeading, true, restored),
                                    std::string(kRestoreMarker) + ".zv-copy");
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
      files, kRestoreMarker, kRestoreHeading, true,
      [](const BackupCopy& copy) { return RestoreTemp(copy); },
      [](const BackupCopy& copy) { return std::string(copy.source); }, true, finished);
}

}  // namespace zv
