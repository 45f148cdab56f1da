/*
 * Presents two files of fixed-length entries as one indexed run: indexes below archived_ lie in
 * the archive, the rest in the history. Open repeats OpenOnce until the marks and the history are
 * found unchanged across a whole look, and only then are the counts set that ReadBlocks and Entry
 * use to turn an index into a file and an offset. The bytes come through an EntryFiles, either by
 * name or by a kept descriptor, where a file has to be opened before it can be asked about. After
 * reading by name, StillAsOpened tells whether what was read can be kept.
 */
#include "files/history_sequence.h"

#include <algorithm>
#include <utility>

#include "files/backup_set.h"
#include "files/history_file.h"
#include "files/log_mark.h"
#include "files/settings_file.h"
#include "files/text.h"

namespace zv {

namespace {

// Signed, so that it mixes with the int64_t lengths and offsets without turning them unsigned.
constexpr int64_t kEntry = static_cast<int64_t>(kHistoryEntryLength);

Status Shorter(const std::string& name) {
  return Status::Error(StatusCode::kIOError, "The " + name + " file became shorter while it was read");
}

}  // namespace

Status FileSystemEntryFiles::Open(const std::string& name, int64_t* length) {
  // Forgotten first, so that a failed reopening leaves the name unopened and StillOpened answers
  // false.
  opened_.erase(name);
  Status s = files_.Length(name, length);
  if (!s.ok()) return s;
  Opened opened{*length, {}};
  // A file shorter than one entry keeps first_entry empty, and StillOpened then goes by the length
  // alone.
  if (*length >= kEntry) {
    s = files_.ReadAt(name, 0, kHistoryEntryLength, &opened.first_entry);
    if (!s.ok()) return s;
  }
  opened_[name] = std::move(opened);
  return Status::OK();
}

Status FileSystemEntryFiles::Read(const std::string& name, int64_t offset, size_t count,
                                  std::string* data) {
  Status s = files_.ReadAt(name, offset, count, data);
  // A read can succeed with fewer bytes than asked for; making that an error lets callers rely on
  // a full block.
  if (s.ok() && data->size() != count) return Shorter(name);
  return s;
}

Status FileSystemEntryFiles::StillOpened(const std::string& name, bool* same) {
  *same = false;
  auto it = opened_.find(name);
  if (it == opened_.end()) return Status::OK();
  int64_t length = 0;
  Status s = files_.Length(name, &length);
  if (s.Is(StatusCode::kNotFound)) return Status::OK();
  if (!s.ok()) return s;
  // Growth is allowed, since appending leaves the bytes already counted in place; only a shorter
  // file is another one.
  if (length < it->second.length) return Status::OK();
  std::string first;
  if (!it->second.first_entry.empty()) {
    s = files_.ReadAt(name, 0, kHistoryEntryLength, &first);
    if (!s.ok()) return s;
  }
  *same = first == it->second.first_entry;
  return Status::OK();
}

Status DescriptorEntryFiles::Open(const std::string& name, int64_t* length) {
  auto file = std::make_unique<ReadOnlyFile>();
  opened_.erase(name);
  Status s = file->Open(folder_, name);
  if (!s.ok()) return s;
  *length = file->length();
  opened_[name] = std::move(file);
  return Status::OK();
}

Status DescriptorEntryFiles::Read(const std::string& name, int64_t offset, size_t count,
                                  std::string* data) {
  auto it = opened_.find(name);
  // There is no descriptor to fall back on, so reading a name that was not opened is an error
  // here, unlike in the reader by name.
  if (it == opened_.end()) return Status::Error("The " + name + " file is not open");
  return it->second->Read(offset, count, data);
}

Status DescriptorEntryFiles::StillOpened(const std::string& name, bool* same) {
  auto it = opened_.find(name);
  *same = it != opened_.end() && it->second->StillNamed(folder_, name);
  return Status::OK();
}

// Proves the replacement by elimination: each test that fails returns Ok with `stands` false, and
// an error means only that a file could not be read. The caller must have opened the history in
// `files` already, because its bytes are read here without another Open.
Status ShortenedHistoryStands(EntryFiles& files, int64_t history_length, std::string_view log_mark,
                              bool* stands) {
  *stands = false;
  const LogMark parsed = ParseLogMark(log_mark);
  if (parsed.form != LogMark::Form::kChecked && parsed.form != LogMark::Form::kLegacy) {
    return Status::OK();
  }
  const int64_t mark = parsed.length;
  if (mark <= history_length) return Status::OK();
  int64_t copy = 0;
  Status s = files.Open(kHistoryBak, &copy);
  if (s.Is(StatusCode::kNotFound)) return Status::OK();
  if (!s.ok()) return s;
  if (copy != mark) return Status::OK();
  // The copy is the history the mark was written for.
  if (parsed.form == LogMark::Form::kChecked) {
    std::string last;
    s = files.Read(kHistoryBak, mark - kEntry, kHistoryEntryLength, &last);
    if (!s.ok()) return s;
    if (EntryCheck(last) != parsed.check) return Status::OK();
  }
  // The history must be the copy's tail, byte for byte: then the entries
  // that went were settled when the copy was made, and nothing is lost.
  std::string now, tail;
  // With a mark of 760 and a history of 228 bytes, bytes 532 to 759 of the copy are compared with
  // the whole history. An empty history leaves both strings empty and so counts as the copy's
  // tail.
  if (history_length > 0) {
    s = files.Read(kHistoryFile, 0, static_cast<size_t>(history_length), &now);
    if (s.ok()) s = files.Read(kHistoryBak, mark - history_length, static_cast<size_t>(history_length), &tail);
    if (!s.ok()) return s;
  }
  *stands = now == tail;
  return Status::OK();
}

namespace {

// The log mark and the history archive mark as they stand (blank without a
// settings file, or one too short to hold them).
Status ReadMarks(EntryFiles& files, std::string* log_mark, std::string* archive_mark) {
  log_mark->clear();
  archive_mark->clear();
  int64_t length = 0;
  // Opened anew on each call: a kept descriptor would show the second call the old settings if the
  // file had been replaced by a rename in between.
  Status s = files.Open(kSettingsFile, &length);
  if (s.Is(StatusCode::kNotFound)) return Status::OK();
  if (!s.ok()) return s;
  auto record = [&](int n, std::string* text) {
    // Records are numbered from 1, so record 253 begins after 252 record lengths.
    const int64_t at = static_cast<int64_t>(n - 1) * kSettingsRecordLength;
    if (length < at + kSettingsRecordLength) return Status::OK();
    return files.Read(kSettingsFile, at, kSettingsRecordLength, text);
  };
  s = record(kLogMarkRecord, log_mark);
  return s.ok() ? record(kHistoryArchiveMarkRecord, archive_mark) : s;
}

Status OpenEntries(EntryFiles& files, const char* name, int64_t* length) {
  Status s = files.Open(name, length);
  if (s.Is(StatusCode::kNotFound)) {
    *length = 0;
    return Status::OK();
  }
  return s;
}

// Whether a restore's marker stands: behind it the data files and the
// archives are being renamed one by one (files/backup_set.h), so that the
// history of the set may stand beside the archive of the folder.
Status RestoreUnderWay(EntryFiles& files, bool* under_way) {
  int64_t length = 0;
  Status s = files.Open(kRestoreMarker, &length);
  *under_way = !s.Is(StatusCode::kNotFound);
  return s.Is(StatusCode::kNotFound) ? Status::OK() : s;
}

Status DamagedFile(const char* name, int64_t length) {
  return Status::Error(StatusCode::kDamaged,
                       "The " + std::string(name == std::string(kHistoryFile) ? "history" : name) +
                           " file is damaged: " + std::to_string(length) +
                           " bytes, not a whole number of entries");
}

}  // namespace

// Reads the restore marker and the marks, then the files, then the marks and the marker again, so
// that a change in between shows as a difference. Ok with `steady` false asks for another look;
// the members are set only at the end, so an abandoned look leaves them alone.
Status HistorySequence::OpenOnce(bool* steady, bool* restoring) {
  *steady = false;
  std::string log_before, archive_before, log_after, archive_after;
  Status s = RestoreUnderWay(*files_, restoring);
  if (!s.ok() || *restoring) return s;
  s = ReadMarks(*files_, &log_before, &archive_before);
  int64_t history = 0, archive = 0;
  if (s.ok()) s = OpenEntries(*files_, kHistoryFile, &history);
  if (s.ok()) s = OpenEntries(*files_, kHistoryArchive, &archive);
  if (!s.ok()) return s;
  // A shortening under way: the archive past its mark holds what the
  // history still holds, until the new history stands; then the archive is
  // whole and the history is the new one.
  int64_t taken = archive;
  const std::string mark = TrimLeft(TrimRight(archive_before));
  if (!mark.empty()) {
    // At most 18 digits always fit an int64_t, so std::stoll below cannot throw.
    if (mark.find_first_not_of("0123456789") != std::string::npos || mark.size() > 18) {
      return Status::Error(StatusCode::kDamaged, "The history archive mark (settings record 253) is no length");
    }
    const int64_t before = std::stoll(mark);
    bool replaced = false;
    // Only an archive longer than its mark leaves open which file its extra entries should be read
    // from.
    if (archive > before) {
      s = ShortenedHistoryStands(*files_, history, log_before, &replaced);
      if (!s.ok()) return s;
    }
    // With a mark of 380 and an archive of 608 bytes, five entries are taken and the other three
    // come from the history, which still holds them. If the history was replaced, all eight are
    // taken, or those three would be missing. The minimum covers an archive shorter than its mark.
    if (!replaced) taken = std::min(archive, before);
  }
  s = ReadMarks(*files_, &log_after, &archive_after);
  bool history_same = true;
  // A missing history has length 0 and was never recorded as opened; asking about it would answer
  // false and no look could be steady.
  if (s.ok() && history > 0) s = files_->StillOpened(kHistoryFile, &history_same);
  if (s.ok()) s = RestoreUnderWay(*files_, restoring);
  if (!s.ok() || *restoring) return s;
  if (log_before != log_after || archive_before != archive_after || !history_same) return Status::OK();
  archived_ = static_cast<size_t>(taken / kEntry);
  history_ = static_cast<size_t>(history / kEntry);
  archive_rest_ = taken % kEntry;
  history_rest_ = history % kEntry;
  *steady = true;
  return Status::OK();
}

Status HistorySequence::Open(EntryFiles& files, const Pauser& pause) {
  // Only the pointer is kept, so `files` must outlive the reading done through this object.
  files_ = &files;
  // A failed Open thus leaves count() at 0, and the reading methods touch no file.
  archived_ = history_ = 0;
  bool restoring = false;
  double wait = kSequenceFirstPause;
  for (int look = 0; look < kSequenceLooks; ++look) {
    if (look > 0) {
      pause(wait);
      wait *= 2;
    }
    bool steady = false;
    Status s = OpenOnce(&steady, &restoring);
    // An error ends the search at once; only an unsteady look is repeated.
    if (!s.ok() || steady) return s;
  }
  return Status::Error(StatusCode::kLocked, restoring
                                                ? "A restore is under way: ask again in a moment"
                                                : "The history is being shortened: ask again in a moment");
}

Status HistorySequence::WholeEntries() const {
  // The length is put together again from its parts: 5 entries and a rest of 20 give 400. For the
  // archive it is the part taken, which can be less than the file's size.
  if (archive_rest_ != 0) return DamagedFile(kHistoryArchive, static_cast<int64_t>(archived_) * kEntry + archive_rest_);
  if (history_rest_ != 0) return DamagedFile(kHistoryFile, static_cast<int64_t>(history_) * kEntry + history_rest_);
  return Status::OK();
}

Status HistorySequence::StillAsOpened() const {
  for (const auto& [name, count] : {std::pair{kHistoryArchive, archived_}, std::pair{kHistoryFile, history_}}) {
    // A file that gave no entries may never have been opened, and its state cannot change what was
    // read.
    if (count == 0) continue;
    bool same = false;
    Status s = files_->StillOpened(name, &same);
    if (!s.ok()) return s;
    if (!same) {
      return Status::Error(StatusCode::kIOError,
                           "The " + std::string(name) + " file was replaced while it was read; read again");
    }
  }
  return Status::OK();
}

Status HistorySequence::ReadBlocks(
    size_t first, size_t last, size_t block_entries,
    const std::function<Status(size_t first, std::string_view block)>& each) const {
  // A block of 0 entries would never move `at` forward, and the loop would not end.
  const size_t block = std::max<size_t>(block_entries, 1);
  last = std::min(last, count());
  std::string data;
  for (size_t at = first; at < last;) {
    const bool in_archive = at < archived_;
    // A block stops at the archive's end. With 5 archived entries, 12 in all and blocks of 4, the
    // blocks are 0-3, 4, 5-8 and 9-11.
    const size_t end = std::min({last, at + block, in_archive ? archived_ : last});
    const size_t offset = in_archive ? at : at - archived_;
    Status s = files_->Read(in_archive ? kHistoryArchive : kHistoryFile,
                            static_cast<int64_t>(offset) * kEntry, (end - at) * kHistoryEntryLength, &data);
    // `each` gets the index in the whole sequence. Its view points into a buffer the next block
    // overwrites, so whatever must last has to be copied.
    if (s.ok()) s = each(at, data);
    if (!s.ok()) return s;
    at = end;
  }
  return Status::OK();
}

Status HistorySequence::Entry(size_t index, std::string* entry) const {
  // Indexes start at 0 but the message counts from 1: index 12 of 12 entries is reported as entry
  // 13.
  if (index >= count()) return Status::Error("No history entry " + std::to_string(index + 1));
  const bool in_archive = index < archived_;
  const size_t offset = in_archive ? index : index - archived_;
  return files_->Read(in_archive ? kHistoryArchive : kHistoryFile, static_cast<int64_t>(offset) * kEntry,
                      kHistoryEntryLength, entry);
}

}  // namespace zv
