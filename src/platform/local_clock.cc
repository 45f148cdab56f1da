#include "platform/local_clock.h"

#include <algorithm>
#include <ctime>

namespace zv {

ClockReading LocalClockNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  const time_t whole = ts.tv_sec;
  localtime_r(&whole, &tm);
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
