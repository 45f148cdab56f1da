#include "files/history_file.h"

#include "files/text.h"

namespace zv {

namespace {

constexpr size_t kEntryTextLength = 74;

}  // namespace

namespace {

// An entry as the file holds it: 76 bytes with its CR LF.
std::string Framed(std::string_view entry) {
  if (entry.size() == kHistoryEntryLength) return std::string(entry);
  return Pad(entry, kEntryTextLength) + "\r\n";
}

}  // namespace

Status HistoryWrites::Append(FileSystem& files, const std::vector<std::string>& entries) {
  if (entries.empty()) return Status::OK();
  std::string data;
  data.reserve(entries.size() * kHistoryEntryLength);
  for (const std::string& entry : entries) data += Framed(entry);
  return files.Append(kHistoryFile, data);
}

Status HistorySize(FileSystem& files, int64_t* length) {
  Status s = files.Length(kHistoryFile, length);
  if (!s.ok()) *length = 0;
  return s;
}

Status LastHistoryEntry(FileSystem& files, int64_t* length, std::string* last) {
  last->clear();
  Status s = HistorySize(files, length);
  if (!s.ok() || *length == 0 || *length % static_cast<int64_t>(kHistoryEntryLength) != 0) {
    return s;
  }
  s = files.ReadAt(kHistoryFile, *length - static_cast<int64_t>(kHistoryEntryLength),
                   kHistoryEntryLength, last);
  if (s.ok() && last->size() != kHistoryEntryLength) {
    last->clear();
    return Status::Error("The history file could not be read to its end");
  }
  return s;
}

int64_t HistoryLength(FileSystem& files) {
  int64_t size = files.Size(kHistoryFile);
  return size < 0 ? 0 : size;
}

int CountHistory(FileSystem& files) {
  return static_cast<int>(HistoryLength(files) / static_cast<int64_t>(kHistoryEntryLength));
}

// `event` is the whole text from column 51: "Clocking in. " or
// "Clocking out. (8.5)".
std::string ClockingEntry(std::string_view name, std::string_view date, std::string_view time5,
                          std::string_view hours, std::string_view event) {
  std::string entry = Pad(name, 10) + std::string(10, ' ') + Pad(date, 10) + Pad(time5, 5) +
                      std::string(6, ' ') + Pad(hours, 10) + std::string(event);
  return Pad(entry, kEntryTextLength);
}

std::string MissedClockOutEntry(std::string_view name, std::string_view date,
                                std::string_view time5, std::string_view hours) {
  return Pad(name, 10) + std::string(kNoticeWord) + Pad(date, 10) + Pad(time5, 5) +
         std::string(6, ' ') + Pad(hours, 10) + std::string(kMissedText);
}

std::string HoursCorrectionEntry(std::string_view name, std::string_view date,
                                 std::string_view time5, HoursField field,
                                 std::string_view new_value, std::string_view old_value) {
  const std::string_view was = field == HoursField::kClockedHours ? kHoursWereText : kDayTimeWasText;
  return Pad(Pad(name, 10) + std::string(kCorrectedWord) + Pad(date, 10) + Pad(time5, 5) +
                 std::string(6, ' ') + Pad(new_value, 10) + std::string(was) + Pad(old_value, 10),
             kEntryTextLength);
}

// `old_date` may be the stored "mm-dd-yyyy"; the entry carries it as a date
// text, with a leading "0" blanked.
std::string DailyTimeEntry(std::string_view name, std::string_view old_date,
                           std::string_view day_time) {
  std::string date = Pad(old_date, 10);
  if (date[0] == '0') date[0] = ' ';
  return Pad(name, 10) + "\x0f" + std::string(9, ' ') + date + std::string(11, ' ') +
         Pad(day_time, 10) + std::string(kDailyTimeText);
}

// The old reports are first copied whole to "HOURS.tmp"; the new "HOURS"
// (block, then the old contents) is written complete under a temporary name
// and renamed into place. At no moment is the only copy of a report at risk.
Status HistoryWrites::FileHoursReport(FileSystem& files, const std::vector<std::string>& block) {
  Status s = files.CreateIfMissing(kHoursFile);
  if (!s.ok()) return s;
  std::string old;
  s = files.ReadAll(kHoursFile, &old);
  if (!s.ok()) return s;
  s = files.Copy(kHoursFile, kHoursTemp);
  if (!s.ok()) return s;
  std::string data;
  for (const std::string& line : block) data += line + "\r\n";
  data += old;
  // Every line of the old file is copied whole, its last one included.
  if (!old.empty() && old.back() != '\n') data += "\r\n";
  return files.Replace(kHoursFile, data, kHoursNew);
}

}  // namespace zv
