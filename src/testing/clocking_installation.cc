/*
 * Builds a settings file on the fake platform and copies it into a TimeClock, so that a clocking
 * test starts from a loaded program. The constructor lays out the file first, because
 * LoadEmployees reads it back from the disc. Later changes through SetSetting reach the file
 * alone; the clock's memory follows when LoadEmployees runs again.
 */
#include "testing/clocking_installation.h"

#include <stdexcept>

#include "files/settings.h"
#include "files/store.h"
#include "files/time_text.h"

namespace zv::clocking_test {

Installation::Installation(const std::string& hhmmss, const std::map<int, std::string>& names)
    : platform(2027, 1, 5, hhmmss), state(platform) {
  test_support::NewInstallation(platform, "SECRET", names, "Test Works");
  state.config.JournalSwitch = Switch::kOn;
  state.config.ClockPrintSwitch = Switch::kOn;
  LoadEmployees();
}

void Installation::LoadEmployees() {
  Settings settings;
  std::string data;
  // The file is read twice: parsed for names, last orders and macros, and raw because clocked-in
  // status is derived from whether the in-time record is blank.
  if (!LoadSettings(platform.Files(), &settings).ok() ||
      !SettingsFile(platform.Files()).ReadAll(&data).ok()) {
    throw std::runtime_error("settings");
  }
  for (int e = 1; e <= kEmployees; ++e) {
    state.roster.Employees[e].EmpName = settings.EmpName[e];
    state.roster.Employees[e].ClockedIn =
        !IsBlank(SettingsRecordOf(data, EmpRecord(e, kEmpInTime)));
    state.main_screen.LastEntry[e] = settings.EmpLastOrder[e];
  }
  state.config.Macros = settings.Macros;
}

std::string Installation::Setting(int employee, EmployeeField field) {
  std::string text;
  if (!SettingsFile(platform.Files()).Read(EmpRecord(employee, field), &text).ok()) {
    throw std::runtime_error("settings read");
  }
  return text;
}

void Installation::SetSetting(int employee, EmployeeField field, const std::string& text) {
  if (!test_support::Door(platform.Files()).WriteRecord(EmpRecord(employee, field), text).ok()) {
    throw std::runtime_error("settings write");
  }
}

void Installation::WriteWorkOrders(const std::vector<std::string>& records) {
  std::string data;
  for (const std::string& r : records) data += r;
  test_support::WriteWorkOrders(platform, state, data);
}

void Installation::WriteFile(const std::string& name, const std::string& data) {
  test_support::PutFile(platform, name, data);
}

void Installation::Settle() {
  // A failure is recorded but does not stop the test; the date comes from the fake clock.
  EXPECT_TRUE(Store(platform.Files()).Settle(SystemDate(platform.Now())).ok());
}

std::string Installation::WorkOrderAt(int position) {
  // Positions count from 1 and records are 76 bytes, so position 2 starts at byte 76. A position
  // just past the last record gives "", one further on makes substr throw.
  return WorkOrders().substr(static_cast<size_t>(position - 1) * 76, 76);
}

}  // namespace zv::clocking_test
