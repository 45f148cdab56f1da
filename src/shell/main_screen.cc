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
bool RefusedWhileStopped(State& state) {
  if (state.platform.Files().ChangesStopped().ok()) return false;
  ShowMessage(state, kChangesStopped);
  PlayCue(state, Cue::kBad);
  return true;
}

// --- Key commands

void DosShellKey(State& state, Key) {
  if (state.ShellAllowed) RunDosShell(state);
}

void ToggleListMode(State& state, Key) {
  if (state.ListMode == ListFilter::kAll) {
    state.ListMode = ListFilter::kOpenOnly;
    PlayCue(state, Cue::kDisplayOpenOnly);
  } else {
    state.ListMode = ListFilter::kAll;
    PlayCue(state, Cue::kDisplayAll);
  }
  state.ListPosition = state.WorkOrderCount;
  ShowWorkOrderList(state);
}

void EmployeeKey(State& state, Key key) {
  if (RefusedWhileStopped(state)) return;
  state.CommandCode = keys::FunctionKeyNumber(key);
  WorkOrderPrompt(state, state.CommandCode);
}

// A letter picks employees 8 to 33; any other key stays in PendingKey and is
// the next command.
void LetterKey(State& state, Key) {
  if (RefusedWhileStopped(state)) return;
  int letter = AskLetter(state);
  if (letter < 1 || letter > 26) return;
  state.CommandCode = letter + 7;
  WorkOrderPrompt(state, state.CommandCode);
}

void FindKey(State& state, Key) {
  state.CommandCode = -3;
  LookUpWorkOrder(state);
}

// The password field and the corrections' fields start empty; the main
// screen is drawn anew afterwards. What the menu returns is the clock's to
// carry out: the way out, or the restored files taken up as a start takes
// them before the menu goes on.
void MaintenanceKey(State& state, Key) {
  state.LastEntry[0].clear();
  MenuOutcome outcome = MaintenanceMenu(state);
  while (outcome == MenuOutcome::kFilesReplaced) {
    TakeUpRestoredFiles(state);
    state.InCount = CountClockedIn(state);
    outcome = ResumeMaintenanceMenu(state);
  }
  if (outcome == MenuOutcome::kExit) ExitProgram(state);
  ScreenGrid& screen = state.screen();
  screen.SetColor(screen.Fg(), 1);
  screen.Clear();
  ShowWorkOrderList(state);
}

void HistoryKey(State& state, Key) { ShowHistory(state, HistoryMode::kSome); }

void WhoIsInKey(State& state, Key) { ShowWhoIsIn(state); }

void PageUp(State& state, Key) { state.CommandCode = -1; }
void PageDown(State& state, Key) { state.CommandCode = -2; }
void FirstPage(State& state, Key) { state.CommandCode = -3; }
void LastPage(State& state, Key) { state.CommandCode = -4; }

// What each key does on the main screen; every other key (every ordinary one
// but Tab) does nothing.
const KeyTable<State>& MainScreenKeys() {
  static const KeyTable<State> table = {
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

void CarryOut(State& state, Key key) {
  MainScreenKeys().CarryOut(state, key);
  // Paging commands, and F9 after its lookup, redraw the list.
  if (state.CommandCode > -5 && state.CommandCode < 0) ShowWorkOrderList(state);
}

// --- The idle screen

void DrawTitleRow(State& state) {
  ScreenGrid& screen = state.screen();
  screen.SetColor(14);
  screen.Locate(1, 1);
  screen.BlankTo(15);
  screen.Write(Pad(state.SiteName, 35));
  screen.BlankTo(56);
  screen.Locate(2, 1);
  screen.BlankTo(39);
}

// The status text changes every ten seconds at most, but is drawn every
// second: its text is made only when what it says changes.
const std::string& StatusText(const State& state, const ClockReading& now) {
  struct Made {
    bool orders = false;
    int count = -1;
    std::string word;
    std::string text;
  };
  static Made made;
  const bool orders = (now.second / 10) % 2 == 1;
  const int count = orders ? state.WorkOrderCount : state.InCount;
  if (made.count == count && made.orders == orders && (!orders || made.word == state.ItemWord)) {
    return made.text;
  }
  made.orders = orders;
  made.count = count;
  made.word = state.ItemWord;
  if (orders) {
    made.text = ConsoleNumber(count) + state.ItemWord + "s";
  } else {
    made.text = ConsoleNumber(count) + "Employee" + (count == 1 ? "" : "s") + " in";
  }
  return made.text;
}

void DrawStatus(State& state, const ClockReading& now) {
  ScreenGrid& screen = state.screen();
  screen.SetColor(7);
  screen.Locate(1, 57);
  screen.Write(StatusText(state, now));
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

void DrawClock(State& state, const ClockReading& now) {
  ScreenGrid& screen = state.screen();
  screen.SetColor(7);
  screen.Locate(1, 2);
  screen.Write(TwelveHourClock(now));
  screen.Write("  ");
}

// From 23:55 on, every pass.
void ShowMidnightWarning(State& state) {
  ScreenGrid& screen = state.screen();
  PlayCue(state, Cue::kBad);
  screen.SetColor(30);
  screen.Locate(1, 16);
  screen.Write("Almost midnight!  Clock out now!");
  screen.Locate(2, 1);
  screen.BlankTo(44);
}

int DayNumber(const ClockReading& now) { return now.year * 10000 + now.month * 100 + now.day; }

// Passes of the idle cycle until one has a key. `run_day` is the day the
// main screen started on.
Key IdleUntilKey(State& state, int run_day) {
  for (;;) {
    state.CommandCode = 0;
    Key key = std::exchange(state.PendingKey, keys::kNone);
    if (key.none()) key = state.platform.PollKey();

    ClockReading now = state.platform.Now();
    // The tick and the warning wait themselves; after them the clock is
    // read again, and the next pass follows at once.
    bool waited = false;

    DrawStatus(state, now);

    if (now.since_midnight > state.NextHalfHour) {
      HalfHourTick(state);
      waited = true;
      now = state.platform.Now();
      if (now.hour == 12 && now.minute < 10) {  // "12:0x"
        state.screen().Clear();
        RunCommand(state, "noon");
        state.screen().Clear();
        ShowWorkOrderList(state);
        key = ' ';  // no command; it only brings the title row back
      }
    }

    if (now.since_midnight > state.MessageClearTime) BlankMessageLine(state);
    KeepPrinterNotice(state, now.epoch);

    if (now.hour * 60 + now.minute > 23 * 60 + 54) {  // after "23:54"
      ShowMidnightWarning(state);
      // A key pressed during the warning is carried out once. A key already
      // in hand skips the wait, so it is carried out rather than lost; the
      // warning comes back on the next pass.
      if (key.none()) {
        WaitForKey(state, 5, WaitMode::kClear);
        key = std::exchange(state.PendingKey, keys::kNone);
        waited = true;
        now = state.platform.Now();
      }
      if (now.hour == 23 && now.minute == 59) ExitProgram(state);
    }
    // A dialogue that ran on past midnight has missed the 23:59 exit; the
    // new day must begin with a start-up, which settles the old one.
    if (DayNumber(now) != run_day) ExitProgram(state);

    DrawClock(state, now);

    if (!key.none()) return key;
    if (!waited) {
      state.platform.WaitForInput(std::floor(now.epoch) + 1 - now.epoch + kPastTheSecond);
    }
  }
}

}  // namespace

void ProgramMain(State& state, const std::string& command_tail) {
  ScreenGrid& screen = state.screen();
  screen.SetColor(7, 1);
  screen.Clear();
  StartUp(state, command_tail);
  ShowWhoIsIn(state);
  MainLoop(state);
}

void MainLoop(State& state) {
  const int run_day = DayNumber(state.platform.Now());
  HalfHourTick(state);
  for (;;) {
    DrawTitleRow(state);
    // The screen the command left (a punch's confirmation) goes to the
    // terminal first, with the clock and the status as the pass below
    // draws them (so that the settle is not followed by a write of its
    // own): its change stands once its entry is synced, so the syncs the
    // change left are done while the clock waits for the next key, not
    // before the employee sees it. The next command (which may write the
    // files outside the store, or replace them) still finds the change
    // settled.
    const ClockReading now = state.platform.Now();
    DrawStatus(state, now);
    DrawClock(state, now);
    state.platform.Present();
    SettleLastChange(state);
    CarryOut(state, IdleUntilKey(state, run_day));
  }
}

void HalfHourTick(State& state) {
  ScreenGrid& screen = state.screen();
  screen.Locate(1, 2);
  screen.BlankTo(11);
  PlayCue(state, Cue::kHalfHourBeeps);
  // No file is ever left open between commands, so the save never has to
  // wait for one to be closed.
  SaveLastOrders(state);
  Pause(state, 1);

  // From the whole seconds: the tick is then due on a whole second, and the
  // loop, which wakes just after each second turns, fires it within the
  // second it is due.
  const ClockReading now = state.platform.Now();
  int s = 3600 - now.second - 60 * now.minute;  // to the next full hour
  if (s > 1800) s -= 1800;                      // to the next half hour
  state.NextHalfHour = now.hour * 3600 + now.minute * 60 + now.second + s;
}

void RunDosShell(State& state) {
  ScreenGrid& screen = state.screen();
  screen.Clear();
  screen.Locate(1, 23);
  screen.Write("Type 'EXIT' to return to Zentrova");
  screen.SetColor(7, 0);
  screen.BlankRows(2, 25);
  screen.Locate(2, 1);
  state.platform.Present();
  // The shell starts in the data directory and the program never leaves it,
  // so there is no drive or directory to change back to.
  state.platform.RunShell();
  screen.SetColor(screen.Fg(), 1);
  screen.Clear();
  ShowWorkOrderList(state);
  HalfHourTick(state);
}

// A failure of the disc stops changes, and the clock says so for as long as
// it runs; any other failure is left for the next change, which settles
// first and says so.
void SettleLastChange(State& state) {
  FileSystem& files = state.platform.Files();
  const Status settled = Store(files).Settle(SystemDate(state.platform.Now()));
  if (!settled.ok() && !files.ChangesStopped().ok()) ShowMessage(state, kChangesStopped);
}

bool SaveLastOrders(State& state) {
  std::vector<std::pair<int, std::string>> records;
  for (int e = 1; e <= kEmployees; ++e) {
    records.emplace_back(EmpRecord(e, kEmpLastOrder), state.LastEntry[e]);
  }
  Status status =
      Store(state.platform.Files()).WriteSettings(records, SystemDate(state.platform.Now()));
  if (!status.ok()) {
    ReportFailure(state, "Saving the last " + state.ItemWord + " numbers", status);
    return false;
  }
  return true;
}

}  // namespace zv
