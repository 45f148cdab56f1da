// The history file "HISTORY" (entries of 74 characters and CR LF, appended
// only) and the hours file "HOURS" (filed report blocks, newest first).
// Layouts in docs/file-formats.md.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace zv {

inline constexpr const char* kHistoryFile = "HISTORY";
inline constexpr const char* kHistoryTemp = "HISTORY.tmp";
inline constexpr const char* kHistoryBak = "HISTORY.bak";
// The entries the shortening took off, oldest first, in front of the
// history: archive and history together are every entry ever made.
inline constexpr const char* kHistoryArchive = "HISTORY.arc";
inline constexpr const char* kHoursFile = "HOURS";
inline constexpr const char* kHoursTemp = "HOURS.tmp";
// The complete new hours file is written under this name, then renamed.
inline constexpr const char* kHoursNew = "HOURS.new";
inline constexpr size_t kHistoryEntryLength = 76;

// The raw writers of the history and the hours file, for the store alone
// (files/store.h: the history is its log) and the test door: anything else
// that appends to the history or files a report does not compile.
class HistoryWrites {
 private:
  friend class Store;
  friend class FileDoor;

  // Appends these entries in one append, all or nothing: a 76-byte
  // work-order record as it is, a text padded or cut to 74 characters and
  // given CR LF. No entries: nothing is written.
  static Status Append(FileSystem& files, const std::vector<std::string>& entries);
  // Files a report block in front of the older ones in "HOURS"; the
  // previous contents are left in "HOURS.tmp". `block` is the block's lines
  // without their CR LF.
  static Status FileHoursReport(FileSystem& files, const std::vector<std::string>& block);
};

// The history's length in bytes. A missing file is kNotFound; a size that
// cannot be had is an error, never a length.
Status HistorySize(FileSystem& files, int64_t* length);
// The length, and the last entry when the length is whole entries ("" for
// an empty history or one that is not).
Status LastHistoryEntry(FileSystem& files, int64_t* length, std::string* last);
// For readers only: 0 when missing or when the size cannot be had. What
// changes the files or decides on them uses HistorySize.
int64_t HistoryLength(FileSystem& files);
int CountHistory(FileSystem& files);       // HistoryLength() / 76

// The words that tell the entry kinds apart, for the writer and the reader.
inline constexpr std::string_view kNoticeWord = "Notice!   ";  // columns 11-20
inline constexpr std::string_view kMissedText = "Was not clocked out!!  ";
inline constexpr std::string_view kDailyTimeText = "Daily Chargable Time   ";
inline constexpr std::string_view kClockingInText = "Clocking in. ";
inline constexpr std::string_view kClockingOutText = "Clocking out.";
inline constexpr std::string_view kCorrectedWord = "Corrected ";  // columns 11-20
inline constexpr std::string_view kHoursWereText = "Hours were ";
inline constexpr std::string_view kDayTimeWasText = "Day time was ";

// The entry kinds other than the work-order entry (74 characters, no CR LF).
std::string ClockingEntry(std::string_view name, std::string_view date,
                          std::string_view time5, std::string_view hours,
                          std::string_view event);
std::string MissedClockOutEntry(std::string_view name, std::string_view date,
                                std::string_view time5, std::string_view hours);
std::string DailyTimeEntry(std::string_view name, std::string_view old_date,
                           std::string_view day_time);

// The two values of an employee that an owner may correct by hand.
enum class HoursField { kClockedHours, kDayTime };
// A correction: the name, "Corrected ", the date and time it was made, the
// new value as stored (10) and what it was ("Hours were  4.00+" or "Day
// time was  1.50"), so that the history says what changed from what to what.
std::string HoursCorrectionEntry(std::string_view name, std::string_view date,
                                 std::string_view time5, HoursField field,
                                 std::string_view new_value, std::string_view old_value);

}  // namespace zv
