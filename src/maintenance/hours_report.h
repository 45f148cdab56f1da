#pragma once

#include "clocking/time_clock.h"

namespace zv {

// Maintenance entry V: every named employee's clocked hours (EmpHours) on one
// screen, those clocked in blinking, and what can be done with the report:
// F files it at the top of "HOURS"; C, while nobody is clocked in and on
// "Y", files it and then sets all 33 EmpHours to " 0.00" and the last
// clearing to now, in one write (a journal line when the journal is on); P
// prints it. A read that fails is shown and nothing is filed, cleared or
// printed. Any other key, or none in 60 seconds, returns.
void ClockedHoursReport(Console& console, const ClockConfig& config, Roster& roster);

}  // namespace zv
