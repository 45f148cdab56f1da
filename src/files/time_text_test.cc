/*
 * Checks the hours arithmetic, its rounding and the time and date texts. Most elapsed-time cases
 * pass the hour and minute directly to AddElapsedHoursAt; the tests with a FakePlatform confirm
 * that the wrappers take their reading from the platform clock. The booked-hours cases repeat in
 * float the sum a caller makes and check the text HoursText gives for it.
 */
#include "files/time_text.h"

#include <gtest/gtest.h>

#include "files/text.h"
#include "platform/fake_platform.h"

namespace zv {
namespace {

// Elapsed time is the hour difference plus the minute difference over 60, and the minutes may be
// negative: 13:59 to 14:00 is 1 - 59/60, or 0.0167, written " 0.02". From 23:40 to 0:10 the result
// is -23.5, which counts as nothing, so the prior total stays. A sum over 1000, such as 999.50 +
// 1, is cut to 1000 and written "1000>", with a "+" mark still after it.
TEST(AddElapsedHours, MeasuresRoundsAndMarks) {
  struct Case {
    int hour, minute;
    const char* start;
    const char* prior;
    const char* result;
  } cases[] = {
      {16, 30, " 8:00", " 0.00", " 8.50"},
      {0, 10, "23:40", " 5.25", " 5.25"},   // across midnight: nothing added
      {14, 0, "13:59", " 0.00", " 0.02"},   // 1/60 h to the nearest hundredth
      {10, 15, " 9:00", " 3.25+", " 4.50+"},  // the mark is carried
      {10, 15, " 9:00", " 3.25+  ", " 4.50+"},
      {16, 0, " 8:00", " 0.00", " 8.00"},
      {20, 0, " 8:00", " 0.00", " 12.0"},
      {20, 30, " 8:00", " 0.00", " 12.5"},
      {8, 30, " 8:00", " 0.00", " 0.50"},
      {8, 0, " 8:00", " 0.00", " 0.00"},
      {8, 0, " 8:00", "", " 0.00"},
      {8, 0, " 8:00", " 12.25", " 12.25"},
      {9, 0, " 8:00", " 122.75", " 123.75"},
      {9, 0, " 8:00", " 39.0", " 40.0"},
      {9, 0, " 8:00", " 999.50", " 1000>"},
      {9, 0, " 8:00", " 1000>", " 1000>"},   // ">" is not a mark
      {9, 0, " 8:00", " 999.50+", " 1000>+"},
      {9, 0, " 8:00", " 5000", " 1000>"},
      {8, 30, "     ", " 0.00", " 8.50"},  // blank start: since midnight
      {8, 30, "", " 0.00", " 8.50"},
      {7, 0, " 8:00", " 2.00", " 2.00"},   // clock set back: nothing
      {23, 59, "00:00", " 0.00", " 23.98"},
      {8, 0, "00:00", " .5", " 8.50"},
      {18, 0, "08:00", " 0.00+", " 10.0+"},
      {10, 30, " 8:00", " 12.50", " 15.0"},
      {16, 30, " 8:00", " 12.50", " 21.0"},  // 8.5 h onto 12.5
      {11, 30, " 9:00", " 4.00+", " 6.50+"},
      {9, 0, " 8:00", " 122.45", " 123.45"},
      {8, 30, " 8:00", " 999.49", " 999.99"},
      {8, 1, " 8:00", " 9.33", " 9.35"},
      {8, 20, " 8:00", " 11.50", " 11.83"},
  };
  for (const Case& c : cases) {
    // The hour and minute are plain arguments, so no clock is needed for these cases.
    EXPECT_EQ(AddElapsedHoursAt(c.hour, c.minute, c.start, c.prior), c.result)
        << c.hour << ":" << c.minute << " from '" << c.start << "' onto '" << c.prior << "'";
  }
}

TEST(AddElapsedHours, HundredthsTieGoesToTheEvenNeighbour) {
  // 0.125 and 0.375 are exact in binary: a true half of a hundredth.
  EXPECT_EQ(AddElapsedHoursAt(8, 0, " 8:00", " 2.125"), " 2.12");
  EXPECT_EQ(AddElapsedHoursAt(8, 0, " 8:00", " 2.375"), " 2.38");
}

TEST(AddElapsedHours, ReadsTheClockOfThePlatform) {
  FakePlatform platform(2027, 1, 5, "16:30:59");
  EXPECT_EQ(AddElapsedHours(platform, " 8:00", " 0.00"), " 8.50");  // seconds ignored
}

// HoursText does not cap: 1000 comes out as " 1000.0", since the ">" form is made by
// AddElapsedHoursAt. Figures below 10 get two decimals, while 12 gets one.
TEST(HoursText, FormatsAComputedFigure) {
  struct Case {
    float hours;
    const char* text;
  } cases[] = {
      {8, " 8.00"},   {12, " 12.0"},  {12.5f, " 12.5"}, {0.5f, " 0.50"},  {0, " 0.00"},
      {3.25f, " 3.25"}, {123.75f, " 123.75"}, {0.02f, " 0.02"}, {1000, " 1000.0"},
      {2500, " 2500.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(HoursText(c.hours), c.text) << c.hours;
  EXPECT_EQ(HoursDigits(8.5f), "8.50");
  EXPECT_EQ(HoursDigits(12.5f), "12.5");
}

// The day's booked hours after a close: number(EmpDayTime) + number(new)
// - number(old), computed in float.
TEST(HoursText, DayTimeAfterACloseIsClean) {
  struct Case {
    const char* day;
    const char* new_total;
    const char* old_total;
    const char* text;
  } cases[] = {
      {" 0.00", " 1.05", " 0.72", " 0.33"},      // was " 0.3299999"
      {" 2.50", " 123.45", " 114.12", " 11.83"},  // was " 11.82999"
      {" 0.00", " 0.33", " 0.25", " 0.08"},      // was " 0.08000001"
      {" 0.00", " 500.00", " 499.99", " 0.01"},  // was " 0.01000977"
      {" 0.00", " 73.55", " 64.20", " 9.35"},
      {" 0.25", " 0.08", " 0.00", " 0.33"},
      {" 3.50", " 108.33", " 100.00", " 11.83"},
      {" 4.10", " 3.75", " 1.25", " 6.60"},
      {" 12.00", " 100.25", " 100.25", " 12.0"},
      {" 7.50", " 500.50", " 500.00", " 8.00"},
      {" 100.00", " 123.45", " 100.00", " 123.45"},
      {" 999.98", " 0.01", " 0.00", " 999.99"},
      {" 500.00", " 1000>", " 499.50", " 1000.5"},
      {"", " 0.50", " 0.00", " 0.50"},
      {" 3.456", " 1.00", " 0.00", " 4.456"},  // a hand-written figure keeps its digits
  };
  for (const Case& c : cases) {
    // No rounding to hundredths happens here. Float error is removed by the snap in NumberDigits,
    // while 3.456 + 1.00 is too far from a hundredth and stays 4.456. The ">" of " 1000>" ends the
    // reading, so 500 + 1000 - 499.50 gives 1000.5.
    const float day = ReadNumber(c.day) + ReadNumber(c.new_total) - ReadNumber(c.old_total);
    EXPECT_EQ(HoursText(day), c.text)
        << "'" << c.day << "' + '" << c.new_total << "' - '" << c.old_total << "'";
  }
}

// A typed correction is rounded to hundredths and written as an hours figure.
TEST(RoundHundredths, CorrectedTotals) {
  // 0.999 shows the carry into the whole hours: 99.9 hundredths round to 100, which gives "1.00".
  // 3.456 has 45.6 hundredths and becomes "3.46".
  struct Case {
    float typed;
    const char* digits;
  } cases[] = {
      {5, "5.00"},         {12.5f, "12.5"},     {0.5f, "0.50"},      {0.25f, "0.25"},
      {0, "0.00"},         {3.456f, "3.46"},    {12.344f, "12.34"},  {999.99f, "999.99"},
      {2.125f, "2.12"},    {2.375f, "2.38"},    {0.999f, "1.00"},    {123.45f, "123.45"},
  };
  for (const Case& c : cases) EXPECT_EQ(HoursDigits(RoundHundredths(c.typed)), c.digits) << c.typed;
}

// At midnight "00:00:07" loses just its first zero, and the "05" inside "10:05:33" stays, because
// the rule looks at the first character alone.
TEST(TimeStamp, BlanksOnlyALeadingZero) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* time;
    const char* date;
  } cases[] = {
      {2027, 1, 5, 9, 5, 33, " 9:05:33", " 1-05-2027"},
      {2026, 12, 5, 10, 5, 33, "10:05:33", "12-05-2026"},
      {2026, 12, 20, 0, 0, 7, " 0:00:07", "12-20-2026"},
  };
  for (const Case& c : cases) {
    ClockReading now;
    now.year = c.year;
    now.month = c.month;
    now.day = c.day;
    now.hour = c.hour;
    now.minute = c.minute;
    now.second = c.second;
    Stamp stamp = TimeStampAt(now);
    EXPECT_EQ(stamp.time, c.time);
    EXPECT_EQ(stamp.date, c.date);
  }
  // Minute and second are not set, so the expected "09:00:00" relies on a new ClockReading holding
  // zeros there.
  ClockReading now;
  now.year = 2027;
  now.month = 1;
  now.day = 5;
  now.hour = 9;
  EXPECT_EQ(SystemTime(now), "09:00:00");
  EXPECT_EQ(SystemDate(now), "01-05-2027");
  // DateText applies to a stored date the same blanking a stamp gets, so the two forms can be
  // compared.
  EXPECT_EQ(DateText("01-05-2027"), " 1-05-2027");
  EXPECT_EQ(DateText("12-05-2026"), "12-05-2026");
}

// The fake clock's leading zeros must be gone from both texts, which shows that TimeStamp passes
// the platform's reading through TimeStampAt.
TEST(TimeStamp, ComesFromThePlatformClock) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  Stamp stamp = TimeStamp(platform);
  EXPECT_EQ(stamp.time, " 8:00:00");
  EXPECT_EQ(stamp.date, " 1-05-2027");
}

}  // namespace
}  // namespace zv
