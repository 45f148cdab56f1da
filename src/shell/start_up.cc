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

void Progress(Console& console, const std::string& text) {
  ScreenGrid& screen = console.screen();
  screen.Locate(20, 15);
  screen.SetColor(7);
  screen.Write(text);
  screen.BlankTo(79);
}

void SetFixedValues(Console& console, ClockConfig& config, MainScreen& main_screen) {
  config.MaintenanceTitle = std::string(kProduct) + " Maintenance";
  config.EmployeeWord = " employee";
  main_screen.ListMode = ListFilter::kOpenOnly;
  console.SoundSwitch = Switch::kOn;
}

// A character outside the option table shows the maintenance program's
// help instead of starting; nothing has been touched at that point.
Options ReadOptions(Console& console, ClockConfig& config, const std::string& command_tail) {
  Options options;
  for (char c : Upper(command_tail)) {
    switch (c) {
      case 'B':
        options.backup = true;
        break;
      case 'C':
        config.ClockPrintSwitch = Switch::kOn;
        break;
      case 'J':
        config.JournalSwitch = Switch::kOn;
        config.ClockPrintSwitch = Switch::kOn;
        break;
      case 'Q':
        options.quick = true;
        break;
      case 'S':
        console.SoundSwitch = Switch::kOff;
        break;
      case 'R':
      case ' ':
      case '/':
        break;
      default:
        // The help is the maintenance program's own output; only when that
        // program is missing does the screen's message need to stay.
        throw ProgramEnd{0, !RunCommand(console, kMaintenanceProgram, {"h"})};
    }
  }
  return options;
}

// Row 18 of the start screen.
void ShowSiteName(Console& console, const ClockConfig& config) {
  ScreenGrid& screen = console.screen();
  screen.Locate(18, 15);
  screen.SetColor(14);
  screen.Write(config.SiteName);
}

void ShowStartScreen(Console& console, const ClockConfig& config) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(7, 1);
  screen.Clear();
  screen.Locate(8, 29);
  screen.SetColor(15);
  screen.Write(kProduct);
  screen.Locate(9, 28);
  screen.SetColor(2);
  screen.Write(std::string("Version ") + kVersion);
  ShowSiteName(console, config);
}

void ShowSwitches(Console& console, const ClockConfig& config) {
  std::string line;
  if (config.JournalSwitch == Switch::kOn) line += "Journal is on     ";
  if (console.SoundSwitch != Switch::kOff) line += "Sound is on     ";
  if (config.ClockPrintSwitch == Switch::kOn && config.JournalSwitch != Switch::kOn) {
    line += "Clock in/out printed.";
  }
  ScreenGrid& screen = console.screen();
  screen.Locate(21, 15);
  screen.SetColor(7);
  screen.Write(line);
}

void CheckInstallation(Console& console) {
  ScreenGrid& screen = console.screen();
  const int64_t size = console.platform.ProgramFileSize(kMaintenanceProgram);
  if (size < kMaintenanceProgramMinSize) {
    screen.Clear();
    screen.Write("  An important file is damaged or missing.");
    screen.NewLine();
    screen.Write(std::string("  Please reinstall ") + kProduct + ".");
    screen.NewLine();
    ShowErrorCode(console, 23);
  }
  if (size + kMaintenanceProgramMemory > console.platform.FreeMemory()) {
    screen.Clear();
    screen.Write(std::string("  There is not enough memory to run ") + kProduct);
    screen.NewLine();
    ShowErrorCode(console, 24);
  }
}

// A length that is not a whole number of records means a damaged file. It is
// put aside, not repaired: the owner restores it from the floppy backup, so
// no empty work-order file is made here that a backup could copy over the
// good one. True when the damaged file could not be put aside and still
// stands under its name, so that no backup may copy it over a good one.
bool CheckWorkOrderFile(Console& console, MainScreen& main_screen) {
  WorkOrderFile file(console.platform.Files());
  Status status = Store(console.platform.Files()).CreateIfMissing(kWorkOrderFile);
  if (!status.ok()) ReportFailure(console, kWorkOrderFile, status);
  const int64_t length = file.Length();
  main_screen.WorkOrderCount =
      static_cast<int>(length / static_cast<int64_t>(kWorkOrderRecordLength));
  main_screen.ListPosition = main_screen.WorkOrderCount;
  if (length % static_cast<int64_t>(kWorkOrderRecordLength) == 0) return false;

  status = Store(console.platform.Files()).PutAsideDamagedWorkOrders();
  const bool put_aside = status.ok();
  ScreenGrid& screen = console.screen();
  screen.Locate(20, 1);
  console.platform.Bell();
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
  if (!status.ok()) ReportFailure(console, std::string("Renaming ") + kWorkOrderFile, status);
  // No time limit: nobody should miss this.
  console.PendingKey = keys::kNone;
  while (console.PendingKey.none()) WaitForKey(console, 3600, WaitMode::kClear);
  screen.SetColor(screen.Fg(), 1);
  main_screen.WorkOrderCount = 0;
  main_screen.ListPosition = 0;
  return !put_aside;
}

// A line of the start-up's own for the journal (when it is on): what the
// owner was shown about the files, on paper too.
void JournalLine(Console& console, const ClockConfig& config, const std::string& text) {
  if (config.JournalSwitch != Switch::kOn) return;
  PrintBytes(console, text + kLineBreak);
}

// What a kill left unfinished is finished from the history before anything
// else reads the files; the temporary files of whole-file replacements that
// never got renamed go. Needs a sound settings file (the check after this
// refuses any other). A history that the store cannot take as its own is
// left as it stands and said so, as the history shortening says it.
void FinishUnfinishedChanges(Console& console, const ClockConfig& config) {
  FileSystem& files = console.platform.Files();
  // A restore cut off by a kill first: until it is finished (or undone)
  // the four files may be of two days.
  Status status = FinishRestore(files);
  std::string what = "A restore that was cut off could not be finished: ";
  Recovery report;
  if (status.ok() && SettingsFile(files).Length() == kSettingsLength) {
    Store store(files);
    status = store.Recover(SystemDate(console.platform.Now()), &report);
    if (status.ok()) status = store.RemoveLeftovers();
    what = "The last change could not be finished: ";
  }
  ScreenGrid& screen = console.screen();
  if (status.Is(StatusCode::kDamaged) && !report.detail.empty()) {
    const std::string text = status.message() + ".";
    console.platform.Bell();
    screen.SetColor(15);
    screen.Locate(20, 15);
    screen.Write(text);
    screen.BlankTo(79);
    screen.Locate(21, 15);
    screen.Write(("(" + report.detail + ")").substr(0, 64));
    screen.BlankTo(79);
    JournalLine(console, config, text + " (" + report.detail + ")");
    WaitForKey(console, 60, WaitMode::kClear);
    console.PendingKey = keys::kNone;
    screen.SetColor(7, 1);
    screen.BlankRows(20, 21);
    return;
  }
  if (!status.ok()) {
    console.platform.Bell();
    screen.SetColor(31, 4);
    screen.Locate(20, 10);
    screen.Write((what + status.message() + ".").substr(0, 69));
    screen.BlankTo(79);
    screen.SetColor(23);
    screen.Locate(21, 10);
    screen.Write("Hit any key to continue.");
    screen.BlankTo(79);
    WaitForKey(console, 60, WaitMode::kClear);
    console.PendingKey = keys::kNone;
    screen.SetColor(7, 1);
    screen.BlankRows(20, 21);
    return;
  }
  if (report.notice.empty()) return;
  screen.SetColor(15);
  screen.Locate(20, 15);
  screen.Write((report.notice + ".").substr(0, 65));
  screen.BlankTo(79);
  JournalLine(console, config, report.notice + ".");
  WaitForKey(console, 10, WaitMode::kClear);
  console.PendingKey = keys::kNone;
  screen.SetColor(7, 1);
  screen.BlankRows(20, 21);
}

// The configuration cannot be used: the lines in blinking white on red,
// then error code 20.
void RefuseConfiguration(Console& console, const std::vector<std::string>& lines) {
  ScreenGrid& screen = console.screen();
  console.platform.Bell();
  screen.SetColor(screen.Fg(), 0);
  screen.Clear();
  screen.SetColor(31, 4);
  for (const std::string& line : lines) {
    screen.Locate(screen.Row(), 10);
    screen.Write(line);
    screen.NewLine();
  }
  ShowErrorCode(console, 20);
}

void CheckSettingsFile(Console& console) {
  if (SettingsFile(console.platform.Files()).Length() == kSettingsLength) return;
  RefuseConfiguration(
      console, {"ERROR: A configuration file is missing or bad!",
                std::string("Please copy the file from the ") + kProduct + " disc and restart."});
}

// A printer that cannot work is named once, here, before anything is
// printed; so are the journal lines that still wait from an earlier run
// (sent now, ahead of today's). The lines stand on rows 22 to 24, a long
// path wrapped.
void CheckPrinter(Console& console) {
  std::vector<std::string> lines;
  std::string target;
  Status check = console.platform.CheckPrinter(&target);
  if (!check.ok()) lines.push_back("Printer " + target + ": " + check.message() + ".");
  const SpoolSend sent = SendWaitingJournal(console);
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
  if (!check.ok() || !sent.done) console.Printer.Failing = true;  // told; not again on row 24
  ScreenGrid& screen = console.screen();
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
  if (!lines.empty()) console.platform.Bell();
}

// The first 5 characters of the time, three blanks before the count (its
// console form brings the third), and the column titles underlined by
// over-printing.
std::string JournalHeader(Console& console, const ClockConfig& config, MainScreen& main_screen) {
  const Stamp stamp = TimeStamp(console.platform);
  std::string bytes;
  bytes += std::string(kLineBreak) + kLineBreak + kLineBreak;
  bytes += config.SiteName + "     " + stamp.date + " " + stamp.time.substr(0, 5) + "  " +
           ConsoleNumber(main_screen.WorkOrderCount) + config.ItemWord + "s." + kLineBreak;
  bytes += kLineBreak;
  bytes += config.JournalColumnHeader + "\r" + std::string(75, '_') + kLineBreak;
  bytes += kLineBreak;
  return bytes;
}

}  // namespace

void ShowErrorCode(Console& console, int code) {
  ScreenGrid& screen = console.screen();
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

void LoadClockSettings(Console& console, ClockConfig& config, Roster& roster,
                       MainScreen& main_screen) {
  Settings settings;
  Status status = LoadSettings(console.platform.Files(), &settings);
  if (!status.ok()) {
    // Blank names and numbers read on a guess would be written over the
    // real ones by the next save.
    RefuseConfiguration(console, {std::string("ERROR: The configuration file ") + kSettingsFile +
                                  " cannot be read: " + status.message() + "."});
  }
  TakeClockSettings(settings, config, roster, main_screen);
}

void TakeUpRestoredFiles(Console& console, ClockConfig& config, Roster& roster,
                         MainScreen& main_screen) {
  FinishUnfinishedChanges(console, config);
  WorkOrderFile file(console.platform.Files());
  main_screen.WorkOrderCount = file.CountWorkOrders();
  main_screen.ListPosition = main_screen.WorkOrderCount;
  CheckSettingsFile(console);
  LoadClockSettings(console, config, roster, main_screen);
  DailyReset(console);
  SettleMissedClockOuts(console, config, roster);
  CloseOvernightWorkOrders(console, config, main_screen);
}

void StartUp(Console& console, ClockConfig& config, Roster& roster, MainScreen& main_screen,
             const std::string& command_tail) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(7, 1);
  screen.Clear();
  Progress(console, "Loading and initiating.");
  SetFixedValues(console, config, main_screen);
  const Options options = ReadOptions(console, config, command_tail);
  if (!options.quick) RunCommand(console, "logo");

  ShowStartScreen(console, config);
  Progress(console, "Checking files.");
  ShowSwitches(console, config);
  CheckInstallation(console);
  FinishUnfinishedChanges(console, config);
  const bool damaged_file_in_place = CheckWorkOrderFile(console, main_screen);
  CheckSettingsFile(console);
  LoadClockSettings(console, config, roster, main_screen);
  // The site name comes from the settings just loaded.
  ShowSiteName(console, config);
  CheckPrinter(console);

  DailyReset(console);
  Progress(console, "Checking for employees still clocked in from yesterday.");
  Pause(console, 2);
  SettleMissedClockOuts(console, config, roster);

  Status status = Store(console.platform.Files()).CreateIfMissing(kHoursFile);
  if (!status.ok()) ReportFailure(console, kHoursFile, status);
  ShortenHistory(console);

  Progress(console, "Checking for open " + config.ItemWord + "s from previous days.");
  CloseOvernightWorkOrders(console, config, main_screen);
  Pause(console, 2);
  Progress(console, "Checking configuration.");
  Pause(console, 2);

  if (options.quick) {
    screen.Clear();
    return;
  }
  if (config.JournalSwitch == Switch::kOn) {
    Progress(console, "Printing journal header.");
    PrintBytes(console, JournalHeader(console, config, main_screen));
  }
  if (options.backup && !damaged_file_in_place) BackupToFloppy(console, config, 20);
  Progress(console, "Preparing to start.");
  Pause(console, 20);
}

}  // namespace zv
