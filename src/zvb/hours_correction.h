// `ZVb.exe hours`: the owner corrects an employee's clocked hours
// (EmpHours) and hours booked today (EmpDayTime) by hand, as a missed
// clock-out or an overnight work order leaves them short. Every correction
// is a change of the store's with a history entry and a journal line that
// say what it was and what it became. By name only; the menu has no key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zvb/functions.h"
#include "zvb/session.h"

namespace zv {

FunctionEnd CorrectHours(ZvbSession& session);

// A typed value of hours: digits with at most one point and two decimals,
// from 0 to below 1000; nothing for any other text.
std::optional<float> ParseTypedHours(std::string_view text);

}  // namespace zv
