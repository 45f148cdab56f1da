// The maintenance menu: the password, the menu screen drawn from its table,
// the dispatch through a key table, and the six functions that belong to
// ZVb.exe, after which what that program may have changed is read again.
// The menu holds nothing between visits: every F10 asks for the password.
#include "maintenance/maintenance_menu.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key_table.h"
#include "console/sound_cues.h"
#include "files/settings.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "files/work_order_file.h"
#include "maintenance/backup.h"
#include "maintenance/corrections.h"
#include "maintenance/employee_names.h"
#include "maintenance/history_browser.h"
#include "maintenance/hours_report.h"

namespace zv {

namespace {

constexpr const char* kMaintenanceProgram = "ZVb.exe";
// What ZVb.exe is given before the menu key: it tells a function of the
// menu from a command typed at the prompt.
constexpr char kFunctionMark = '\x0f';
constexpr int kInteractiveBackup = 10;
constexpr double kMenuSeconds = kOwnerIdleSeconds;

// A line of the menu screen. In the text, "{item}" stands for the item word,
// "{employee}" for the employee word and "{drive}" for the backup drive
// letter, as they are when the menu is drawn.
struct MenuLine {
  const char* key;
  int row;
  const char* text;
};

constexpr MenuLine kMenuLines[] = {
    {"W", 5, "Wipeout a {item}"},
    {"T", 6, "Change the Total Time on a {item}"},
    {"E", 7, "Exit to DOS"},
    {"V", 8, "View, print or clear{employee}s' clocked in times"},
    {"A", 9, "Review all work done"},
    {"B", 12, "Backup data files to floppy disc {drive}"},
    {"U", 13, "Use the backup data files"},
    {"S", 14, "remove old Shipped {item}s from the file"},
    {"F", 15, "remove Forgotten {item}s from the file "},
    {"P", 16, "Print current {item} file "},
    {"M", 18, "Macro key setup"},
    {"D", 19, "select Drive for backup"},
    {"N", 20, "New{employee} Names"},
    {"C", 21, "Change Maintenance password"},
};

std::string MenuText(const ClockConfig& config, std::string_view text) {
  const struct {
    std::string_view mark;
    std::string word;
  } words[] = {
      {"{item}", config.ItemWord},
      {"{employee}", config.EmployeeWord},
      {"{drive}", std::string(1, config.BackupDrive)},
  };
  std::string out;
  while (!text.empty()) {
    bool replaced = false;
    for (const auto& w : words) {
      if (text.starts_with(w.mark)) {
        out += w.word;
        text.remove_prefix(w.mark.size());
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      out += text.front();
      text.remove_prefix(1);
    }
  }
  return out;
}

// One visit to the menu: the key as typed (ZVb.exe gets it in its case),
// and what the entry just carried out leaves for the clock, if it ends the
// visit.
struct MenuVisit {
  Console& console;
  ClockConfig& config;
  Roster& roster;
  MainScreen& main_screen;
  Key typed = {};
  std::optional<MenuOutcome> outcome = {};
};

// One try, nothing said about what was wrong.
bool PasswordAccepted(Console& console, const ClockConfig& config, MainScreen& main_screen) {
  ScreenGrid& screen = console.screen();
  for (int row = 1; row <= 3; ++row) {
    screen.Locate(row, 1);
    screen.BlankTo(80);
  }
  screen.SetColor(7);
  screen.Locate(1, 1);
  screen.Write("   Enter maintanance password: ");
  const LineEntry entry = InputLine(console, main_screen.LastEntry[0], Echo::kHide);
  if (entry.text == config.Password) return true;

  // Under the entry, on the line it ended.
  screen.SetColor(26);
  screen.Locate(2, 1);
  screen.Write("     INVALID PASSWORD!!!!!!");
  screen.NewLine();
  PlayCue(console, Cue::kInvalidPassword);
  WaitForKey(console, 15, WaitMode::kClear);
  return false;
}

void DrawMenu(Console& console, const ClockConfig& config) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(14, 5);
  DrawTitledFrame(console, {.title = config.MaintenanceTitle, .function_title = {}});
  screen.SetColor(7);
  for (const MenuLine& line : kMenuLines) {
    screen.Locate(line.row, 1);
    screen.Write(std::string(17, ' ') + "- " + MenuText(config, line.text));
  }
  screen.Locate(24, 15);
  screen.Write("Hit any other key to leave Maintenance.");
  screen.SetColor(15);
  for (const MenuLine& line : kMenuLines) {
    screen.Locate(line.row, 15);
    screen.Write(line.key);
  }
}

// The backup drive and the four macros, read as start-up reads them: what
// ZVb.exe may have changed besides the work-order file.
void RereadSharedSettings(Console& console, ClockConfig& config) {
  Settings settings;
  Status status = LoadSettings(console.platform.Files(), &settings);
  if (!status.ok()) {
    // The values in memory stay; the owner is told before the menu comes
    // back over the message.
    ScreenGrid& screen = console.screen();
    screen.SetColor(15);
    screen.Locate(12, 5);
    screen.Write(("The settings could not be read again: " + status.message() + ".").substr(0, 75));
    PlayCue(console, Cue::kBad);
    WaitForKey(console, 10, WaitMode::kClear);
    return;
  }
  config.BackupDrive = settings.BackupDrive;
  config.Macros = settings.Macros;
}

// Runs ZVb.exe's function for the key as typed and waits for it, then
// counts the work orders again. When it cannot be run, the menu goes on all
// the same, once what was said about it has stood long enough to be read.
void RunMaintenanceFunction(Console& console, MainScreen& main_screen, Key typed) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(23);
  screen.Locate(24, 15);
  screen.Write("Please wait ...");
  screen.BlankTo(80);
  console.platform.Present();
  // It works under the clock's lock: the clock waits, and writes nothing meanwhile.
  if (!RunCommand(console, kMaintenanceProgram, {std::string(1, kFunctionMark) + typed.character()},
                  FolderLock::kLend)) {
    WaitForKey(console, 5, WaitMode::kClear);
  }
  screen.Clear();
  main_screen.WorkOrderCount = WorkOrderFile(console.platform.Files()).CountWorkOrders();
  main_screen.ListPosition = main_screen.WorkOrderCount;
}

// --- The entries

void WipeOutEntry(MenuVisit& visit, Key) {
  WipeOutWorkOrder(visit.console, visit.config, visit.main_screen);
  visit.outcome = MenuOutcome::kBackToClock;
}

// A prompt left alone leaves maintenance at once: the clock is wanted.
void TotalTimeEntry(MenuVisit& visit, Key) {
  if (ChangeTotalTime(visit.console, visit.config, visit.main_screen))
    WaitForKey(visit.console, 15, WaitMode::kClear);
  visit.outcome = MenuOutcome::kBackToClock;
}

void ExitEntry(MenuVisit& visit, Key) { visit.outcome = MenuOutcome::kExit; }

void BackupEntry(MenuVisit& visit, Key) {
  BackupToFloppy(visit.console, visit.config, kInteractiveBackup);
}

void MaintenanceFunctionEntry(MenuVisit& visit, Key) {
  RunMaintenanceFunction(visit.console, visit.main_screen, visit.typed);
  RereadSharedSettings(visit.console, visit.config);
}

// The files put back from the backup replace everything the clock holds:
// values kept from before would be written over them by the next save, so
// the clock takes them up before the menu goes on.
void RestoreEntry(MenuVisit& visit, Key) {
  RunMaintenanceFunction(visit.console, visit.main_screen, visit.typed);
  visit.outcome = MenuOutcome::kFilesReplaced;
}

void HoursReportEntry(MenuVisit& visit, Key) {
  ClockedHoursReport(visit.console, visit.config, visit.roster);
}

void ReviewEntry(MenuVisit& visit, Key) {
  ReviewAllWorkDone(visit.console, visit.config, visit.roster, visit.main_screen);
}

void NamesEntry(MenuVisit& visit, Key) {
  if (!EmployeeNames(visit.console, visit.config, visit.roster))
    visit.outcome = MenuOutcome::kBackToClock;
}

void PasswordEntry(MenuVisit& visit, Key) {
  ChangeMaintenancePassword(visit.console, visit.config, visit.main_screen);
}

// The entries the menu carries out; a key no row takes leaves the menu.
const KeyTable<MenuVisit>& MaintenanceKeys() {
  static const KeyTable<MenuVisit> table = {
      {"W", 'W', WipeOutEntry},
      {"T", 'T', TotalTimeEntry},
      {"E", 'E', ExitEntry},
      {"V", 'V', HoursReportEntry},
      {"A", 'A', ReviewEntry},
      {"B", 'B', BackupEntry},
      {"U", 'U', RestoreEntry},
      {"S", 'S', MaintenanceFunctionEntry},
      {"F", 'F', MaintenanceFunctionEntry},
      {"P", 'P', MaintenanceFunctionEntry},
      {"M", 'M', MaintenanceFunctionEntry},
      {"D", 'D', MaintenanceFunctionEntry},
      {"N", 'N', NamesEntry},
      {"C", 'C', PasswordEntry},
  };
  return table;
}

}  // namespace

MenuOutcome MaintenanceMenu(Console& console, ClockConfig& config, Roster& roster,
                            MainScreen& main_screen) {
  if (!PasswordAccepted(console, config, main_screen)) return MenuOutcome::kBackToClock;
  return ResumeMaintenanceMenu(console, config, roster, main_screen);
}

MenuOutcome ResumeMaintenanceMenu(Console& console, ClockConfig& config, Roster& roster,
                                  MainScreen& main_screen) {
  MenuVisit visit{console, config, roster, main_screen};
  while (!visit.outcome) {
    // Keys typed while an entry ran never choose the next one.
    EmptyKeyboard(console);
    console.PendingKey = keys::kNone;
    DrawMenu(console, config);
    WaitForKey(console, kMenuSeconds, WaitMode::kClear);
    EmptyKeyboard(console);
    visit.typed = console.PendingKey;
    const Key key = visit.typed.upper();
    // Any other key, or none, ends the visit; the key stays in PendingKey
    // for the main screen.
    const KeyTable<MenuVisit>::Row* row = MaintenanceKeys().Find(key);
    if (row == nullptr) return MenuOutcome::kBackToClock;
    console.PendingKey = keys::kNone;
    // Each entry finds the last change settled, as a command of the main
    // screen does. One that cannot be settled is told by the entries that
    // change the files: the store refuses them until it is.
    (void)Store(console.platform.Files())
        .Settle(SystemDate(console.platform.Now()));  // told by the entries, refused
    row->command(visit, key);
  }
  return *visit.outcome;
}

void ChangeMaintenancePassword(Console& console, ClockConfig& config, MainScreen& main_screen) {
  ScreenGrid& screen = console.screen();
  DrawTitledFrame(console, {.title = config.MaintenanceTitle,
                            .function_title = "CHANGE MAINTENANCE PASSWORD",
                            .function_col = 26,
                            .left = 24,
                            .inner_width = 29});
  screen.SetColor(7);
  screen.Locate(10, 27);
  screen.Write("Enter new password: ");
  const LineEntry entry = InputLine(console, main_screen.LastEntry[0], Echo::kHide);
  // One line below the entry's own.
  if (!entry.text) {
    screen.SetColor(26);
    screen.Locate(12, 20);
    screen.Write("New password is not good, nothing done.");
    PlayCue(console, Cue::kPip);
  } else {
    Status status = Store(console.platform.Files())
                        .WriteSettings({{kPasswordRecord, StoredPassword(*entry.text)}},
                                       SystemDate(console.platform.Now()));
    if (status.ok()) {
      config.Password = *entry.text;
      screen.SetColor(15);
      screen.Locate(12, 17);
      screen.Write("New password is entered, hope you remember it!");
    } else {
      // A password in force that the next start would not know is worse
      // than none changed.
      screen.SetColor(28);
      screen.Locate(12, 17);
      screen.Write(("Not stored: " + status.message() + ".").substr(0, 63));
      screen.Locate(13, 17);
      screen.Write("The old password stays in force.");
      PlayCue(console, Cue::kBad);
    }
  }
  WaitForKey(console, 10, WaitMode::kClear);
}

}  // namespace zv
