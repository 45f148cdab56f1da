// The program-wide values of the time-clock program, in one object that every
// operation receives by reference. What the console routines need is its
// Console part; the rest is the time clock's own. Names follow the system's
// own (PendingKey, CommandCode, LastEntry, ...). Start-up fills the
// configuration part; the main loop and the dialogues keep the rest current.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "files/settings_file.h"
#include "platform/platform.h"

namespace zv {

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

// What the work-order list shows (ListMode).
enum class ListFilter {
  kOpenOnly,  // open work orders only
  kAll,
};

// What the last walk of the open-only work-order list found
// (clocking/work_order_list.cc): every open record after `lo` up to `hi`,
// in a file of `count` records. The list after a change that the
// work-order dialogue made is drawn from it and the change alone, not from
// another walk through the whole file; any other drawing walks afresh.
struct OpenListView {
  int count = -1;  // -1: nothing kept
  int lo = 0;      // the records lo + 1 ... hi were looked at
  int hi = 0;
  std::vector<std::pair<int, std::string>> open;  // position and record, from hi down
};

struct State : Console {
  explicit State(Platform& p) : Console(p) {}

  // The current command, and the pre-fill texts of the entry fields by
  // command code.
  int CommandCode = 0;
  LastEntryTable LastEntry;

  // Main clock screen.
  ListFilter ListMode = ListFilter::kOpenOnly;
  int ListPosition = 0;
  int ListNext = 0;
  int WorkOrderCount = 0;
  OpenListView ListView;
  int InCount = 0;
  int NextHalfHour = 0;
  bool ShellAllowed = false;  // Alt+X opens the DOS shell
  std::string SiteName = std::string(35, ' ');

  // Switches set by the command-line options (SoundSwitch is the Console's).
  Switch JournalSwitch = Switch::kOff;
  Switch ClockPrintSwitch = Switch::kOff;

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
};

}  // namespace zv
