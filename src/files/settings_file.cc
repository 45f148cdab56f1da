/*
 * Maps record numbers to byte ranges of one fixed-size file, reads and rewrites those ranges, and
 * turns their text into usable values. The Derive functions do not fail: unusable text gives a
 * default or a bound. Writes change records in place and need an existing file. A new file is
 * built in memory by CreateSettingsFile and reaches the disc through SettingsFile::Create.
 */
#include "files/settings_file.h"

#include <algorithm>
#include <cmath>

#include "files/history_file.h"
#include "files/log_mark.h"
#include "files/text.h"

namespace zv {

namespace {

constexpr size_t kRecordLength = kSettingsRecordLength;
constexpr size_t kSiteNameLength = 35;
constexpr const char* kDefaultSiteName = "Zentrova Time Clock";

// Records count from 1: record 1 starts at byte 0, record 300 at 2990. RecordOffset(n + 1) is
// therefore also the end of record n.
int64_t RecordOffset(int record) {
  return static_cast<int64_t>(record - 1) * static_cast<int64_t>(kRecordLength);
}

bool InMap(int record) { return record >= 1 && record <= kSettingsRecords; }

Status BadRecord(int record) {
  return Status::Error("No settings record " + std::to_string(record));
}

}  // namespace

int64_t SettingsFile::Length() { return files_.Size(kSettingsFile); }

// The output is blanked first, so each failure leaves ten blanks in it, not part of a record.
Status SettingsFile::Read(int record, std::string* text) {
  text->assign(kRecordLength, ' ');
  if (!InMap(record)) return BadRecord(record);
  std::string data;
  Status s = files_.ReadAt(kSettingsFile, RecordOffset(record), kRecordLength, &data);
  if (!s.ok()) return s;
  if (data.size() != kRecordLength) return BadRecord(record);
  *text = data;
  return Status::OK();
}

Status SettingsFile::ReadAll(std::string* data) {
  Status s = files_.ReadAll(kSettingsFile, data);
  if (s.ok() && static_cast<int64_t>(data->size()) != kSettingsLength) {
    data->clear();
    return Status::Error("The settings file is not " + std::to_string(kSettingsLength) +
                         " bytes long");
  }
  return s;
}

// The file is never created or lengthened here: a record that does not lie
// inside an existing file is refused rather than written into a short file.
Status SettingsFile::Write(int record, std::string_view text) {
  if (!InMap(record)) return BadRecord(record);
  int64_t length = files_.Size(kSettingsFile);
  if (length < 0) return Status::Error("File not found");
  // The record's end must lie inside the file: with 2990 bytes, record 299 ends at 2990 and
  // passes, record 300 ends at 3000 and is refused.
  if (RecordOffset(record + 1) > length) return BadRecord(record);
  return files_.WriteAt(kSettingsFile, RecordOffset(record), Pad(text, kRecordLength));
}

// Patches a copy of the whole file, then writes the one span that covers all changed records. For
// records 21 and 23 that is bytes 200 to 229, and record 22 goes back with the text just read.
// ReadAll makes the full 3000 bytes a precondition, so a shorter file is refused even for a record
// inside it.
Status SettingsFile::WriteMany(const std::vector<std::pair<int, std::string>>& records,
                               Durability durability) {
  if (records.empty()) return Status::OK();
  std::string data;
  Status s = ReadAll(&data);
  if (!s.ok()) return s;
  size_t first = data.size();
  size_t end = 0;
  for (const auto& [record, text] : records) {
    // A bad number ends the batch while only the copy has changed.
    if (!InMap(record)) return BadRecord(record);
    const size_t at = static_cast<size_t>(RecordOffset(record));
    SetField(data, at, kRecordLength, text);
    first = std::min(first, at);
    end = std::max(end, at + kRecordLength);
  }
  return files_.Overwrite(kSettingsFile, static_cast<int64_t>(first),
                         std::string_view(data).substr(first, end - first), durability);
}

// Numbers below 1 are caught because their negative offset would turn into a huge size_t.
std::string SettingsRecordOf(const std::string& data, int record) {
  if (record < 1) return std::string(kRecordLength, ' ');
  return Pad(Field(data, static_cast<size_t>(RecordOffset(record)), kRecordLength),
             kRecordLength);
}

std::string DeriveItemWord(std::string_view record) {
  if (IsBlank(record)) return "work order";
  return TrimRight(record);
}

std::string DeriveColumnWord(std::string_view record) {
  if (IsBlank(record)) return "W.ORDER ";
  return Pad(record, 8);
}

// Case is ignored, and what then lies outside A to D becomes B: "c" gives C, "e" and a blank give
// B.
char DeriveBackupDrive(std::string_view record) {
  char drive = record.empty() ? ' ' : Upper(record.substr(0, 1))[0];
  return drive < 'A' || drive > 'D' ? 'B' : drive;
}

bool DeriveShellAllowed(std::string_view record) {
  return record.size() >= 2 && record[1] == 'X';
}

std::string DeriveMacro(std::string_view record) { return TrimRight(record) + " "; }

int DeriveHistoryLimit(std::string_view record) {
  float limit = std::trunc(ReadNumber(record));
  // Written as a negation so that a NaN also ends at 100. Both bounds come before the cast, since
  // converting a float beyond int's range is undefined.
  if (!(limit >= 100.0f)) return 100;
  if (limit > 10000.0f) return 10000;
  return static_cast<int>(limit);
}

std::string DeriveSiteName(std::string_view records_4_to_7) {
  std::string site = Pad(records_4_to_7, kSiteNameLength);
  return IsBlank(site) ? Pad(kDefaultSiteName, kSiteNameLength) : site;
}

// Padding comes first, so blanks are raised as well: 32 becomes 133. Sums past 255 wrap within the
// byte, and PasswordFromStored wraps them back.
std::string StoredPassword(std::string_view password) {
  std::string stored = Pad(password, kRecordLength);
  for (char& c : stored) c = static_cast<char>(static_cast<unsigned char>(c) + kPasswordOffset);
  return stored;
}

std::string PasswordFromStored(std::string_view stored) {
  std::string password = Pad(stored, kRecordLength);
  for (char& c : password) {
    c = static_cast<char>(static_cast<unsigned char>(c) - kPasswordOffset);
  }
  return password;
}

Status CreateSettingsFile(FileSystem& files, const std::string& password,
                          const std::map<int, std::string>& names, const std::string& site,
                          const std::vector<std::pair<int, std::string>>& records) {
  // Nine at most keeps the tenth padded character a blank. A blank record decodes to ten
  // characters of code 187 (32 - 101, wrapped), so no password accepted here equals it.
  if (password.size() > 9) return Status::Error("The password has more than 9 characters");
  if (site.size() > kSiteNameLength) {
    return Status::Error("The site name has more than 35 characters");
  }
  std::string data(static_cast<size_t>(kSettingsLength), ' ');
  auto set = [&data](int record, std::string_view text, size_t width = kRecordLength) {
    SetField(data, static_cast<size_t>(RecordOffset(record)), width, text);
  };
  // No password leaves record 15 blank, which admits nobody.
  if (!password.empty()) set(kPasswordRecord, StoredPassword(password));
  for (const auto& [slot, name] : names) {
    // Outside 1 to 33, EmpRecord points at other data: slot 0's name would land on record 13, a
    // macro, and slot 34's on record 251, the archive mark.
    if (slot < 1 || slot > 33) return Status::Error("No employee slot " + std::to_string(slot));
    if (name.size() > 9) return Status::Error("The name " + name + " has more than 9 characters");
    set(EmpRecord(slot, kEmpName), name);
    // Hours start as a clearing leaves them, so that the first clock-in
    // shows a total and a missed clock-out marks " 0.00+", not "+".
    set(EmpRecord(slot, kEmpHours), " 0.00");
  }
  set(kSiteNameRecord, site, kSiteNameLength);
  // A history already there (a re-install beside the data) is all done: a
  // mark below it would make the next start carry its last entry out again.
  int64_t history = 0;
  std::string last;
  Status read = LastHistoryEntry(files, &history, &last);
  if (read.Is(StatusCode::kNotFound)) {
    history = 0;
  } else if (!read.ok()) {
    return Status::Error(read.code(), "The history file cannot be read: " + read.message());
  }
  set(kLogMarkRecord, LogMarkText(history, last));
  // These come last, so they can replace anything set above, the log mark included.
  for (const auto& [record, text] : records) {
    if (!InMap(record)) return BadRecord(record);
    set(record, text);
  }
  return SettingsFile(files).Create(data);
}

Status SettingsFile::Create(const std::string& data) {
  if (static_cast<int64_t>(data.size()) != kSettingsLength) {
    return Status::Error("The settings file is not " + std::to_string(kSettingsLength) +
                         " bytes long");
  }
  // Never over a settings file, also not one that another process made
  // since anybody looked.
  Status s = files_.CreateNew(kSettingsFile, data, kSettingsNew);
  if (s.Is(StatusCode::kExists)) {
    return Status::Error("The settings file " + std::string(kSettingsFile) + " already exists");
  }
  return s;
}

}  // namespace zv
