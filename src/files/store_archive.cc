// The removal of work orders into the archive "WORKORDE.arc" (ZVb.exe's
// shipped and old work orders): the store's, since it writes the
// work-order file, the archive and the archive mark (settings record 251).
// The order of writes, and why a kill anywhere loses nothing and archives
// nothing twice, is in zvb/archive.h.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"

namespace zv {


namespace {

constexpr int64_t kRecord = static_cast<int64_t>(kWorkOrderRecordLength);

Status DamagedWorkOrderFile(int64_t length) {
  return Status::Error("The file " + std::string(kWorkOrderFile) + " is damaged: its " +
                       std::to_string(length) + " bytes are not a whole number of " +
                       std::to_string(kRecord) + "-byte records");
}

}  // namespace

Status Store::ReadArchiveMark(FileSystem& files, bool* set, int64_t* length) {
  std::string text;
  Status s = SettingsFile(files).Read(kArchiveMarkRecord, &text);
  if (!s.ok()) return s;
  const std::string digits = TrimRight(TrimLeft(text));
  *set = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos;
  *length = *set ? std::strtoll(digits.c_str(), nullptr, 10) : 0;
  // Anything else in the record is no mark of ours: it is cleared.
  if (!*set && !digits.empty()) return SettingsFile(files).Write(kArchiveMarkRecord, "");
  return Status::OK();
}

Status Store::ClearArchiveMark(FileSystem& files) { return SettingsFile(files).Write(kArchiveMarkRecord, ""); }


Status CheckArchive(FileSystem& files, int64_t* length) {
  *length = files.Size(kArchiveFile);
  if (*length < 0) *length = 0;
  if (*length % kRecord != 0) {
    return Status::Error("The archive " + std::string(kArchiveFile) + " is damaged: its " +
                         std::to_string(*length) + " bytes are not a whole number of " +
                         std::to_string(kRecord) + "-byte records");
  }
  return Status::OK();
}

Status Store::FinishRemoval() {
  FileSystem& files = files_;
  if (!files.ChangesStopped().ok()) return files.ChangesStopped();
  bool set = false;
  int64_t mark = 0;
  Status s = ReadArchiveMark(files_, &set, &mark);
  if (!s.ok() || !set) return s;
  int64_t length = files.Size(kArchiveFile);
  if (length < 0) length = 0;
  // An archive shorter than the mark was put in place by hand since: the
  // removal it began is not to be found in it any more.
  if (length <= mark) return ClearArchiveMark(files_);
  if ((length - mark) % kRecord != 0) {
    s = files.Truncate(kArchiveFile, mark);
    return s.ok() ? ClearArchiveMark(files_) : s;
  }
  std::string batch;
  s = files.ReadAt(kArchiveFile, mark, static_cast<size_t>(length - mark), &batch);
  if (!s.ok()) return s;
  if (static_cast<int64_t>(batch.size()) != length - mark) {
    return Status::Error("The archive could not be read to its end");
  }
  // Each archived record takes one record of the same bytes out of the file.
  std::map<std::string, int> archived;
  for (size_t at = 0; at < batch.size(); at += kWorkOrderRecordLength) {
    ++archived[batch.substr(at, kWorkOrderRecordLength)];
  }
  std::string data;
  if (files.Exists(kWorkOrderFile)) {
    s = files.ReadAll(kWorkOrderFile, &data);
    if (!s.ok()) return s;
  }
  if (static_cast<int64_t>(data.size()) % kRecord != 0) {
    return DamagedWorkOrderFile(static_cast<int64_t>(data.size()));
  }
  std::string kept;
  kept.reserve(data.size());
  for (size_t at = 0; at < data.size(); at += kWorkOrderRecordLength) {
    std::string record = data.substr(at, kWorkOrderRecordLength);
    auto it = archived.find(record);
    if (it != archived.end() && it->second > 0) {
      --it->second;
      continue;
    }
    kept += record;
  }
  if (kept.size() != data.size()) {
    s = files.Replace(kWorkOrderFile, kept, kWorkOrderNew);
    if (!s.ok()) return s;
  }
  return ClearArchiveMark(files_);
}

Status Store::ArchiveAndRemove(const std::string& data, const std::vector<int>& positions,
                               bool* unfinished) {
  FileSystem& files = files_;
  *unfinished = false;
  if (positions.empty()) return Status::OK();
  // Beside the log: nothing past the mark may be carried out over it later
  // (a work order removed here brought back by its entry).
  if (!files.ChangesStopped().ok()) return files.ChangesStopped();
  Status settled = CheckSettled();
  if (!settled.ok()) return settled;
  if (static_cast<int64_t>(data.size()) % kRecord != 0) {
    return DamagedWorkOrderFile(static_cast<int64_t>(data.size()));
  }
  int64_t archive_length = 0;
  Status s = CheckArchive(files, &archive_length);
  if (!s.ok()) return s;

  std::string gone;
  std::string kept;
  gone.reserve(positions.size() * kWorkOrderRecordLength);
  kept.reserve(data.size());
  size_t next = 0;
  const int count = static_cast<int>(data.size() / kWorkOrderRecordLength);
  for (int p = 1; p <= count; ++p) {
    std::string_view record =
        std::string_view(data).substr(static_cast<size_t>(p - 1) * kWorkOrderRecordLength,
                                      kWorkOrderRecordLength);
    if (next < positions.size() && positions[next] == p) {
      gone += record;
      ++next;
    } else {
      kept += record;
    }
  }
  if (next != positions.size()) return Status::Error("No such record to remove");

  s = SettingsFile(files).Write(kArchiveMarkRecord, std::to_string(archive_length));
  if (!s.ok()) return Stopping(s);
  s = files.Append(kArchiveFile, gone);
  if (!s.done()) {
    (void)ClearArchiveMark(files_);  // nothing was appended; a mark left stands for nothing
    return Stopping(s);
  }
  const Status appended = s;
  s = files.Replace(kWorkOrderFile, kept, kWorkOrderNew);
  // Replaced, but its folder's sync failed: the records are out of the
  // file, which a power cut may yet take back. The mark stays, so that the
  // next run takes them out again if it did; the caller says it is done.
  if (s.Is(StatusCode::kNotDurable)) return Stopping(s);
  if (!s.ok()) {
    // The records are in both files: take them off the archive again, or
    // leave the mark, so that the next run finishes the removal.
    if (files.Truncate(kArchiveFile, archive_length).ok()) {
      (void)ClearArchiveMark(files_);  // one left past the archive's end is cleared by the next run
    } else {
      *unfinished = true;
    }
    return s;
  }
  // Appended, but not surely on the disc: the mark stays for the next run.
  if (!appended.ok()) return Stopping(appended);
  // A mark that could not be cleared only makes the next run look for
  // records that are gone already; but the disc failed a write.
  Status cleared = ClearArchiveMark(files_);
  if (!cleared.ok()) (void)Stopping(cleared);  // the removal stands; the stop is what matters
  return Status::OK();
}

}  // namespace zv
