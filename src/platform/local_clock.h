// The wall clock in local time, for programs without a terminal (the office
// view): libfaketime moves it as it moves the clock's.
#pragma once

#include "platform/platform.h"

namespace zv {

ClockReading LocalClockNow();

}  // namespace zv
