// The store's changes that no history entry describes: each one checks that
// changes may be made and that the last change is settled, so that nothing
// past the mark can be carried out again over what it writes, and stops
// changes when a write of a data file fails.
#include <string>
#include <vector>

#include "files/history_file.h"
#include "files/history_sequence.h"
#include "files/log_mark.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"

namespace zv {

Status Store::Stopping(const Status& s) {
  files_.StopChanges(s);
  return s;
}

Status Store::ReadyBesideTheLog(const std::string& today) {
  if (!files_.ChangesStopped().ok()) return files_.ChangesStopped();
  Status s = Settle(today);
  if (!s.ok()) return s;
  // The settle itself may have stopped changes.
  if (!files_.ChangesStopped().ok()) return files_.ChangesStopped();
  return Status::OK();
}

Status Store::StillHolds(const std::string& data,
                         const std::vector<std::pair<int, std::string>>& expected) {
  for (const auto& [record, text] : expected) {
    if (SettingsRecordOf(data, record) != Pad(text, kSettingsRecordLength)) {
      return Status::Error("The settings changed meanwhile");
    }
  }
  return Status::OK();
}

Status Store::SettledSettingsHolding(const std::string& today,
                                     const std::vector<std::pair<int, std::string>>& expected,
                                     std::string* data) {
  Status s = ReadyBesideTheLog(today);
  if (!s.ok()) return s;
  s = SettingsFile(files_).ReadAll(data);
  return s.ok() ? StillHolds(*data, expected) : s;
}

// A replacement that stands under its name is done, though a power cut may
// take the rename back: no more changes are made on it.
Status Store::DoneButStopping(const Status& replaced) {
  if (!replaced.Is(StatusCode::kNotDurable)) return replaced;
  files_.StopChanges(replaced);
  return Status::OK();
}

Status Store::WriteSettings(const std::vector<std::pair<int, std::string>>& records,
                            const std::string& today) {
  Status s = ReadyBesideTheLog(today);
  if (!s.ok()) return s;
  SettingsFile settings(files_);
  std::string data;
  s = settings.ReadAll(&data);
  if (!s.ok()) return s;
  s = settings.WriteMany(records);
  return s.ok() ? s : Stopping(s);
}

Status Store::ReplaceSettings(const std::vector<std::pair<int, std::string>>& records,
                              const std::string& today,
                              const std::vector<std::pair<int, std::string>>& expected) {
  std::string data;
  Status s = SettledSettingsHolding(today, expected, &data);
  if (!s.ok()) return s;
  for (const auto& [record, text] : records) {
    if (record < 1 || record > kSettingsRecords) {
      return Status::Error("No settings record " + std::to_string(record));
    }
    SetField(data, static_cast<size_t>(record - 1) * kSettingsRecordLength, kSettingsRecordLength,
             text);
  }
  return DoneButStopping(files_.Replace(kSettingsFile, data, kSettingsNew));
}

Status Store::FileHoursReport(const std::vector<std::string>& block,
                              const std::vector<std::pair<int, std::string>>& expected,
                              const std::string& today) {
  std::string data;
  Status s = SettledSettingsHolding(today, expected, &data);
  if (!s.ok()) return s;
  return DoneButStopping(HistoryWrites::FileHoursReport(files_, block));
}

namespace {

// The archive mark: -1 when blank, -2 when it is no number.
int64_t ArchiveMarkOf(const std::string& text) {
  const std::string digits = TrimRight(TrimLeft(text));
  if (digits.empty()) return -1;
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 18) return -2;
  return std::stoll(digits);
}

}  // namespace

Status Store::ReplaceHistory(int64_t keep, const std::string& today) {
  Status s = ReadyBesideTheLog(today);
  if (!s.ok()) return s;
  const int64_t entry = static_cast<int64_t>(kHistoryEntryLength);
  int64_t length = 0;
  s = HistorySize(files_, &length);
  if (!s.ok()) return s;
  if (length % entry != 0) return Status::Error(StatusCode::kDamaged, "Error in HISTORY file");
  if (keep * entry >= length) return Status::OK();
  // A tail of whole entries ending with the last one: what
  // FinishHistoryReplacement can prove afterwards.
  std::string kept, leaving;
  s = files_.ReadAt(kHistoryFile, length - keep * entry, static_cast<size_t>(keep * entry), &kept);
  if (s.ok()) s = files_.ReadAt(kHistoryFile, 0, static_cast<size_t>(length - keep * entry), &leaving);
  if (!s.ok()) return s;
  if (static_cast<int64_t>(kept.size()) != keep * entry ||
      static_cast<int64_t>(leaving.size()) != length - keep * entry) {
    return Status::Error("Read error");
  }
  // The entries that go are appended to the archive first, behind its mark
  // (its length before): until the history is replaced and the mark
  // blanked in one write with the log mark, the next start cuts the
  // archive back to the mark, so that every entry stays exactly once in
  // the archive or in the history.
  int64_t archived = 0;
  if (files_.Exists(kHistoryArchive)) {
    s = files_.Length(kHistoryArchive, &archived);
    if (!s.ok()) return s;
  }
  if (archived % entry != 0) {
    return Status::Error(StatusCode::kDamaged, std::string(kHistoryArchive) + " is damaged: " +
                                                   std::to_string(archived) +
                                                   " bytes, not a whole number of entries");
  }
  SettingsFile settings(files_);
  // A new history that an earlier run left half written goes whatever
  // becomes of this one.
  auto no_temp = [&] {
    // A leftover at worst, which the next start removes.
    if (files_.Exists(kHistoryTemp)) (void)files_.Remove(kHistoryTemp);
  };
  s = settings.Write(kHistoryArchiveMarkRecord, std::to_string(archived));
  // A write in place that failed put back what it was to overwrite.
  if (s.Is(StatusCode::kNotDurable)) return Stopping(s);
  if (!s.ok()) {
    no_temp();
    return s;
  }
  // Taken back when the shortening does not go ahead.
  auto take_back = [&](const Status& why) {
    no_temp();
    Status back = files_.Exists(kHistoryArchive) ? files_.Truncate(kHistoryArchive, archived)
                                                 : Status::OK();
    if (back.ok()) back = settings.Write(kHistoryArchiveMarkRecord, "");
    if (!back.ok()) files_.StopChanges(back);  // the next start takes it back
    return why;
  };
  s = files_.Append(kHistoryArchive, leaving);
  if (!s.ok()) {
    const Status why = take_back(s);
    return why.Is(StatusCode::kNotDurable) ? Stopping(why) : why;
  }
  s = files_.Copy(kHistoryFile, kHistoryBak);
  // A backup that may not survive a power cut is none to shorten behind:
  // nothing is shortened, and changes stop.
  if (s.Is(StatusCode::kNotDurable)) {
    files_.StopChanges(s);
    return Status::Error(StatusCode::kStopped, s.message());
  }
  if (s.ok()) s = files_.Replace(kHistoryFile, kept, kHistoryTemp);
  if (!s.ok() && !s.Is(StatusCode::kNotDurable)) return take_back(s);
  // Renamed, but a power cut may take it back: a mark of the new length
  // would then stand beside the old history. Both marks stay as they are;
  // the next start proves the new history to be the copy's tail (and keeps
  // the archive), as after a kill before the mark, or finds the old history
  // back and cuts the archive back to its mark.
  if (!s.ok()) return Stopping(s);
  // The mark follows the new length and the archive mark goes, in one
  // write; a kill before it leaves the mark past the end, which the next
  // start proves to be this replacement's.
  // The new history stands whatever becomes of the mark: the next start
  // proves it from the copy and writes the mark. So it is told as done, with
  // the disc's failure, and changes stop.
  Status marked = MarkHistoryReplacedAndArchived();
  if (!marked.ok()) {
    (void)Stopping(marked);  // the stop is recorded; the answer says it happened
    return Status::Error(StatusCode::kNotDurable, marked.message());
  }
  return Status::OK();
}

Status Store::MarkHistoryReplacedAndArchived() {
  int64_t length = 0;
  std::string last;
  Status s = LastHistoryEntry(files_, &length, &last);
  if (!s.ok()) return s;
  const std::string text = LogMarkText(length, last);
  if (text.empty()) {
    return Status::Error(StatusCode::kDamaged,
                         "The history file is too long for its log mark; shorten it");
  }
  return SettingsFile(files_).WriteMany({{kLogMarkRecord, text}, {kHistoryArchiveMarkRecord, ""}});
}

Status Store::FinishHistoryReplacement() {
  std::string text, archive_text;
  Status s = SettingsFile(files_).Read(kLogMarkRecord, &text);
  if (s.ok()) s = SettingsFile(files_).Read(kHistoryArchiveMarkRecord, &archive_text);
  if (!s.ok()) return s;
  const int64_t archive_mark = ArchiveMarkOf(archive_text);
  if (archive_mark == -2) {
    return Status::Error(StatusCode::kDamaged, "The history archive mark (settings record 253) is no length");
  }
  bool replaced = false;
  int64_t length = 0;
  s = HistorySize(files_, &length);
  if (!s.ok() && !s.Is(StatusCode::kNotFound)) return s;
  if (s.ok() && ParseLogMark(text).length > length) {
    FileSystemEntryFiles history(files_);
    s = history.Open(kHistoryFile, &length);
    if (s.ok()) s = ShortenedHistoryStands(history, length, text, &replaced);
    if (!s.ok()) return s;
  }
  if (replaced) return archive_mark < 0 ? MarkHistoryReplaced() : MarkHistoryReplacedAndArchived();
  if (archive_mark < 0) return Status::OK();
  // A shortening cut off before it replaced the history: what it appended
  // to the archive goes again (the history still holds those entries).
  int64_t archived = 0;
  if (files_.Exists(kHistoryArchive)) {
    s = files_.Length(kHistoryArchive, &archived);
    if (!s.ok()) return s;
  }
  if (archived < archive_mark) {
    return Status::Error(StatusCode::kDamaged, std::string(kHistoryArchive) +
                                                   " is shorter than its mark says");
  }
  if (archived > archive_mark) {
    s = files_.Truncate(kHistoryArchive, archive_mark);
    if (!s.ok()) return s;
  }
  return SettingsFile(files_).Write(kHistoryArchiveMarkRecord, "");
}

Status Store::ReplaceWorkOrders(const std::string& from, const std::string& expected,
                                const std::string& today) {
  Status s = ReadyBesideTheLog(today);
  if (!s.ok()) return s;
  std::string now;
  s = files_.ReadAll(kWorkOrderFile, &now);
  if (!s.ok()) return s;
  if (now != expected) {
    return Status::Error(std::string(kWorkOrderFile) + " was changed meanwhile");
  }
  s = files_.Copy(from, kWorkOrderFile);
  if (s.Is(StatusCode::kNotDurable)) {
    files_.StopChanges(s);
    return Status::OK();
  }
  return s;
}

Status Store::CreateIfMissing(const std::string& name) {
  if (files_.Exists(name)) return Status::OK();
  if (!files_.ChangesStopped().ok()) return files_.ChangesStopped();
  return files_.CreateIfMissing(name);
}

Status Store::RemoveCopyLeftover(const std::string& name) {
  const std::string leftover = name + ".zv-copy";
  if (!files_.Exists(leftover)) return Status::OK();
  Status s = files_.Remove(leftover);
  return s.done() ? Status::OK() : s;
}

Status Store::PutAsideDamagedWorkOrders() {
  if (!files_.ChangesStopped().ok()) return files_.ChangesStopped();
  Status s = files_.Rename(kWorkOrderFile, kWorkOrderBad);
  if (s.Is(StatusCode::kNotDurable)) {
    files_.StopChanges(s);
    return Status::OK();
  }
  return s;
}

}  // namespace zv
