// Time and date texts and the hours arithmetic every time-keeping operation
// shares.
#pragma once

#include <string>
#include <string_view>

#include "files/text.h"
#include "platform/platform.h"

namespace zv {

struct Stamp {
  std::string time;  // " 9:05:33" (a leading "0" becomes a blank)
  std::string date;  // " 1-05-2027"
};

// "hh:mm:ss" and "mm-dd-yyyy" with their leading zeros, as the system gives them.
std::string SystemTime(const ClockReading& now);
std::string SystemDate(const ClockReading& now);

Stamp TimeStampAt(const ClockReading& now);
Stamp TimeStamp(Platform& platform);

// A leading "0" of a stored date or time replaced by a blank.
std::string DateText(std::string_view system_date);

// Elapsed hours since `start` ("hh:mm" or " h:mm") added to `prior`, rounded
// to hundredths, capped at 1000 (" 1000>"), keeping a "+" mark.
std::string AddElapsedHoursAt(int hour, int minute, std::string_view start,
                              std::string_view prior);
std::string AddElapsedHours(Platform& platform, std::string_view start,
                            std::string_view prior);


// `hours` to the nearest hundredth, an exact half to the even neighbour
// (3.456 gives 3.46): the rounding of every booked or corrected total.
float RoundHundredths(float hours);

}  // namespace zv
