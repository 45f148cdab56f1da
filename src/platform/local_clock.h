// The wall clock in local time, for programs without a terminal (the office
// view): libfaketime moves it as it moves the clock's.
#pragma once

#include <ctime>

#include "platform/platform.h"

namespace zv {

ClockReading LocalClockNow();

// localtime_r's answer for `whole`; within a minute from the last answer
// without asking it again (the clock reads the time every second).
std::tm LocalTime(time_t whole);

}  // namespace zv
