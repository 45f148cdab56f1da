// Dates as the data files hold them, for the age of a work order and the
// newest date in a file: the system date "mm-dd-yyyy" and the date text
// " m-dd-yyyy" (a leading "0" written as a blank) both read.
#pragma once

#include <string>
#include <string_view>

namespace zv {

struct CivilDate {
  int year = 0, month = 0, day = 0;
  bool operator==(const CivilDate&) const = default;
  auto operator<=>(const CivilDate&) const = default;
};

// False when `text` (its first 10 characters) is no such date.
bool ReadDate(std::string_view text, CivilDate* date);

// Days since 1 January 1970; differences are ages in days.
long DayNumber(const CivilDate& date);

// The date text " 1-05-2027".
std::string DateTextOf(const CivilDate& date);

// The newest of the dates that stand at `offset` of each `record_length`
// record of `data`; false when none reads as a date.
bool NewestDateInRecords(std::string_view data, size_t record_length, size_t offset,
                         CivilDate* newest);

// The newest date anywhere in a text ("hours", whose lines hold dates in
// various places); false when there is none.
bool NewestDateInText(std::string_view text, CivilDate* newest);

}  // namespace zv
