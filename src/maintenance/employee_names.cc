#include "maintenance/employee_names.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/sound_cues.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "maintenance/slot_grid.h"
#include "platform/keys.h"

namespace zv {

namespace {

constexpr int kGridRow = 10;  // the grid starts on the row after it
constexpr int kNoticeRow = 8;
constexpr int kWarningRow = 23;
constexpr int kFieldCol = 47;
constexpr int kFieldEndCol = 56;  // the shaded block after a 9-character entry
constexpr size_t kLongestName = 9;

// The key that picks the slot: "1"-"7", then "A" (8) to "Z" (33).
char SlotKey(int slot) {
  return static_cast<char>(slot <= 7 ? '0' + slot : 'A' + slot - 8);
}

void DrawNameGrid(Console& console, Roster& roster) {
  ScreenGrid& screen = console.screen();
  screen.Locate(kGridRow, 1);
  for (int e = 1; e <= kEmployees; ++e) {
    PlaceNextGridEntry(screen);
    screen.SetColor(7);
    screen.Write(e <= 7 ? "  Employee F" : "Employee F8-");
    screen.SetColor(10);
    screen.Write(std::string(1, SlotKey(e)));
    screen.SetColor(7);
    screen.Write(": ");
    screen.SetColor(15);
    screen.Write(Pad(roster.Employees[e].EmpName, 10));
  }
}

// Two slots named alike, letter case aside; blank slots never count.
bool HasDuplicateNames(const Roster& roster) {
  for (int p = 1; p < kEmployees; ++p) {
    const std::string& name = roster.Employees[p].EmpName;
    if (TrimLeft(name).empty()) continue;
    const std::string upper = Upper(name);
    for (int q = p + 1; q <= kEmployees; ++q) {
      if (Upper(roster.Employees[q].EmpName) == upper) return true;
    }
  }
  return false;
}

// Raised after every redraw while two names are alike, taken down once they
// differ.
void ShowDuplicateWarning(Console& console, Roster& roster) {
  ScreenGrid& screen = console.screen();
  screen.Locate(kWarningRow, 15);
  if (HasDuplicateNames(roster)) {
    PlayCue(console, Cue::kPip);
    screen.SetColor(27);
    screen.Write("Are you aware that there are duplicate names?");
  } else {
    screen.SetColor(7);
    screen.BlankTo(80);
  }
}

void AskForSlot(ScreenGrid& screen) {
  screen.SetColor(7);
  screen.BlankRows(5, 5);
  screen.Locate(6, 25);
  screen.Write("Change which employee name?");
  screen.BlankTo(80);
  screen.Locate(7, 1);
  screen.Write("      (Hit a number ");
  const char* const pieces[] = {"1", " to ", "7", " or letter ", "A", " to ", "Z",
                                ", or any other key to quit.)"};
  for (size_t i = 0; i < std::size(pieces); ++i) {
    screen.SetColor(i % 2 == 0 && i < 7 ? 10 : 7);
    screen.Write(pieces[i]);
  }
  screen.BlankTo(80);
}

// One key; a key typed before the question does not answer it. The key
// that does not pick a slot (0) stays in PendingKey; none within
// kOwnerIdleSeconds gives std::nullopt.
std::optional<int> ChooseSlot(Console& console) {
  WaitForKey(console, kOwnerIdleSeconds, WaitMode::kClear);
  const Key key = std::exchange(console.PendingKey, keys::kNone);
  if (key.none()) return std::nullopt;
  const int slot = SlotOfKey(key);
  if (slot == 0) console.PendingKey = key;
  return slot;
}

// The new name as typed, at row 6, column 47; std::nullopt when the entry
// was left alone.
std::optional<std::string> AskForName(Console& console, Roster& roster, int slot) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(7);
  screen.Locate(5, 25);
  if (slot <= 7) {
    screen.Write(std::string("   Employee F") + SlotKey(slot));
  } else {
    screen.Write(std::string(" Employee F8-") + SlotKey(slot));
  }
  screen.Write(" is now ");
  screen.SetColor(15);
  screen.Write(Pad(roster.Employees[slot].EmpName, 10));

  screen.SetColor(7);
  screen.Locate(6, 25);
  screen.Write("What is the new name?");
  screen.BlankTo(kFieldEndCol - 1);
  screen.Write("\xB2");
  screen.BlankTo(80);
  // Row 7 still holds the question for the slot on its left.
  screen.BlankRows(7, 7);
  screen.Locate(7, 11);
  screen.Write("(Type in the name of up to 9 letters, then hit ENTER.)");
  screen.BlankTo(80);

  screen.Locate(6, kFieldCol);
  screen.SetColor(15);
  return ReadPlainLine(console, kOwnerIdleSeconds);
}

// A line on row 8, its cue, a few seconds to read it, and the row blank again.
void Notice(Console& console, const std::string& text, Cue cue, double seconds, int col = 25) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(15);
  screen.BlankRows(kNoticeRow, kNoticeRow);
  screen.Locate(kNoticeRow, std::max(1, std::min(col, 80 - static_cast<int>(text.size()))));
  screen.Write(text.substr(0, 79));
  PlayCue(console, cue);
  WaitForKey(console, seconds, WaitMode::kClear);
  screen.SetColor(7);
  screen.BlankRows(kNoticeRow, kNoticeRow);
}

// Writes the name to the slot's record, then takes it into memory; false,
// with the failure shown, when it could not be written (the name in memory
// stays as it was).
bool StoreName(Console& console, Roster& roster, int slot, const std::string& typed) {
  Employee& who = roster.Employees[slot];
  const std::string name = Pad(typed, 10);
  // Through the store, which settles first: an entry past the mark that
  // names the slot's old holder would otherwise be carried out on nobody, or
  // on the wrong slot.
  Status status =
      Store(console.platform.Files())
          .WriteSettings({{EmpRecord(slot, kEmpName), name}}, SystemDate(console.platform.Now()));
  if (!status.ok()) {
    Notice(console, "The name was not stored: " + status.message() + ".", Cue::kBad, 10);
    return false;
  }
  const std::string old = who.EmpName;
  who.EmpName = name;
  // The clock-in stays with the slot: without a name nobody can clock it
  // out, so the next day's start clocks it out on paper, or a name given
  // back lets the employee clock out as usual.
  if (who.ClockedIn && IsBlank(name) && !IsBlank(old)) {
    Notice(console,
           TrimRight(old) + " is still clocked in; the next day's start clocks the slot out.",
           Cue::kBad, 15, 1);
  }
  return true;
}

}  // namespace

bool EmployeeNames(Console& console, const ClockConfig& config, Roster& roster) {
  ScreenGrid& screen = console.screen();
  const std::string title = Upper("new" + config.EmployeeWord + " names");
  DrawTitledFrame(console, {.title = config.MaintenanceTitle,
                            .function_title = title,
                            .function_col = 31,
                            .left = 27,
                            .inner_width = 23,
                            .title_col = 29});
  for (;;) {
    DrawNameGrid(console, roster);
    ShowDuplicateWarning(console, roster);
    for (bool stored = false; !stored;) {
      AskForSlot(screen);
      const std::optional<int> slot = ChooseSlot(console);
      if (!slot) return false;
      if (*slot == 0) return true;
      const std::optional<std::string> typed = AskForName(console, roster, *slot);
      if (!typed) return false;
      const std::string& name = *typed;
      if (name.size() > kLongestName) {
        Notice(console, "TOO LONG!", Cue::kBad, 5);
      } else if (!name.empty()) {
        stored = StoreName(console, roster, *slot, name);
      }
    }
  }
}

}  // namespace zv
