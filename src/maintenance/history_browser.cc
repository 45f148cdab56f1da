// The history is read from its newest entry toward the oldest through a
// BackwardRecordReader, so one block read serves 256 entries and a search
// that matches nothing in a full history takes a few dozen reads. The browse
// keeps only the record pointer (the next entry to read) between pages; each
// page opens the file anew. A read that fails ends the page with the reason
// in plain words where the reading stopped, never with "Nothing found.", and
// the next page key tries the same entry again.
#include "maintenance/history_browser.h"

#include <string>
#include <string_view>

#include "clocking/work_order_list.h"
#include "console/console.h"
#include "console/key_table.h"
#include "console/sound_cues.h"
#include "files/history_file.h"
#include "files/record_reader.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/keys.h"

namespace zv {

namespace {

constexpr int kPageSize = 15;
constexpr int kFirstListRow = 6;
constexpr int kLastListRow = 23;
// Page Up in "all" mode climbs back over the page shown and the one before
// it, and one entry more.
constexpr int kAllModePageUp = 31;
// The keyboard is looked at before every this many entries: a key ends a
// search within microseconds, and a long search does not spend its time
// asking the terminal.
constexpr int kKeyCheckEvery = 32;
constexpr double kPageSeconds = 60;

struct Browse {
  Console& console;
  HistoryMode mode;
  std::string search;  // upper case; "some" mode only
  int count = 0;       // entries in the file when the browse began
  int pointer = 0;     // the next entry to read, counting down
};

// Whether the entry's key column, its letters taken in upper case, is the
// search text; compared in place, as most entries of a search are passed by.
bool KeyMatches(std::string_view entry, std::string_view search) {
  if (search.size() != 10 || entry.size() < 10) return false;
  for (size_t i = 0; i < 10; ++i) {
    char c = entry[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != search[i]) return false;
  }
  return true;
}

// A hint on a row of its own: a blank, then the hint from column 20.
void WriteHint(ScreenGrid& screen, int row, const std::string& hint) {
  screen.SetColor(13);
  screen.Locate(row, 1);
  screen.Write(" ");
  screen.BlankTo(19);
  screen.Write(hint);
  screen.BlankTo(80);
}

void WriteSearching(ScreenGrid& screen, int row, int col, bool blank_rest) {
  screen.SetColor(23);
  screen.Locate(row, col);
  screen.Write("Searching ...");
  if (blank_rest) screen.BlankTo(80);
  screen.Locate(row, 1);
}

enum class PageEnd {
  kShown,       // the page is complete; its keys decide what follows
  kKeyPressed,  // a key came while entries were read; it is in PendingKey
};

// One page from the record pointer down, from the cursor row.
PageEnd ShowPage(Browse& browse) {
  Console& console = browse.console;
  ScreenGrid& screen = console.screen();
  int row = screen.Row();
  if (browse.pointer < browse.count) WriteHint(screen, row++, "<Hit PAGE UP for more>");
  if (browse.pointer > browse.count) browse.pointer = browse.count;
  WriteSearching(screen, row, 30, false);

  BackwardRecordReader entries(console.platform.Files(), kHistoryFile, kHistoryEntryLength);
  int shown = 0;
  Status failure;
  for (int read = 0; browse.pointer > 0; ++read) {
    if (read % kKeyCheckEvery == 0 && console.platform.KeyWaiting()) {
      console.PendingKey = console.platform.PollKey();
      return PageEnd::kKeyPressed;
    }
    std::string_view entry;
    failure = entries.Get(browse.pointer, &entry);
    if (!failure.ok()) break;
    --browse.pointer;
    if (browse.mode == HistoryMode::kSome && !KeyMatches(entry, browse.search)) continue;
    screen.SetColor(7);
    screen.Locate(row++, 1);
    screen.Write(ScreenLine(entry));
    WriteSearching(screen, row, 22, true);
    if (++shown == kPageSize) {
      if (browse.pointer > 0) WriteHint(screen, row++, "<Hit PAGE DOWN for more>");
      break;
    }
  }

  if (!failure.ok()) {
    screen.SetColor(28);
    screen.Locate(row++, 1);
    screen.Write(Field(" Could not read the history file: " + failure.message() + ".", 0, 79));
    screen.BlankTo(80);
    PlayCue(console, Cue::kBad);
  }
  screen.SetColor(7);
  if (row <= kLastListRow) screen.BlankRows(row, kLastListRow);
  if (shown == 0 && failure.ok()) {
    // Blinking, as the search note it stands for.
    screen.SetColor(23);
    screen.Locate(10, 28);
    screen.Write("Nothing found.");
  }
  return PageEnd::kShown;
}

// The keys of a history page. Page Down goes on toward the oldest entry, and
// from the end shows the oldest page again; Page Up starts a search again
// from the newest entry, or in "all" mode climbs back a page.
void OlderPage(Browse& browse, Key) {
  if (browse.pointer == 0) browse.pointer = kPageSize;
}

void NewerPage(Browse& browse, Key) {
  if (browse.mode == HistoryMode::kSome) {
    browse.pointer = browse.count;
  } else {
    browse.pointer += kAllModePageUp;  // ShowPage limits it to the count
  }
}

const KeyTable<Browse>& PageKeys() {
  static const KeyTable<Browse> table = {
      {"PgDn", keys::kPgDn, OlderPage},
      {"PgUp", keys::kPgUp, NewerPage},
  };
  return table;
}

// The search text an employee's key gives: F1-F7, or F8 and a letter, pick
// the employee's name; "" for any other key or no letter.
std::string EmployeeSearch(Console& console, Roster& roster, Key key) {
  const int f = keys::FunctionKeyNumber(key);
  if (f >= 1 && f <= 7) return roster.Employees[f].EmpName;
  if (f == 8) {
    const int letter = AskLetter(console);
    if (letter >= 1 && letter <= 26) return roster.Employees[letter + 7].EmpName;
  }
  return "";
}

// Row 1 asks what to look for; "" when the entry was abandoned.
std::string AskSearch(Console& console, Roster& roster, MainScreen& main_screen) {
  ScreenGrid& screen = console.screen();
  screen.Locate(1, 1);
  screen.BlankTo(80);
  screen.Locate(2, 1);
  screen.BlankTo(80);
  screen.Locate(1, 1);
  screen.Write("          Show which history? ");
  const LineEntry entry = InputLine(console, main_screen.LastEntry[0], Echo::kShow);
  if (entry.text) return *entry.text;
  if (!entry.key.extended()) return "";
  std::string search = EmployeeSearch(console, roster, entry.key);
  // The key chose (or failed to choose) what to look for; it is no command.
  console.PendingKey = keys::kNone;
  return search;
}

// The red head of a search: what is looked for, in a frame, and how many
// entries the history holds.
void DrawSearchHead(Console& console, const std::string& search, int count) {
  ScreenGrid& screen = console.screen();
  screen.Clear();
  screen.SetColor(7, 4);
  screen.BlankRows(1, 3);
  PlayCue(console, Cue::kPip);
  screen.SetColor(15);
  screen.Locate(2, 30);
  screen.Write("History of " + search);
  DrawBox(console, 28, 13 + static_cast<int>(TrimRight(search).size()), 1, 1);
  screen.SetColor(7);
  screen.Locate(1, 53);
  screen.Write(ConsoleNumber(count) + "in archives");
}

void DrawColumnHead(Console& console, const ClockConfig& config) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(12, 1);
  screen.Locate(4, 1);
  screen.Write(" " + config.JournalColumnHeader);
  screen.Locate(5, 1);
  screen.Write(" " + std::string(76, '-'));
  screen.Locate(kFirstListRow, 1);
}

}  // namespace

void ShowHistory(Console& console, const ClockConfig& config, Roster& roster,
                 MainScreen& main_screen, HistoryMode mode) {
  ScreenGrid& screen = console.screen();
  Browse browse{console, mode, ""};
  browse.count = CountHistory(console.platform.Files());
  browse.pointer = browse.count;

  bool browsed = true;
  if (mode == HistoryMode::kSome) {
    const std::string search = AskSearch(console, roster, main_screen);
    browsed = !search.empty();
    if (browsed) {
      DrawSearchHead(console, search, browse.count);
      main_screen.LastEntry[0] = search;
      browse.search = Upper(search);
    }
  }

  if (browsed) {
    DrawColumnHead(console, config);
    while (ShowPage(browse) == PageEnd::kShown) {
      EmptyKeyboard(console);
      console.PendingKey = keys::kNone;
      WaitForKey(console, kPageSeconds, WaitMode::kClear);
      if (!PageKeys().CarryOut(browse, console.PendingKey)) break;
      console.PendingKey = keys::kNone;
      screen.SetColor(7, 1);
      screen.Locate(kFirstListRow, 1);
    }
  }

  if (mode == HistoryMode::kSome) {
    screen.SetColor(screen.Fg(), 1);
    screen.Clear();
    ShowWorkOrderList(console, config, main_screen);
  }
}

void ReviewAllWorkDone(Console& console, const ClockConfig& config, Roster& roster,
                       MainScreen& main_screen) {
  const std::string title = config.MaintenanceTitle + " - REVIEW ALL WORK DONE";
  TitledFrame frame;
  frame.title = title;
  frame.left = 15;
  frame.inner_width = 46;
  frame.title_col = 17;
  DrawTitledFrame(console, frame);
  ScreenGrid& screen = console.screen();
  screen.SetColor(7, 1);
  screen.BlankRows(4, 24);
  ShowHistory(console, config, roster, main_screen, HistoryMode::kAll);
}

}  // namespace zv
