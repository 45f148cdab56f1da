#pragma once

#include "clocking/time_clock.h"

namespace zv {

// At start-up: keeps the newest nine tenths of the history limit when the
// history holds more entries than the limit; reports a damaged history file.
void ShortenHistory(Console& console);

}  // namespace zv
