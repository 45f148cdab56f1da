#include "platform/local_clock.h"

#include <algorithm>
#include <ctime>

namespace zv {

// The local time of a second, from the last one taken with localtime_r
// while the minute lasts: the clock's idle pass reads the time every second,
// and the time zone's work (the zone's rules looked up, under a lock) is
// needed only when the minute turns. Offsets change only at a minute's turn.
std::tm LocalTime(time_t whole) {
  thread_local time_t cached_whole = 0;
  thread_local std::tm cached{};
  thread_local bool have = false;
  if (have && whole >= cached_whole && whole - cached_whole < 60 - cached.tm_sec) {
    std::tm tm = cached;
    tm.tm_sec += static_cast<int>(whole - cached_whole);
    return tm;
  }
  std::tm tm{};
  localtime_r(&whole, &tm);
  cached_whole = whole;
  cached = tm;
  have = true;
  return tm;
}

ClockReading LocalClockNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const std::tm tm = LocalTime(ts.tv_sec);
  ClockReading r;
  const double fraction = static_cast<double>(ts.tv_nsec) / 1e9;
  r.epoch = static_cast<double>(ts.tv_sec) + fraction;
  r.year = tm.tm_year + 1900;
  r.month = tm.tm_mon + 1;
  r.day = tm.tm_mday;
  r.hour = tm.tm_hour;
  r.minute = tm.tm_min;
  r.second = std::min(tm.tm_sec, 59);
  r.since_midnight = r.hour * 3600 + r.minute * 60 + r.second + fraction;
  return r;
}

}  // namespace zv
