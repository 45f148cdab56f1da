#include "platform/local_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace zv {
namespace {

// The time zone for the test's length, given by its rules alone (no file).
class ZoneForTheTest {
 public:
  explicit ZoneForTheTest(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneForTheTest() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

std::string Text(const std::tm& tm) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d dst %d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_isdst);
  return text;
}

// Second by second over the hours around both changes of summer time, and
// with the clock set back: what localtime_r says, every time.
TEST(LocalTime, AgreesWithLocaltimeAcrossTheChangesOfSummerTimeAndAClockSetBack) {
  ZoneForTheTest zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // 28 March and 31 October 2027, 01:00 UTC: the changes; an hour either side.
  for (const time_t change : {time_t{1806195600}, time_t{1824944400}}) {
    SCOPED_TRACE(change);
    for (time_t t = change - 3600; t <= change + 3600; ++t) {
      std::tm expected{};
      localtime_r(&t, &expected);
      ASSERT_EQ(Text(LocalTime(t)), Text(expected)) << t;
    }
    // Back by a minute and a half, then on again.
    for (const time_t t : {change + 3510, change + 3600, change - 30, change + 10}) {
      std::tm expected{};
      localtime_r(&t, &expected);
      EXPECT_EQ(Text(LocalTime(t)), Text(expected)) << t;
    }
  }
}

}  // namespace
}  // namespace zv
