/*
 * Copies loaded settings into the clock's configuration, and for a full load also into the
 * employees' names and last entries.
 */
#include "clocking/time_clock.h"

namespace zv {

void TakeSettings(const Settings& settings, ClockConfig& config) {
  config.SiteName = settings.SiteName;
  config.ItemWord = settings.ItemWord;
  config.ColumnWord = settings.ColumnWord;
  config.JournalColumnHeader = settings.JournalColumnHeader;
  config.BackupDrive = settings.BackupDrive;
  // Only ever sets the flag: a plain assignment would withdraw a permission given elsewhere.
  if (settings.ShellAllowed) config.ShellAllowed = true;
  config.Macros = settings.Macros;
  config.Password = settings.Password;
}

void TakeClockSettings(const Settings& settings, ClockConfig& config, Roster& roster,
                       MainScreen& main_screen) {
  TakeSettings(settings, config);
  // ClockedIn and InCount are not touched, so taking the settings again clocks nobody out.
  for (int e = 1; e <= kEmployees; ++e) {
    roster.Employees[e].EmpName = settings.EmpName[e];
    main_screen.LastEntry[e] = settings.EmpLastOrder[e];
  }
}

}  // namespace zv
