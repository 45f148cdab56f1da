/*
 * Lists the clocked hours and day time of the employees who have a name and lets them be
 * corrected, one employee a round. CorrectHours reads the settings file, draws it with ShowList,
 * takes two edited texts and turns newly typed ones into hours with ParseTypedHours. After a Y,
 * each value that differs is committed through a Store together with its history entry, then
 * printed. Bad or unchanged input leads back to the list; leaving at the list or in a field ends
 * the function.
 */
#include "zvb/hours_correction.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "zvb/screen.h"

namespace zv {

namespace {

// Slots 1 to 7 are the keys F1 to F7, slots 8 to 33 the letters A to Z.
constexpr int kSlots = 33;
constexpr int kListTop = 5;
constexpr int kListRows = 17;  // two columns of 17 rows hold the 33 slots
constexpr int kFieldCol = 27;
constexpr size_t kFieldLength = 7;  // "999.99" and a point

// "F3" or "F8-C", as the names screen calls the keys.
std::string KeyLabel(int slot) {
  // Slot 8 is "F8-A", slot 10 "F8-C" and slot 33 "F8-Z".
  return slot <= 7 ? "F" + std::to_string(slot)
                   : std::string("F8-") + static_cast<char>('A' + slot - 8);
}

// Filters single keys only: "1.2.3" can be typed and is refused later by ParseTypedHours.
bool HoursByte(unsigned char c) { return (c >= '0' && c <= '9') || c == '.'; }

std::string Record(const std::string& settings, int slot, EmployeeField field) {
  return SettingsRecordOf(settings, EmpRecord(slot, field));
}

void ShowList(ZvbSession& session, const std::string& settings) {
  // Clears rows 4 to 21, heading included, because the entry form of the round before uses the
  // same rows.
  for (int r = kListTop - 1; r < kListTop + kListRows; ++r) BlankRow(session, r);
  const std::string head = "Key   Name       Clocked   Day time";
  // The heading is 35 characters long, so after 4 blanks its second copy starts at column 42,
  // where the second column of names stands.
  Say(session, kListTop - 1, 3, head + std::string(4, ' ') + head, 14);
  int shown = 0;
  for (int slot = 1; slot <= kSlots; ++slot) {
    const std::string name = Record(settings, slot, kEmpName);
    if (IsBlank(name)) continue;
    // Counts the names shown, not the slots, so unnamed slots leave no gaps: the 18th name (shown
    // is 17) goes to row 5, column 42.
    const int row = kListTop + shown % kListRows;
    const int col = shown < kListRows ? 3 : 42;
    ++shown;
    ScreenGrid& screen = session.screen();
    screen.SetColor(15, kMaintenanceBackground);
    screen.Locate(row, col);
    screen.Write(Pad(KeyLabel(slot), 6));
    screen.SetColor(7, kMaintenanceBackground);
    screen.Write(name + " " + Pad(Record(settings, slot, kEmpHours), 10) +
                 Record(settings, slot, kEmpDayTime));
  }
  if (shown == 0) Say(session, kListTop, 3, "No employee has a name yet.");
}

}  // namespace

// Splits at the first point and accepts at most three digits before it and two after, so 999.99 is
// the largest value. Either side may be empty, but not both: ".5" and "5." are read, while "." and
// an empty text are refused. A second point falls into the decimals and fails the digit test.
std::optional<float> ParseTypedHours(std::string_view text) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view decimals =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  auto digits = [](std::string_view part) {
    return part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (whole.empty() && decimals.empty()) return std::nullopt;
  if (!digits(whole) || !digits(decimals) || decimals.size() > 2 || whole.size() > 3) {
    return std::nullopt;
  }
  // The "0" in front gives ".5" a whole part, "0.5", and changes no other value.
  return RoundHundredths(ReadNumber("0" + std::string(text)));
}

FunctionEnd CorrectHours(ZvbSession& session) {
  DrawFunctionScreen(session, FunctionTitle(session, kNoMenuKey));
  FileSystem& files = session.platform.Files();
  bool changed = false;
  for (;;) {
    // Read anew each round, so that the list and the old values show what the round before stored.
    std::string settings;
    Status s = SettingsFile(files).ReadAll(&settings);
    if (!s.ok()) {
      ShowRefusal(session, {"The settings file cannot be read: " + s.message() + "."});
      return FunctionEnd::kRefused;
    }
    ShowList(session, settings);
    Say(session, kQuestionRow, 3, "Hit 1 to 7 or A to Z for the employee whose hours to correct.", 15);
    Say(session, kKeysRow, 3, "Esc or 60 seconds without a key leave.");
    const int slot = SlotOfKey(NextKey(session));
    BlankRow(session, kQuestionRow);
    BlankRow(session, kKeysRow);
    // Slot 0 ends the loop; corrections stored in earlier rounds still count, through changed.
    if (slot == 0) break;
    const std::string name = Record(settings, slot, kEmpName);
    if (IsBlank(name)) {
      ShowRefusal(session, {"Nobody has the key " + KeyLabel(slot) + "."});
      continue;
    }

    for (int r = kListTop - 1; r < kListTop + kListRows; ++r) BlankRow(session, r);
    Say(session, 5, 3, "Employee " + KeyLabel(slot) + ": " + TrimRight(name), 15);
    const std::string in_time = Record(settings, slot, kEmpInTime);
    if (!IsBlank(in_time)) {
      Say(session, 6, 3, "Clocked in since " + TrimRight(in_time) +
                             ": the clock-out adds that time to the clocked hours.");
    }
    // Kept with its blanks, as stored: the trimmed copies are for show and editing, this one for
    // the comparison and the history entry.
    const std::string old_hours = Record(settings, slot, kEmpHours);
    const std::string old_day = Record(settings, slot, kEmpDayTime);
    Say(session, 8, 3, "Clocked hours, now " + Pad(TrimLeft(TrimRight(old_hours)), 8) + " new:");
    Say(session, 10, 3, "Day time, now      " + Pad(TrimLeft(TrimRight(old_day)), 8) + " new:");
    Say(session, 12, 3, "Type the hours (such as 12.5); Enter takes them, Backspace takes a");
    Say(session, 13, 3, "character off. A \"+\" on the clocked hours goes: the value typed is whole.");
    Say(session, kKeysRow, 3, "Esc or 60 seconds without a key leave without a change.");
    FieldEntry hours_entry = EditField(session, 8, kFieldCol + 7, TrimLeft(TrimRight(old_hours)),
                                       kFieldLength, HoursByte);
    // Leaving either field ends the whole function and drops both texts, as nothing is written
    // until both are taken and confirmed.
    if (!hours_entry.taken) break;
    FieldEntry day_entry = EditField(session, 10, kFieldCol + 7, TrimLeft(TrimRight(old_day)),
                                     kFieldLength, HoursByte);
    BlankRow(session, kKeysRow);
    if (!day_entry.taken) break;

    // What stands already is kept as it is stored (a "+" mark included);
    // a value typed anew is stored as the clock writes hours.
    auto value_of = [](const FieldEntry& entry, const std::string& old,
                       std::string* stored) -> bool {
      // This test must come before the parsing, which would refuse a stored "+" or the empty text
      // of a blank record. An employee with a blank day time can thus have the clocked hours alone
      // corrected.
      if (entry.text == TrimLeft(TrimRight(old))) {
        *stored = old;
        return true;
      }
      const std::optional<float> hours = ParseTypedHours(entry.text);
      if (!hours) return false;
      *stored = Pad(HoursText(*hours), kSettingsRecordLength);
      return true;
    };
    std::string new_hours, new_day;
    if (!value_of(hours_entry, old_hours, &new_hours) || !value_of(day_entry, old_day, &new_day)) {
      ShowRefusal(session, {"Bad time, nothing done: type hours from 0 to 999.99, such as 12.5."});
      continue;
    }
    struct Correction {
      HoursField field;
      std::string from, to;
    };
    std::vector<Correction> corrections;
    // Compared in stored form, so a value typed differently that gives the same record, such as
    // "12.50" for "12.5", makes no correction.
    if (new_hours != old_hours) corrections.push_back({HoursField::kClockedHours, old_hours, new_hours});
    if (new_day != old_day) corrections.push_back({HoursField::kDayTime, old_day, new_day});
    if (corrections.empty()) {
      ShowOutcome(session, {"Nothing to change for " + TrimRight(name) + "."});
      continue;
    }
    if (!AskYes(session, "Hit Y to store clocked hours " + TrimLeft(TrimRight(new_hours)) +
                             " and day time " + TrimLeft(TrimRight(new_day)) + " for " +
                             TrimRight(name) + ".")) {
      continue;
    }
    // Asked after the last wait for a key and before the first Commit, so that a refusal leaves
    // this round unstored.
    if (RefusedBeforeWriting(session, "The hours have not been changed.")) return FunctionEnd::kRefused;

    // One change each: every correction has its own history entry, done
    // completely or not at all.
    std::vector<std::string> done;
    // Clocked hours go before day time. When the second fails, the first stays stored, and the
    // message names it from done.
    for (const Correction& c : corrections) {
      const Stamp stamp = TimeStamp(session.platform);
      const std::string time5 = stamp.time.substr(0, 5);
      const std::string entry =
          HoursCorrectionEntry(name, stamp.date, time5, c.field, c.to, c.from);
      Store store(files);
      s = store.Commit(HoursCorrectionEvent(slot, c.field, entry));
      // Settles only after a commit that succeeded; a failure of either step ends the function
      // with kFailed.
      if (s.ok()) s = store.Settle(SystemDate(session.platform.Now()));
      const std::string what = c.field == HoursField::kClockedHours ? "clocked hours" : "day time";
      if (!s.ok()) {
        std::vector<std::string> lines = {"The " + what + " could not be stored: " + s.message() + "."};
        lines.push_back(done.empty() ? "Nothing has been changed."
                                     : "Stored before it: " + done.front() + ".");
        ShowRefusal(session, lines);
        return FunctionEnd::kFailed;
      }
      changed = true;
      done.push_back(what + " " + TrimLeft(TrimRight(c.to)));
      // Printed after the commit and the settling, so that no correction that failed reaches the
      // paper.
      PrintBytes(session, Pad(name, 10) + "  Corrected " + stamp.date + "  " + time5 + "  " +
                              Pad(c.to, 10) +
                              std::string(c.field == HoursField::kClockedHours ? kHoursWereText
                                                                               : kDayTimeWasText) +
                              TrimLeft(TrimRight(c.from)) + "\r\n");
    }
    // Here done holds one or two texts: a round without corrections went back to the list above,
    // and a failure has returned.
    ShowOutcome(session, {"Stored for " + TrimRight(name) + ": " + done.front() +
                          (done.size() > 1 ? ", " + done.back() : std::string()) + "."});
  }
  return changed ? FunctionEnd::kChanged : FunctionEnd::kNoChange;
}

}  // namespace zv
