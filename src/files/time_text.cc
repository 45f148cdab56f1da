#include "files/time_text.h"

#include <cmath>
#include <cstdio>

#include "files/text.h"

namespace zv {

namespace {

// The leading-zero rule of time and date texts: only the first character.
std::string BlankLeadingZero(std::string_view text) {
  std::string out(text);
  if (!out.empty() && out[0] == '0') out[0] = ' ';
  return out;
}

}  // namespace

std::string SystemTime(const ClockReading& now) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", now.hour % 100, now.minute % 100,
                now.second % 100);
  return buffer;
}

std::string SystemDate(const ClockReading& now) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", now.month % 100, now.day % 100,
                now.year % 10000);
  return buffer;
}

Stamp TimeStampAt(const ClockReading& now) {
  return Stamp{BlankLeadingZero(SystemTime(now)), BlankLeadingZero(SystemDate(now))};
}

// One reading for both texts, so that a stamp taken at midnight never pairs
// one day's time with the next day's date.
Stamp TimeStamp(Platform& platform) { return TimeStampAt(platform.Now()); }

std::string DateText(std::string_view system_date) { return BlankLeadingZero(system_date); }

float RoundHundredths(float hours) {
  const float whole = std::floor(hours);
  return whole + std::nearbyint((hours - whole) * 100.0f) / 100.0f;
}

std::string AddElapsedHoursAt(int hour, int minute, std::string_view start,
                              std::string_view prior) {
  float start_hour = ReadNumber(start.substr(0, 2));
  float start_minute = ReadNumber(start.size() >= 2 ? start.substr(start.size() - 2) : start);
  float h = static_cast<float>(hour) - start_hour;
  float m = static_cast<float>(minute) - start_minute;
  float x = h + m / 60.0f;
  // Nothing is carried over midnight.
  if (x < 0.0f || x > 24.0f) x = 0.0f;
  x += ReadNumber(prior);
  if (x > 1000.0f) x = 1000.0f;
  x = RoundHundredths(x);

  std::string kept = TrimRight(prior);
  std::string mark = !kept.empty() && kept.back() == '+' ? "+" : "";
  std::string text = x == 1000.0f ? "1000>" : HoursDigits(x);
  return " " + text + mark;
}

std::string AddElapsedHours(Platform& platform, std::string_view start,
                            std::string_view prior) {
  ClockReading now = platform.Now();
  return AddElapsedHoursAt(now.hour, now.minute, start, prior);
}

}  // namespace zv
