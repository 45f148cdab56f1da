// The program-wide values of the time-clock program, in one object that every
// operation receives by reference. Names follow the system's own (PendingKey,
// CommandCode, LastEntry, ...). Start-up fills the configuration part; the
// main loop and the dialogues keep the rest current.
#pragma once

#include <array>
#include <string>

#include "platform/platform.h"

namespace zv {

constexpr int kEmployees = 33;

// LastEntry is indexed by command code, -3 ... 33.
class LastEntryTable {
 public:
  std::string& operator[](int code) { return entries_.at(code + 3); }
  const std::string& operator[](int code) const { return entries_.at(code + 3); }

 private:
  std::array<std::string, kEmployees + 4> entries_;
};

struct Employee {
  std::string name = std::string(10, ' ');  // EmpName as stored, 10 characters
  bool clocked_in = false;                  // clock status "in"
};

struct State {
  explicit State(Platform& p) : platform(p) {}
  Platform& platform;
  ScreenGrid& screen() { return platform.Screen(); }

  // Keyboard carry-over and line input (console routines).
  std::string PendingKey;
  int CommandCode = 0;
  LastEntryTable LastEntry;
  std::string InputResult;

  // Main clock screen.
  std::string ListMode = "yes";
  int ListPosition = 0;
  int ListNext = 0;
  int WorkOrderCount = 0;
  int InCount = 0;
  double MessageClearTime = 86399;
  int NextHalfHour = 0;
  std::string ShellAllowed;
  std::string SiteName = std::string(35, ' ');

  // Switches set by the command-line options.
  std::string SoundSwitch = "on";
  std::string JournalSwitch;
  std::string ClockPrintSwitch;

  // Configuration loaded from the settings file, with its defaults.
  std::string ItemWord = "work order";
  std::string ItemFileText = " work order file ";
  std::string EmployeeWord = " employee";
  std::string MaintenanceTitle = "Zentrova Maintenance";
  std::string ColumnWord = "W.ORDER ";
  std::string JournalColumnHeader =
      "W.ORDER   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS";
  char BackupDrive = 'B';
  // Comment macros for Up, Down, Right, Left: trailing blanks removed, one
  // blank appended.
  std::array<std::string, 4> Macros = {" ", " ", " ", " "};
  std::string Password = std::string(10, ' ');  // padded, as typed

  std::array<Employee, kEmployees + 1> Employees;  // 1 ... 33; [0] unused

  // A printer failure is reported on the screen once per run. The dialogue
  // that printed may draw over the message line, so the main loop shows it
  // again once the dialogue is over.
  bool printer_failure_shown = false;
  std::string PendingNotice;
};

}  // namespace zv
