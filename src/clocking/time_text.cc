// Stand-in until this module is written; replace the whole file.
#include "clocking/time_text.h"
namespace zv {

std::string SystemTime(const ClockReading&) { return "00:00:00"; }
std::string SystemDate(const ClockReading&) { return "01-01-1970"; }
Stamp TimeStampAt(const ClockReading&) { return {}; }
Stamp TimeStamp(Platform&) { return {}; }
// Copies the characters into a string of its own, so the result outlives the buffer that the view
// points into.
std::string DateText(std::string_view d) { return std::string(d); }
// The text of the last argument comes back as an owned copy, character for character.
std::string AddElapsedHoursAt(int, int, std::string_view, std::string_view p) { return std::string(p); }
std::string AddElapsedHours(Platform&, std::string_view, std::string_view p) { return std::string(p); }
std::string HoursText(float) { return " 0.00"; }
std::string HoursDigits(float) { return "0.00"; }
}  // namespace zv
