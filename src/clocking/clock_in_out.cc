#include "clocking/clock_in_out.h"

#include <string>

#include "clocking/journal.h"
#include "clocking/who_is_in.h"
#include "console/console.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"

namespace zv {

namespace {

// Stores the event and shows it on row 1; false when it could not be stored
// (the failure is then on row 3, and nothing changed). The history entry
// goes first, then the settings records in one write (files/store.h).
bool RecordClockEvent(Console& console, const ClockConfig& config, Roster& roster, int employee) {
  ScreenGrid& screen = console.screen();
  Employee& who = roster.Employees[employee];
  SettingsFile settings(console.platform.Files());
  std::string hours_before;
  std::string in_time;
  Status status = settings.Read(EmpRecord(employee, kEmpInTime), &in_time);
  if (status.ok()) status = settings.Read(EmpRecord(employee, kEmpHours), &hours_before);
  // The stored clock-in time says whether the employee is in: the status in
  // memory is unknown after a start-up pass that could not read the file.
  const bool clocking_out = status.ok() ? !IsBlank(in_time) : who.ClockedIn;
  screen.Locate(1, 12);
  screen.SetColor(31);
  screen.Write(clocking_out ? "CLOCKING OUT." : "CLOCKING IN.");
  const int row = screen.Row();
  if (!status.ok()) {
    ReportFailure(console, "Could not read the settings file", status);
    return false;
  }
  const std::string old_hours = TrimRight(hours_before);
  screen.SetColor(7);

  // One reading of the clock for the stored times, the hours and the stamp.
  const ClockReading now = console.platform.Now();
  const Stamp stamp = TimeStampAt(now);
  const std::string time5 = stamp.time.substr(0, 5);
  std::string new_hours;
  float worked = 0;
  bool capped = false;
  if (clocking_out) {
    new_hours = AddElapsedHoursAt(now.hour, now.minute, Field(in_time, 0, 5), old_hours);
    worked = ReadNumber(new_hours) - ReadNumber(old_hours);
    if (ReadNumber(new_hours) == 1000.0f) {
      worked = 0;
      capped = true;
    }
  }
  // As the settings file holds them after the event.
  const std::string hours = Pad(clocking_out ? new_hours : hours_before, 10);
  std::string history_event(clocking_out ? kClockingOutText : kClockingInText);
  std::string journal_event = history_event;
  if (clocking_out) {
    history_event += " (" + NumberDigits(worked) + ")";
    journal_event += "  (" + ConsoleNumber(worked) + ")";
  }
  const std::string entry = ClockingEntry(who.EmpName, stamp.date, time5, hours, history_event);
  const Event event = clocking_out
                          ? ClockOutEvent(employee, entry)
                          : ClockInEvent(employee, entry, SystemTime(now), SystemDate(now));
  if (!CommitEvent(console, event, clocking_out ? "Could not clock out" : "Could not clock in")) {
    return false;
  }

  who.ClockedIn = !clocking_out;
  screen.Locate(row, 30);
  if (clocking_out) {
    screen.Write("Accumulated: " + new_hours + "  This session:");
    if (capped) screen.Write("!");
    screen.Write(ConsoleNumber(worked));
    screen.NewLine();
  } else {
    screen.Write("Accumulated: " + old_hours);
  }
  if (config.ClockPrintSwitch == Switch::kOn) {
    PrintBytes(console, Pad(who.EmpName, 10) + std::string(10, ' ') + stamp.date + "   " + time5 +
                            "  " + hours + journal_event + "\r\n");
  }
  return true;
}

}  // namespace

void ClockInOut(Console& console, const ClockConfig& config, Roster& roster,
                MainScreen& main_screen, int employee) {
  const bool recorded = RecordClockEvent(console, config, roster, employee);
  // The wait also drops the Home key that led here, so that a failure stays
  // on the screen instead of the who-is-in display covering it.
  WaitForKey(console, 4, WaitMode::kClear);
  if (recorded) {
    ShowWhoIsIn(console, config, roster, main_screen);
  } else {
    roster.InCount = CountClockedIn(roster);
  }
}

}  // namespace zv
