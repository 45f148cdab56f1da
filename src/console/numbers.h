// The clock as the screens read it, and numbers as they are shown.
#pragma once

#include <string>

namespace zv {

struct Console;

// The clock as seconds since midnight (with fractions), and as an epoch for
// deadlines that must hold across midnight.
double SecondsSinceMidnight(Console& console);
double EpochNow(Console& console);

// Numbers on the screen and printer: a leading blank (or "-"), the digits, a
// trailing blank.
std::string ConsoleNumber(double value);

}  // namespace zv
