/*
 * Builds the Settings values from the bytes of the settings file. LoadSettings reads the whole
 * file and hands it to SettingsOf, which cuts out the numbered records and derives the values from
 * them. Some values build on earlier ones, so ColumnWord and BackupOptions must be set first.
 */
#include "files/settings.h"

#include "files/text.h"

namespace zv {

Settings SettingsOf(const std::string& data) {
  auto record = [&data](int n) { return SettingsRecordOf(data, n); };
  Settings settings;
  settings.ItemWord = DeriveItemWord(record(kItemWordRecord));
  settings.ColumnWord = DeriveColumnWord(record(kHeaderWordRecord));
  settings.JournalColumnHeader = settings.ColumnWord + kJournalColumnTitles;
  // Cut out by byte position, 35 bytes from the start of its record; records count from 1.
  settings.SiteName = DeriveSiteName(
      Field(data, static_cast<size_t>((kSiteNameRecord - 1) * kSettingsRecordLength), 35));
  settings.BackupOptions = record(kBackupOptionsRecord);
  settings.BackupDrive = DeriveBackupDrive(settings.BackupOptions);
  settings.ShellAllowed = DeriveShellAllowed(settings.BackupOptions);
  // The order here decides each macro's index in Macros.
  const int macro_records[] = {kMacroUpRecord, kMacroDownRecord, kMacroRightRecord,
                               kMacroLeftRecord};
  for (size_t m = 0; m < settings.Macros.size(); ++m) {
    settings.Macros[m] = DeriveMacro(record(macro_records[m]));
  }
  settings.Password = PasswordFromStored(record(kPasswordRecord));
  // Employees count from 1, so slot 0 keeps its default.
  for (int e = 1; e <= kEmployees; ++e) {
    settings.EmpName[static_cast<size_t>(e)] = record(EmpRecord(e, kEmpName));
    settings.EmpLastOrder[static_cast<size_t>(e)] = record(EmpRecord(e, kEmpLastOrder));
  }
  return settings;
}

Status LoadSettings(FileSystem& files, Settings* settings) {
  std::string data;
  Status status = SettingsFile(files).ReadAll(&data);
  // On a failed read the caller's settings stay as they were.
  if (status.ok()) *settings = SettingsOf(data);
  return status;
}

}  // namespace zv
