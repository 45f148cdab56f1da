#include "clocking/time_clock.h"

namespace zv {

void TakeSettings(const Settings& settings, ClockConfig& config) {
  config.SiteName = settings.SiteName;
  config.ItemWord = settings.ItemWord;
  config.ColumnWord = settings.ColumnWord;
  config.JournalColumnHeader = settings.JournalColumnHeader;
  config.BackupDrive = settings.BackupDrive;
  if (settings.ShellAllowed) config.ShellAllowed = true;
  config.Macros = settings.Macros;
  config.Password = settings.Password;
}

}  // namespace zv
