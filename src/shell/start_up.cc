// Start-up runs once per program run, between the setting of the screen and
// the first who-is-in screen. It refuses to go on with a broken installation
// (error codes 20, 23, 24), puts a damaged work-order file aside, loads the
// settings, settles what the previous day left open, trims the history and
// prints the day's journal header. Every progress line replaces the one
// before on row 20, so the screen shows where a slow start is spending time.
#include "shell/start_up.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.h"
#include "files/backup_set.h"
#include "files/history_file.h"
#include "files/settings.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "files/work_order_file.h"
#include "maintenance/backup.h"
#include "maintenance/shorten_history.h"
#include "shell/close_out.h"
#include "shell/version.h"

namespace zv {

namespace {

constexpr const char* kProduct = "Zentrova";
constexpr const char* kMaintenanceProgram = "ZVb.exe";
// The smallest program that can fill the place of ZVb.exe, and what it needs
// on top of its own size to run.
constexpr int64_t kMaintenanceProgramMinSize = 30000;
constexpr int64_t kMaintenanceProgramMemory = 50000;
constexpr const char* kLineBreak = "\r\n";

struct Options {
  bool backup = false;  // B
  bool quick = false;   // Q
};

void Progress(State& state, const std::string& text) {
  ScreenGrid& screen = state.screen();
  screen.Locate(20, 15);
  screen.SetColor(7);
  screen.Write(text);
  screen.BlankTo(79);
}

void SetFixedValues(State& state) {
  state.MaintenanceTitle = std::string(kProduct) + " Maintenance";
  state.EmployeeWord = " employee";
  state.ListMode = ListFilter::kOpenOnly;
  state.SoundSwitch = Switch::kOn;
}

// A character outside the option table shows the maintenance program's
// help instead of starting; nothing has been touched at that point.
Options ReadOptions(State& state, const std::string& command_tail) {
  Options options;
  for (char c : Upper(command_tail)) {
    switch (c) {
      case 'B':
        options.backup = true;
        break;
      case 'C':
        state.ClockPrintSwitch = Switch::kOn;
        break;
      case 'J':
        state.JournalSwitch = Switch::kOn;
        state.ClockPrintSwitch = Switch::kOn;
        break;
      case 'Q':
        options.quick = true;
        break;
      case 'S':
        state.SoundSwitch = Switch::kOff;
        break;
      case 'R':
      case ' ':
      case '/':
        break;
      default:
        // The help is the maintenance program's own output; only when that
        // program is missing does the screen's message need to stay.
        throw ProgramEnd{0, !RunCommand(state, kMaintenanceProgram, {"h"})};
    }
  }
  return options;
}

// Row 18 of the start screen.
void ShowSiteName(State& state) {
  ScreenGrid& screen = state.screen();
  screen.Locate(18, 15);
  screen.SetColor(14);
  screen.Write(state.SiteName);
}

void ShowStartScreen(State& state) {
  ScreenGrid& screen = state.screen();
  screen.SetColor(7, 1);
  screen.Clear();
  screen.Locate(8, 29);
  screen.SetColor(15);
  screen.Write(kProduct);
  screen.Locate(9, 28);
  screen.SetColor(2);
  screen.Write(std::string("Version ") + kVersion);
  ShowSiteName(state);
}

void ShowSwitches(State& state) {
  std::string line;
  if (state.JournalSwitch == Switch::kOn) line += "Journal is on     ";
  if (state.SoundSwitch != Switch::kOff) line += "Sound is on     ";
  if (state.ClockPrintSwitch == Switch::kOn && state.JournalSwitch != Switch::kOn) {
    line += "Clock in/out printed.";
  }
  ScreenGrid& screen = state.screen();
  screen.Locate(21, 15);
  screen.SetColor(7);
  screen.Write(line);
}

void CheckInstallation(State& state) {
  ScreenGrid& screen = state.screen();
  const int64_t size = state.platform.ProgramFileSize(kMaintenanceProgram);
  if (size < kMaintenanceProgramMinSize) {
    screen.Clear();
    screen.Write("  An important file is damaged or missing.");
    screen.NewLine();
    screen.Write(std::string("  Please reinstall ") + kProduct + ".");
    screen.NewLine();
    ShowErrorCode(state, 23);
  }
  if (size + kMaintenanceProgramMemory > state.platform.FreeMemory()) {
    screen.Clear();
    screen.Write(std::string("  There is not enough memory to run ") + kProduct);
    screen.NewLine();
    ShowErrorCode(state, 24);
  }
}

// A length that is not a whole number of records means a damaged file. It is
// put aside, not repaired: the owner restores it from the floppy backup, so
// no empty work-order file is made here that a backup could copy over the
// good one. True when the damaged file could not be put aside and still
// stands under its name, so that no backup may copy it over a good one.
bool CheckWorkOrderFile(State& state) {
  WorkOrderFile file(state.platform.Files());
  Status status = Store(state.platform.Files()).CreateIfMissing(kWorkOrderFile);
  if (!status.ok()) ReportFailure(state, kWorkOrderFile, status);
  const int64_t length = file.Length();
  state.WorkOrderCount = static_cast<int>(length / static_cast<int64_t>(kWorkOrderRecordLength));
  state.ListPosition = state.WorkOrderCount;
  if (length % static_cast<int64_t>(kWorkOrderRecordLength) == 0) return false;

  status = Store(state.platform.Files()).PutAsideDamagedWorkOrders();
  const bool put_aside = status.ok();
  ScreenGrid& screen = state.screen();
  screen.Locate(20, 1);
  state.platform.Bell();
  screen.SetColor(31, 4);
  screen.Locate(20, 10);
  screen.Write(std::string("The file ") + kWorkOrderFile +
               (put_aside ? " has been damaged and is renamed "
                          : " is damaged and could not be renamed ") +
               kWorkOrderBad + ".");
  screen.BlankTo(79);
  screen.Locate(21, 10);
  screen.Write("Please enter maintenance and use the backup. ");
  screen.BlankTo(79);
  screen.SetColor(23);
  screen.Locate(22, 10);
  screen.Write("Hit any key to continue.");
  screen.BlankTo(79);
  if (!status.ok()) ReportFailure(state, std::string("Renaming ") + kWorkOrderFile, status);
  // No time limit: nobody should miss this.
  state.PendingKey = keys::kNone;
  while (state.PendingKey.none()) WaitForKey(state, 3600, WaitMode::kClear);
  screen.SetColor(screen.Fg(), 1);
  state.WorkOrderCount = 0;
  state.ListPosition = 0;
  return !put_aside;
}

// A line of the start-up's own for the journal (when it is on): what the
// owner was shown about the files, on paper too.
void JournalLine(State& state, const std::string& text) {
  if (state.JournalSwitch != Switch::kOn) return;
  PrintBytes(state, text + kLineBreak);
}

// What a kill left unfinished is finished from the history before anything
// else reads the files; the temporary files of whole-file replacements that
// never got renamed go. Needs a sound settings file (the check after this
// refuses any other). A history that the store cannot take as its own is
// left as it stands and said so, as the history shortening says it.
void FinishUnfinishedChanges(State& state) {
  FileSystem& files = state.platform.Files();
  // A restore cut off by a kill first: until it is finished (or undone)
  // the four files may be of two days.
  Status status = FinishRestore(files);
  std::string what = "A restore that was cut off could not be finished: ";
  Recovery report;
  if (status.ok() && SettingsFile(files).Length() == kSettingsLength) {
    Store store(files);
    status = store.Recover(SystemDate(state.platform.Now()), &report);
    if (status.ok()) status = store.RemoveLeftovers();
    what = "The last change could not be finished: ";
  }
  ScreenGrid& screen = state.screen();
  if (status.Is(StatusCode::kDamaged) && !report.detail.empty()) {
    const std::string text = status.message() + ".";
    state.platform.Bell();
    screen.SetColor(15);
    screen.Locate(20, 15);
    screen.Write(text);
    screen.BlankTo(79);
    screen.Locate(21, 15);
    screen.Write(("(" + report.detail + ")").substr(0, 64));
    screen.BlankTo(79);
    JournalLine(state, text + " (" + report.detail + ")");
    WaitForKey(state, 60, WaitMode::kClear);
    state.PendingKey = keys::kNone;
    screen.SetColor(7, 1);
    screen.BlankRows(20, 21);
    return;
  }
  if (!status.ok()) {
    state.platform.Bell();
    screen.SetColor(31, 4);
    screen.Locate(20, 10);
    screen.Write((what + status.message() + ".").substr(0, 69));
    screen.BlankTo(79);
    screen.SetColor(23);
    screen.Locate(21, 10);
    screen.Write("Hit any key to continue.");
    screen.BlankTo(79);
    WaitForKey(state, 60, WaitMode::kClear);
    state.PendingKey = keys::kNone;
    screen.SetColor(7, 1);
    screen.BlankRows(20, 21);
    return;
  }
  if (report.notice.empty()) return;
  screen.SetColor(15);
  screen.Locate(20, 15);
  screen.Write((report.notice + ".").substr(0, 65));
  screen.BlankTo(79);
  JournalLine(state, report.notice + ".");
  WaitForKey(state, 10, WaitMode::kClear);
  state.PendingKey = keys::kNone;
  screen.SetColor(7, 1);
  screen.BlankRows(20, 21);
}

// The configuration cannot be used: the lines in blinking white on red,
// then error code 20.
void RefuseConfiguration(State& state, const std::vector<std::string>& lines) {
  ScreenGrid& screen = state.screen();
  state.platform.Bell();
  screen.SetColor(screen.Fg(), 0);
  screen.Clear();
  screen.SetColor(31, 4);
  for (const std::string& line : lines) {
    screen.Locate(screen.Row(), 10);
    screen.Write(line);
    screen.NewLine();
  }
  ShowErrorCode(state, 20);
}

void CheckSettingsFile(State& state) {
  if (SettingsFile(state.platform.Files()).Length() == kSettingsLength) return;
  RefuseConfiguration(state, {"ERROR: A configuration file is missing or bad!",
                              std::string("Please copy the file from the ") + kProduct +
                                  " disc and restart."});
}

// A printer that cannot work is named once, here, before anything is
// printed; so are the journal lines that still wait from an earlier run
// (sent now, ahead of today's). The lines stand on rows 22 to 24, a long
// path wrapped.
void CheckPrinter(State& state) {
  std::vector<std::string> lines;
  std::string target;
  Status check = state.platform.CheckPrinter(&target);
  if (!check.ok()) lines.push_back("Printer " + target + ": " + check.message() + ".");
  const SpoolSend sent = SendWaitingJournal(state);
  if (sent.bytes_cut > 0) {
    lines.push_back(std::string("A print was cut off; its lines are in ") + kCutFile + ".");
  }
  if (!sent.done) {
    // Lines wait; or the spool itself could not be read or written.
    std::string waiting = sent.lines_waiting == 0
                              ? ""
                              : std::to_string(sent.lines_waiting) + " journal line" +
                                    (sent.lines_waiting == 1 ? " waits" : "s wait") + " in " +
                                    kSpoolFile + ".";
    if (!check.ok() && !waiting.empty()) {
      lines.push_back(waiting);
    } else if (check.ok()) {
      lines.push_back("Printer: " + sent.reason + "." + (waiting.empty() ? "" : " " + waiting));
    }
  }
  if (!check.ok() || !sent.done) state.Printer.Failing = true;  // told; not again on row 24
  ScreenGrid& screen = state.screen();
  constexpr size_t kWidth = 70;  // columns 10 to 79
  int row = 22;
  for (const std::string& line : lines) {
    for (size_t from = 0; from < line.size() && row <= 24;) {
      // Broken at the last blank that fits, where there is one.
      size_t length = std::min(kWidth, line.size() - from);
      if (from + length < line.size()) {
        const size_t blank = line.rfind(' ', from + length);
        if (blank != std::string::npos && blank > from) length = blank - from;
      }
      screen.Locate(row++, 10);
      screen.SetColor(12);
      screen.Write(line.substr(from, length));
      screen.BlankTo(79);
      from += length;
      while (from < line.size() && line[from] == ' ') ++from;
    }
  }
  if (!lines.empty()) state.platform.Bell();
}

// The first 5 characters of the time, three blanks before the count (its
// console form brings the third), and the column titles underlined by
// over-printing.
std::string JournalHeader(State& state) {
  const Stamp stamp = TimeStamp(state.platform);
  std::string bytes;
  bytes += std::string(kLineBreak) + kLineBreak + kLineBreak;
  bytes += state.SiteName + "     " + stamp.date + " " + stamp.time.substr(0, 5) + "  " +
           ConsoleNumber(state.WorkOrderCount) + state.ItemWord + "s." + kLineBreak;
  bytes += kLineBreak;
  bytes += state.JournalColumnHeader + "\r" + std::string(75, '_') + kLineBreak;
  bytes += kLineBreak;
  return bytes;
}

}  // namespace

void ShowErrorCode(State& state, int code) {
  ScreenGrid& screen = state.screen();
  screen.SetColor(14);
  screen.NewLine();
  screen.NewLine();
  screen.Write("Error code" + ConsoleNumber(code));
  screen.NewLine();
  screen.NewLine();
  screen.NewLine();
  screen.SetColor(7, 0);
  throw ProgramEnd{1, true};
}

void LoadSettings(State& state) {
  Settings settings;
  Status status = LoadSettings(state.platform.Files(), &settings);
  if (!status.ok()) {
    // Blank names and numbers read on a guess would be written over the
    // real ones by the next save.
    RefuseConfiguration(state, {std::string("ERROR: The configuration file ") + kSettingsFile +
                                " cannot be read: " + status.message() + "."});
  }
  state.Macros = settings.Macros;
  state.BackupDrive = settings.BackupDrive;
  if (settings.ShellAllowed) state.ShellAllowed = true;
  for (int e = 1; e <= kEmployees; ++e) {
    state.Employees[e].name = settings.EmpName[e];
    state.LastEntry[e] = settings.EmpLastOrder[e];
  }
  state.Password = settings.Password;
  state.ItemWord = settings.ItemWord;
  state.ItemFileText = " " + state.ItemWord + " file ";
  state.ColumnWord = settings.ColumnWord;
  state.JournalColumnHeader = settings.JournalColumnHeader;
  state.SiteName = settings.SiteName;
}

void TakeUpRestoredFiles(State& state) {
  FinishUnfinishedChanges(state);
  WorkOrderFile file(state.platform.Files());
  state.WorkOrderCount = file.CountWorkOrders();
  state.ListPosition = state.WorkOrderCount;
  CheckSettingsFile(state);
  LoadSettings(state);
  DailyReset(state);
  SettleMissedClockOuts(state);
  CloseOvernightWorkOrders(state);
}

void StartUp(State& state, const std::string& command_tail) {
  ScreenGrid& screen = state.screen();
  screen.SetColor(7, 1);
  screen.Clear();
  Progress(state, "Loading and initiating.");
  SetFixedValues(state);
  const Options options = ReadOptions(state, command_tail);
  if (!options.quick) RunCommand(state, "logo");

  ShowStartScreen(state);
  Progress(state, "Checking files.");
  ShowSwitches(state);
  CheckInstallation(state);
  FinishUnfinishedChanges(state);
  const bool damaged_file_in_place = CheckWorkOrderFile(state);
  CheckSettingsFile(state);
  LoadSettings(state);
  // The site name comes from the settings just loaded.
  ShowSiteName(state);
  CheckPrinter(state);

  DailyReset(state);
  Progress(state, "Checking for employees still clocked in from yesterday.");
  Pause(state, 2);
  SettleMissedClockOuts(state);

  Status status = Store(state.platform.Files()).CreateIfMissing(kHoursFile);
  if (!status.ok()) ReportFailure(state, kHoursFile, status);
  ShortenHistory(state);

  Progress(state, "Checking for open " + state.ItemWord + "s from previous days.");
  CloseOvernightWorkOrders(state);
  Pause(state, 2);
  Progress(state, "Checking configuration.");
  Pause(state, 2);

  if (options.quick) {
    screen.Clear();
    return;
  }
  if (state.JournalSwitch == Switch::kOn) {
    Progress(state, "Printing journal header.");
    PrintBytes(state, JournalHeader(state));
  }
  if (options.backup && !damaged_file_in_place) BackupToFloppy(state, 20);
  Progress(state, "Preparing to start.");
  Pause(state, 20);
}

}  // namespace zv
