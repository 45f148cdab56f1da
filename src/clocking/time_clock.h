// The time clock's values, split by what changes them, so that an operation
// is handed only the parts it uses (by reference; the configuration as
// const&):
//   Console      the keyboard, the screen and the printer (console/console.h);
//   ClockConfig  what start-up takes from the settings and the command line,
//                and nothing changes after it but the owner's maintenance
//                menu (a password, ZVb.exe's drive and macros, a restore);
//   Roster       the employees: names, in or out, how many are in;
//   MainScreen   what the main clock screen and its dialogues keep current.
// They live here, not in console/: ZVb.exe and ordscan share the console but
// none of these; and not in files/: the settings file is one source of the
// configuration, the command line's switches the other.
// Names follow the system's own (CommandCode, LastEntry, ListMode, EmpName).
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "files/settings.h"
#include "files/settings_file.h"
#include "platform/platform.h"

namespace zv {

struct ClockConfig {
  std::string SiteName = std::string(35, ' ');
  std::string ItemWord = "work order";
  std::string EmployeeWord = " employee";
  std::string MaintenanceTitle = "Zentrova Maintenance";
  std::string ColumnWord = "W.ORDER ";
  std::string JournalColumnHeader = std::string("W.ORDER ") + kJournalColumnTitles;
  char BackupDrive = 'B';
  bool ShellAllowed = false;  // Alt+X opens the DOS shell
  // Comment macros for Up, Down, Right, Left: trailing blanks removed, one
  // blank appended.
  std::array<std::string, 4> Macros = {" ", " ", " ", " "};
  std::string Password = std::string(10, ' ');  // padded, as typed
  // Switches set by the command-line options (SoundSwitch is the Console's).
  Switch JournalSwitch = Switch::kOff;
  Switch ClockPrintSwitch = Switch::kOff;
};

// The installation's values of `settings` in `config`; the switches and the
// fixed titles stay. A shell key once allowed stays allowed.
void TakeSettings(const Settings& settings, ClockConfig& config);

struct Employee {
  std::string EmpName = std::string(10, ' ');  // as stored, 10 characters
  bool ClockedIn = false;                      // clock status "in"
};

struct Roster {
  std::array<Employee, kEmployees + 1> Employees;  // 1 ... 33; [0] unused
  int InCount = 0;
};

// LastEntry is indexed by command code, -3 ... 33.
class LastEntryTable {
 public:
  std::string& operator[](int code) { return entries_.at(code + 3); }
  const std::string& operator[](int code) const { return entries_.at(code + 3); }

 private:
  std::array<std::string, kEmployees + 4> entries_;
};

// What the work-order list shows (ListMode).
enum class ListFilter {
  kOpenOnly,  // open work orders only
  kAll,
};

// What the last walk of the open-only work-order list found
// (clocking/work_order_list.cc): every open record after `Lo` up to `Hi`,
// in a file of `Count` records. The list after a change that the
// work-order dialogue made is drawn from it and the change alone, not from
// another walk through the whole file; any other drawing walks afresh.
struct OpenListView {
  int Count = -1;  // -1: nothing kept
  int Lo = 0;      // the records Lo + 1 ... Hi were looked at
  int Hi = 0;
  std::vector<std::pair<int, std::string>> Open;  // position and record, from Hi down
};

struct MainScreen {
  // The current command, and the pre-fill texts of the entry fields by
  // command code.
  int CommandCode = 0;
  LastEntryTable LastEntry;
  ListFilter ListMode = ListFilter::kOpenOnly;
  int ListPosition = 0;
  int ListNext = 0;
  int WorkOrderCount = 0;
  OpenListView ListView;
  int NextHalfHour = 0;
};

// All that the clock takes of `settings`: the configuration (TakeSettings),
// the employees' names and each one's last work-order number.
void TakeClockSettings(const Settings& settings, ClockConfig& config, Roster& roster,
                       MainScreen& main_screen);

// One run of the time clock holds one of each part. Only the program's main
// and the tests hold the whole; the main screen's key table dispatches on it.
struct TimeClock {
  explicit TimeClock(Platform& p) : console(p) {}
  Console console;
  ClockConfig config;
  Roster roster;
  MainScreen main_screen;
};

}  // namespace zv
