/*
 * Reads ten-character dates, turns them into day counts or back into text, and finds the newest
 * one in a larger text. Both searches hand their slices to ReadDate, which alone decides what is a
 * real calendar day, and keep the largest in the order year, month, day.
 */
#include "zvb/dates.h"

#include <cstdio>

namespace zv {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// A blank in the tens place counts as 0, so " 8" gives 8. The caller has checked the characters
// first.
int Two(char a, char b) { return (a == ' ' ? 0 : a - '0') * 10 + (b - '0'); }

// The month must be 1 to 12, as it indexes the table.
int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool ReadDate(std::string_view text, CivilDate* date) {
  if (text.size() < 10) return false;
  const char m1 = text[0];
  if (!(m1 == ' ' || Digit(m1)) || !Digit(text[1]) || text[2] != '-' || !Digit(text[3]) ||
      !Digit(text[4]) || text[5] != '-') {
    return false;
  }
  for (size_t i = 6; i < 10; ++i) {
    if (!Digit(text[i])) return false;
  }
  // Filled apart from the result, so that a refused text leaves `*date` as it was.
  CivilDate d;
  d.month = Two(m1, text[1]);
  d.day = Two(text[3], text[4]);
  d.year = (text[6] - '0') * 1000 + (text[7] - '0') * 100 + (text[8] - '0') * 10 + (text[9] - '0');
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month)) {
    return false;
  }
  *date = d;
  return true;
}

long DayNumber(const CivilDate& date) {
  // Days from the civil calendar, counted in eras of 400 years from 1 March.
  const long y = date.month <= 2 ? date.year - 1 : date.year;
  // Division rounds towards zero; taking off 399 first makes negative years round down, so year -1
  // falls in era -1.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // March becomes 0 and February 11, which puts the leap day at the end of the counted year.
  const long mp = (date.month + 9) % 12;
  const long doy = (153 * mp + 2) / 5 + date.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days. For 1 January 1970: era 4, yoe 369, doy 306, doe 135080, and 584388 +
  // 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

std::string DateTextOf(const CivilDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%2d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

bool NewestDateInRecords(std::string_view data, size_t record_length, size_t offset,
                         CivilDate* newest) {
  bool found = false;
  // A last piece shorter than a record is passed over. The record length must be above 0 for the
  // loop to advance.
  for (size_t at = 0; at + record_length <= data.size(); at += record_length) {
    CivilDate d;
    if (ReadDate(data.substr(at + offset, 10), &d) && (!found || *newest < d)) {
      *newest = d;
      found = true;
    }
  }
  return found;
}

bool NewestDateInText(std::string_view text, CivilDate* newest) {
  bool found = false;
  for (size_t at = 0; at + 10 <= text.size(); ++at) {
    // In "111-05-2027" the slice at 1 has its dashes in place but follows a digit, so it is
    // skipped; in "5 1-05-2027" the slice at 1 begins with the blank and counts.
    if (text[at + 2] != '-' || text[at + 5] != '-') continue;
    // Not the tail of a longer run of digits.
    if (at > 0 && Digit(text[at - 1]) && text[at] != ' ') continue;
    CivilDate d;
    if (ReadDate(text.substr(at, 10), &d) && (!found || *newest < d)) {
      *newest = d;
      found = true;
    }
  }
  return found;
}

}  // namespace zv
