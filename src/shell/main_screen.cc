// The main clock screen. One pass of the idle cycle reads the clock once (and
// again only after the tick or the warning has waited) and does everything
// that time is due for: the status text, the half-hour tick,
// the blanking of the message line, the midnight warning and the 23:59 exit,
// and the clock itself. A pass that found no key then waits for the next
// whole second, when the clock has something new to show, so the idle screen
// costs nothing. A key ends the idle cycle and is carried out through the key
// table below; the key that ends a dialogue comes back through PendingKey and
// is the next command.
#include "shell/main_screen.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "clocking/who_is_in.h"
#include "clocking/work_order_list.h"
#include "clocking/work_order_prompt.h"
#include "console/console.h"
#include "console/key_table.h"
#include "console/sound_cues.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "maintenance/history_browser.h"
#include "maintenance/maintenance_menu.h"
#include "platform/keys.h"
#include "shell/exit.h"
#include "shell/start_up.h"

namespace zv {

namespace {

// A wait wakes this long after the second turns, so that a deadline set on a
// whole second (the half-hour tick is due once the clock is past it) is
// already passed when the pass looks.
constexpr double kPastTheSecond = 0.001;

// What the clock says while changes are stopped: the disc failed a write
// or sync, and nothing more is saved until the program starts again, which
// finishes the last change from its history entry.
constexpr std::string_view kChangesStopped =
    "The disc failed: nothing can be saved. Start the clock again.";

// True, with the message shown, when no punch may be made.
bool RefusedWhileStopped(Console& console) {
  if (console.platform.Files().ChangesStopped().ok()) return false;
  ShowMessage(console, kChangesStopped);
  PlayCue(console, Cue::kBad);
  return true;
}

// --- Key commands

void DosShellKey(TimeClock& clock, Key) {
  if (clock.config.ShellAllowed) RunDosShell(clock.console, clock.config, clock.main_screen);
}

void ToggleListMode(TimeClock& clock, Key) {
  if (clock.main_screen.ListMode == ListFilter::kAll) {
    clock.main_screen.ListMode = ListFilter::kOpenOnly;
    PlayCue(clock.console, Cue::kDisplayOpenOnly);
  } else {
    clock.main_screen.ListMode = ListFilter::kAll;
    PlayCue(clock.console, Cue::kDisplayAll);
  }
  clock.main_screen.ListPosition = clock.main_screen.WorkOrderCount;
  ShowWorkOrderList(clock.console, clock.config, clock.main_screen);
}

void EmployeeKey(TimeClock& clock, Key key) {
  if (RefusedWhileStopped(clock.console)) return;
  clock.main_screen.CommandCode = keys::FunctionKeyNumber(key);
  WorkOrderPrompt(clock.console, clock.config, clock.roster, clock.main_screen,
                  clock.main_screen.CommandCode);
}

// A letter picks employees 8 to 33; any other key stays in PendingKey and is
// the next command.
void LetterKey(TimeClock& clock, Key) {
  if (RefusedWhileStopped(clock.console)) return;
  int letter = AskLetter(clock.console);
  if (letter < 1 || letter > 26) return;
  clock.main_screen.CommandCode = letter + 7;
  WorkOrderPrompt(clock.console, clock.config, clock.roster, clock.main_screen,
                  clock.main_screen.CommandCode);
}

void FindKey(TimeClock& clock, Key) {
  clock.main_screen.CommandCode = -3;
  LookUpWorkOrder(clock.console, clock.config, clock.main_screen);
}

// The password field and the corrections' fields start empty; the main
// screen is drawn anew afterwards. What the menu returns is the clock's to
// carry out: the way out, or the restored files taken up as a start takes
// them before the menu goes on.
void MaintenanceKey(TimeClock& clock, Key) {
  clock.main_screen.LastEntry[0].clear();
  MenuOutcome outcome =
      MaintenanceMenu(clock.console, clock.config, clock.roster, clock.main_screen);
  while (outcome == MenuOutcome::kFilesReplaced) {
    TakeUpRestoredFiles(clock.console, clock.config, clock.roster, clock.main_screen);
    clock.roster.InCount = CountClockedIn(clock.roster);
    outcome = ResumeMaintenanceMenu(clock.console, clock.config, clock.roster, clock.main_screen);
  }
  if (outcome == MenuOutcome::kExit) ExitProgram(clock.console, clock.config, clock.main_screen);
  ScreenGrid& screen = clock.console.screen();
  screen.SetColor(screen.Fg(), 1);
  screen.Clear();
  ShowWorkOrderList(clock.console, clock.config, clock.main_screen);
}

void HistoryKey(TimeClock& clock, Key) {
  ShowHistory(clock.console, clock.config, clock.roster, clock.main_screen, HistoryMode::kSome);
}

void WhoIsInKey(TimeClock& clock, Key) {
  ShowWhoIsIn(clock.console, clock.config, clock.roster, clock.main_screen);
}

void PageUp(TimeClock& clock, Key) { clock.main_screen.CommandCode = -1; }
void PageDown(TimeClock& clock, Key) { clock.main_screen.CommandCode = -2; }
void FirstPage(TimeClock& clock, Key) { clock.main_screen.CommandCode = -3; }
void LastPage(TimeClock& clock, Key) { clock.main_screen.CommandCode = -4; }

// What each key does on the main screen; every other key (every ordinary one
// but Tab) does nothing.
const KeyTable<TimeClock>& MainScreenKeys() {
  static const KeyTable<TimeClock> table = {
      {"Alt+X", keys::kAltX, DosShellKey},
      {"Tab", keys::kTab, ToggleListMode},
      {"F1-F7", keys::F(1), keys::F(7), EmployeeKey},
      {"F8", keys::F(8), LetterKey},
      {"F9", keys::F(9), FindKey},
      {"F10", keys::F(10), MaintenanceKey},
      {"Home", keys::kHome, WhoIsInKey},
      {"PgUp", keys::kPgUp, PageUp},
      {"Ctrl+PgUp", keys::kCtrlPgUp, FirstPage},
      {"PgDn", keys::kPgDn, PageDown},
      {"Ctrl+PgDn", keys::kCtrlPgDn, LastPage},
      {"Del", keys::kDel, HistoryKey},
  };
  return table;
}

void CarryOut(TimeClock& clock, Key key) {
  MainScreenKeys().CarryOut(clock, key);
  // Paging commands, and F9 after its lookup, redraw the list.
  if (clock.main_screen.CommandCode > -5 && clock.main_screen.CommandCode < 0)
    ShowWorkOrderList(clock.console, clock.config, clock.main_screen);
}

// --- The idle screen

void DrawTitleRow(Console& console, const ClockConfig& config) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(14);
  screen.Locate(1, 1);
  screen.BlankTo(15);
  screen.Write(Pad(config.SiteName, 35));
  screen.BlankTo(56);
  screen.Locate(2, 1);
  screen.BlankTo(39);
}

// The status text changes every ten seconds at most, but is drawn every
// second: its text is made only when what it says changes.
const std::string& StatusText(const ClockConfig& config, const Roster& roster,
                              MainScreen& main_screen, const ClockReading& now) {
  struct Made {
    bool orders = false;
    int count = -1;
    std::string word;
    std::string text;
  };
  static Made made;
  const bool orders = (now.second / 10) % 2 == 1;
  const int count = orders ? main_screen.WorkOrderCount : roster.InCount;
  if (made.count == count && made.orders == orders && (!orders || made.word == config.ItemWord)) {
    return made.text;
  }
  made.orders = orders;
  made.count = count;
  made.word = config.ItemWord;
  if (orders) {
    made.text = ConsoleNumber(count) + config.ItemWord + "s";
  } else {
    made.text = ConsoleNumber(count) + "Employee" + (count == 1 ? "" : "s") + " in";
  }
  return made.text;
}

void DrawStatus(Console& console, const ClockConfig& config, Roster& roster,
                MainScreen& main_screen, const ClockReading& now) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(7);
  screen.Locate(1, 57);
  screen.Write(StatusText(config, roster, main_screen, now));
  screen.BlankTo(79);
}

// The clock as it stands on row 1, every second: " 8:05:07", "10:05:07";
// the hours from 13 on lose 12, so 13:05:07 reads " 1:05:07", 22:10:00
// " 10:10:00" and the hour after midnight " 0:15:00". Made by hand, without
// the time and date texts of a stamp.
std::string TwelveHourClock(const ClockReading& now) {
  char text[16];
  char* p = text;
  auto two = [&p](int n) {
    *p++ = static_cast<char>('0' + n / 10 % 10);
    *p++ = static_cast<char>('0' + n % 10);
  };
  const int hour = now.hour % 100;
  if (hour <= 12) {
    two(hour);
    if (text[0] == '0') text[0] = ' ';
  } else {
    *p++ = ' ';
    if (hour - 12 >= 10) *p++ = '1';
    *p++ = static_cast<char>('0' + (hour - 12) % 10);
  }
  *p++ = ':';
  two(now.minute);
  *p++ = ':';
  two(now.second);
  return std::string(text, p);
}

// The blanks after the clock first: the cursor is left just right of the
// last digit, where the terminal's cursor rests, so that the tick of that
// digit goes out as a step back and the digit.
void DrawClock(Console& console, const ClockReading& now) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(7);
  screen.Locate(1, 10);
  screen.Write("  ");
  screen.Locate(1, 2);
  screen.Write(TwelveHourClock(now));
}

// From 23:55 on, every pass.
void ShowMidnightWarning(Console& console) {
  ScreenGrid& screen = console.screen();
  PlayCue(console, Cue::kBad);
  screen.SetColor(30);
  screen.Locate(1, 16);
  screen.Write("Almost midnight!  Clock out now!");
  screen.Locate(2, 1);
  screen.BlankTo(44);
}

int DayNumber(const ClockReading& now) { return now.year * 10000 + now.month * 100 + now.day; }

// Passes of the idle cycle until one has a key. `run_day` is the day the
// main screen started on.
Key IdleUntilKey(Console& console, const ClockConfig& config, Roster& roster,
                 MainScreen& main_screen, int run_day) {
  for (;;) {
    main_screen.CommandCode = 0;
    Key key = std::exchange(console.PendingKey, keys::kNone);
    if (key.none()) key = console.platform.PollKey();

    ClockReading now = console.platform.Now();
    // The tick and the warning wait themselves; after them the clock is
    // read again, and the next pass follows at once.
    bool waited = false;

    DrawStatus(console, config, roster, main_screen, now);

    if (now.since_midnight > main_screen.NextHalfHour) {
      HalfHourTick(console, config, main_screen);
      waited = true;
      now = console.platform.Now();
      if (now.hour == 12 && now.minute < 10) {  // "12:0x"
        console.screen().Clear();
        RunCommand(console, "noon");
        console.screen().Clear();
        ShowWorkOrderList(console, config, main_screen);
        key = ' ';  // no command; it only brings the title row back
      }
    }

    if (now.since_midnight > console.MessageClearTime) BlankMessageLine(console);
    KeepPrinterNotice(console, now.epoch);

    if (now.hour * 60 + now.minute > 23 * 60 + 54) {  // after "23:54"
      ShowMidnightWarning(console);
      // A key pressed during the warning is carried out once. A key already
      // in hand skips the wait, so it is carried out rather than lost; the
      // warning comes back on the next pass.
      if (key.none()) {
        WaitForKey(console, 5, WaitMode::kClear);
        key = std::exchange(console.PendingKey, keys::kNone);
        waited = true;
        now = console.platform.Now();
      }
      if (now.hour == 23 && now.minute == 59) ExitProgram(console, config, main_screen);
    }
    // A dialogue that ran on past midnight has missed the 23:59 exit; the
    // new day must begin with a start-up, which settles the old one.
    if (DayNumber(now) != run_day) ExitProgram(console, config, main_screen);

    DrawClock(console, now);

    if (!key.none()) return key;
    if (!waited) {
      console.platform.WaitForInput(std::floor(now.epoch) + 1 - now.epoch + kPastTheSecond);
    }
  }
}

}  // namespace

void ProgramMain(TimeClock& clock, const std::string& command_tail) {
  ScreenGrid& screen = clock.console.screen();
  screen.SetColor(7, 1);
  screen.Clear();
  StartUp(clock.console, clock.config, clock.roster, clock.main_screen, command_tail);
  ShowWhoIsIn(clock.console, clock.config, clock.roster, clock.main_screen);
  MainLoop(clock);
}

void MainLoop(TimeClock& clock) {
  const int run_day = DayNumber(clock.console.platform.Now());
  HalfHourTick(clock.console, clock.config, clock.main_screen);
  for (;;) {
    DrawTitleRow(clock.console, clock.config);
    // The screen the command left (a punch's confirmation) goes to the
    // terminal first, with the clock and the status as the pass below
    // draws them (so that the settle is not followed by a write of its
    // own): its change stands once its entry is synced, so the syncs the
    // change left are done while the clock waits for the next key, not
    // before the employee sees it. The next command (which may write the
    // files outside the store, or replace them) still finds the change
    // settled.
    const ClockReading now = clock.console.platform.Now();
    DrawStatus(clock.console, clock.config, clock.roster, clock.main_screen, now);
    DrawClock(clock.console, now);
    clock.console.platform.Present();
    SettleLastChange(clock.console);
    CarryOut(clock,
             IdleUntilKey(clock.console, clock.config, clock.roster, clock.main_screen, run_day));
  }
}

void HalfHourTick(Console& console, const ClockConfig& config, MainScreen& main_screen) {
  ScreenGrid& screen = console.screen();
  screen.Locate(1, 2);
  screen.BlankTo(11);
  PlayCue(console, Cue::kHalfHourBeeps);
  // No file is ever left open between commands, so the save never has to
  // wait for one to be closed.
  SaveLastOrders(console, config, main_screen);
  Pause(console, 1);

  // From the whole seconds: the tick is then due on a whole second, and the
  // loop, which wakes just after each second turns, fires it within the
  // second it is due.
  const ClockReading now = console.platform.Now();
  int s = 3600 - now.second - 60 * now.minute;  // to the next full hour
  if (s > 1800) s -= 1800;                      // to the next half hour
  main_screen.NextHalfHour = now.hour * 3600 + now.minute * 60 + now.second + s;
}

void RunDosShell(Console& console, const ClockConfig& config, MainScreen& main_screen) {
  ScreenGrid& screen = console.screen();
  screen.Clear();
  screen.Locate(1, 23);
  screen.Write("Type 'EXIT' to return to Zentrova");
  screen.SetColor(7, 0);
  screen.BlankRows(2, 25);
  screen.Locate(2, 1);
  console.platform.Present();
  // The shell starts in the data directory and the program never leaves it,
  // so there is no drive or directory to change back to.
  console.platform.RunShell();
  screen.SetColor(screen.Fg(), 1);
  screen.Clear();
  ShowWorkOrderList(console, config, main_screen);
  HalfHourTick(console, config, main_screen);
}

// A failure of the disc stops changes, and the clock says so for as long as
// it runs; any other failure is left for the next change, which settles
// first and says so.
void SettleLastChange(Console& console) {
  FileSystem& files = console.platform.Files();
  const Status settled = Store(files).Settle(SystemDate(console.platform.Now()));
  if (!settled.ok() && !files.ChangesStopped().ok()) ShowMessage(console, kChangesStopped);
}

bool SaveLastOrders(Console& console, const ClockConfig& config, MainScreen& main_screen) {
  std::vector<std::pair<int, std::string>> records;
  for (int e = 1; e <= kEmployees; ++e) {
    records.emplace_back(EmpRecord(e, kEmpLastOrder), main_screen.LastEntry[e]);
  }
  Status status =
      Store(console.platform.Files()).WriteSettings(records, SystemDate(console.platform.Now()));
  if (!status.ok()) {
    ReportFailure(console, "Saving the last " + config.ItemWord + " numbers", status);
    return false;
  }
  return true;
}

}  // namespace zv
