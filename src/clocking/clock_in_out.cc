#include "clocking/clock_in_out.h"

#include <string>

#include "clocking/time_text.h"
#include "clocking/who_is_in.h"
#include "console/console.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"

namespace zv {

namespace {

// Stores the event and shows it on row 1; false when a write failed (the
// failure is then on row 3).
bool RecordClockEvent(State& state, int employee) {
  ScreenGrid& screen = state.screen();
  Employee& who = state.Employees[employee];
  const bool clocking_out = who.clocked_in;
  screen.Locate(1, 12);
  screen.SetColor(31);
  screen.Write(clocking_out ? "CLOCKING OUT." : "CLOCKING IN.");
  const int row = screen.Row();

  SettingsFile settings(state.platform.Files());
  std::string hours_before;
  Status status = settings.Read(EmpRecord(employee, kEmpHours), &hours_before);
  if (!status.ok()) {
    ReportFailure(state, "Could not read the settings file", status);
    return false;
  }
  const std::string old_hours = TrimRight(hours_before);
  screen.SetColor(7);

  // One reading of the clock for the stored times, the hours and the stamp.
  const ClockReading now = state.platform.Now();
  std::string event;
  std::string new_hours;
  float worked = 0;
  bool capped = false;
  if (!clocking_out) {
    event = "in. ";
    // The date first: a stored EmpInTime is what makes an employee clocked
    // in, so a failure between the two writes leaves the employee out.
    status = settings.Write(EmpRecord(employee, kEmpInDate), SystemDate(now));
    if (status.ok()) status = settings.Write(EmpRecord(employee, kEmpInTime), SystemTime(now));
    if (!status.ok()) {
      ReportFailure(state, "Could not clock in", status);
      return false;
    }
    who.clocked_in = true;
    screen.Locate(row, 30);
    screen.Write("Accumulated: " + old_hours);
  } else {
    event = "out.";
    std::string in_time;
    status = settings.Read(EmpRecord(employee, kEmpInTime), &in_time);
    if (!status.ok()) {
      ReportFailure(state, "Could not read the settings file", status);
      return false;
    }
    new_hours = AddElapsedHoursAt(now.hour, now.minute, Field(in_time, 0, 5), old_hours);
    worked = ReadNumber(new_hours) - ReadNumber(old_hours);
    if (ReadNumber(new_hours) == 1000.0f) {
      worked = 0;
      capped = true;
    }
    status = settings.Write(EmpRecord(employee, kEmpHours), new_hours);
    if (!status.ok()) {
      ReportFailure(state, "Could not clock out", status);
      return false;
    }
    status = settings.Write(EmpRecord(employee, kEmpInTime), "");
    if (!status.ok()) {
      ReportFailure(state, "Could not clock out", status);
      // Still clocked in: the hours must not count this period twice.
      Status undone = settings.Write(EmpRecord(employee, kEmpHours), hours_before);
      if (!undone.ok()) ReportFailure(state, "Could not put the clocked hours back", undone);
      return false;
    }
    who.clocked_in = false;
    screen.Locate(row, 30);
    screen.Write("Accumulated: " + new_hours + "  This session:");
    if (capped) screen.Write("!");
    screen.Write(ConsoleNumber(worked));
    screen.NewLine();
  }

  const Stamp stamp = TimeStampAt(now);
  const std::string time5 = stamp.time.substr(0, 5);
  // As the settings file now holds them.
  const std::string hours = Pad(clocking_out ? new_hours : hours_before, 10);
  std::string history_event = "Clocking " + event;
  std::string journal_event = "Clocking " + event;
  if (clocking_out) {
    history_event += " (" + NumberDigits(worked) + ")";
    journal_event += "  (" + ConsoleNumber(worked) + ")";
  }
  status = AppendHistory(state.platform.Files(),
                         ClockingEntry(who.name, stamp.date, time5, hours, history_event));
  // The paper journal is printed even when the history file could not take
  // the line: then it is the only record of the event.
  if (state.ClockPrintSwitch == Switch::kOn) {
    PrintBytes(state, Pad(who.name, 10) + std::string(10, ' ') + stamp.date + "   " + time5 + "  " +
                          hours + journal_event + "\r\n");
  }
  if (!status.ok()) {
    ReportFailure(state, "Could not write the history file", status);
    return false;
  }
  return true;
}

}  // namespace

void ClockInOut(State& state, int employee) {
  const bool recorded = RecordClockEvent(state, employee);
  // The wait also drops the Home key that led here, so that a failure stays
  // on the screen instead of the who-is-in display covering it.
  WaitForKey(state, 4, WaitMode::kClear);
  if (recorded) {
    ShowWhoIsIn(state);
  } else {
    state.InCount = CountClockedIn(state);
  }
}

}  // namespace zv
