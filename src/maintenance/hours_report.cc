// The clocked-hours report. Clearing files the report first and clears only
// when the filing is done: "HOURS" is replaced whole (files/history_file.h),
// then the 33 EmpHours and the last clearing go into a settings file
// replaced whole. A kill before that leaves the old hours, with the report
// filed or not; after it, the hours are cleared and the report that held
// them is filed. Both go through the store, which settles the last change
// first and refuses when the hours it settles differ from the report's, so
// that no clock-out carried out later writes its total over cleared hours.
#include "maintenance/hours_report.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/sound_cues.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "maintenance/slot_grid.h"

namespace zv {

namespace {

constexpr const char* kProduct = "Zentrova";
constexpr int kGridRow = 13;
constexpr int kLastGridRow = 23;
constexpr int kClearedRow = 6;
constexpr int kActionRow = 8;
constexpr int kReportLines = 11;
constexpr size_t kReportLineLength = 79;

// EmpHours of every slot, [1] ... [33], as the settings file holds them.
using SlotHours = std::array<std::string, kEmployees + 1>;

// One read of the settings file for all 33.
Status ReadClockedHours(FileSystem& files, SlotHours* hours) {
  std::string data;
  Status status = SettingsFile(files).ReadAll(&data);
  if (!status.ok()) return Status::Error("The clocked hours could not be read: " + status.message());
  for (int e = 1; e <= kEmployees; ++e) (*hours)[e] = SettingsRecordOf(data, EmpRecord(e, kEmpHours));
  return Status::OK();
}

// When the hours were last cleared: read on entry, replaced by a clearing.
struct LastClearing {
  Status status;  // not ok: not known, and nothing may be filed or cleared
  std::string time, date;
};

LastClearing ReadLastClearing(FileSystem& files) {
  SettingsFile settings(files);
  LastClearing last;
  Status status = settings.Read(kHoursClearedTimeRecord, &last.time);
  if (status.ok()) status = settings.Read(kHoursClearedDateRecord, &last.date);
  if (!status.ok()) {
    last.status =
        Status::Error("The time of the last clearing could not be read: " + status.message());
  }
  return last;
}

std::string LastClearedLine(const LastClearing& last) {
  return "Clocked hours were last cleared to zero at " + Field(last.time, 0, 5) + " on " + last.date +
         ".";
}

bool Named(const Employee& who) { return !TrimRight(who.EmpName).empty(); }

struct Report {
  SlotHours hours;                 // as the settings file held them
  std::string header;
  std::string last_cleared;        // as it stood before this action
  std::vector<std::string> lines;  // 11 of 79 characters
};

// Three entries to a line, the named slots in slot order; lines after the
// last employee are blank.
std::vector<std::string> ReportLines(const Roster& roster, const SlotHours& hours) {
  std::vector<std::string> lines;
  int slot = 0;
  for (int n = 0; n < kReportLines; ++n) {
    std::string line = " ";
    while (++slot <= kEmployees) {
      const Employee& who = roster.Employees[slot];
      if (!Named(who)) continue;
      line += Pad(who.EmpName, 10) + " " + hours[slot] + "     ";
      if (line.size() > 55) break;
    }
    lines.push_back(Pad(line, kReportLineLength));
  }
  return lines;
}

// The report as it stands now, with the hours read afresh.
Status BuildReport(Console& console, const ClockConfig& config, Roster& roster,
                   const LastClearing& last, Report* report) {
  if (!last.status.ok()) return last.status;
  SlotHours hours;
  Status status = ReadClockedHours(console.platform.Files(), &hours);
  if (!status.ok()) return status;
  const Stamp now = TimeStamp(console.platform);
  report->header = Upper(config.EmployeeWord + "'s" + " clocked hours") + " as of " +
                   TrimLeft(now.time.substr(0, 5)) + " on " + now.date;
  report->last_cleared = LastClearedLine(last);
  report->lines = ReportLines(roster, hours);
  report->hours = hours;
  return Status::OK();
}

// What the settings file must still hold when the report is filed or the
// hours cleared: the hours the report shows, and nobody clocked in.
std::vector<std::pair<int, std::string>> ReportedRecords(const Report& report) {
  std::vector<std::pair<int, std::string>> records;
  for (int e = 1; e <= kEmployees; ++e) {
    records.emplace_back(EmpRecord(e, kEmpHours), report.hours[e]);
  }
  return records;
}

// The block "HOURS" keeps, line by line.
std::vector<std::string> FiledBlock(const Report& report) {
  const std::string rule(76, '-');
  std::vector<std::string> block = {rule, "", std::string(11, ' ') + kProduct,
                                    std::string(10, ' ') + report.header, "", "",
                                    " " + report.last_cleared, "", ""};
  block.insert(block.end(), report.lines.begin(), report.lines.end());
  block.insert(block.end(), {"", "", rule});
  return block;
}

// The report on paper, from the top of a page, ending with a form feed.
std::string PrintedReport(const Report& report) {
  const std::string end = "\r\n";
  std::string out = end + end + end + std::string(10, ' ') + kProduct + end + end + end;
  out += std::string(9, ' ') + report.header + end + end + end + end;
  out += report.last_cleared + end + end + end;
  for (const std::string& line : report.lines) out += TrimRight(line) + end;
  return out + "\f" + end;
}

// --- The screen

// A text of its own on the action row, written over whatever an earlier step
// left there.
void ActionRow(ScreenGrid& screen, int col, const std::string& text) {
  screen.BlankRows(kActionRow, kActionRow);
  screen.Locate(kActionRow, col);
  screen.Write(text.substr(0, static_cast<size_t>(80 - col)));
}

// A failure or refusal in plain words on the action row, the "bad" cue, and
// time to read it.
void ShowTrouble(Console& console, const std::string& text) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(15);
  ActionRow(screen, std::max(1, std::min(25, 80 - static_cast<int>(text.size()))), text);
  PlayCue(console, Cue::kBad);
  WaitForKey(console, 10, WaitMode::kClear);
}

void DrawHoursGrid(Console& console, Roster& roster) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(7);
  screen.BlankRows(kGridRow, kLastGridRow);
  SlotHours hours;
  Status status = ReadClockedHours(console.platform.Files(), &hours);
  screen.Locate(kGridRow, 2);
  if (!status.ok()) {
    screen.SetColor(15);
    screen.Write((status.message() + ".").substr(0, 78));
    return;
  }
  for (int e = 1; e <= kEmployees; ++e) {
    const Employee& who = roster.Employees[e];
    if (!Named(who)) continue;
    screen.SetColor(who.ClockedIn ? 31 : 7);
    screen.Write(Pad(who.EmpName, 10) + " ");
    screen.SetColor(7);
    screen.Write(hours[e]);
    PlaceNextGridEntry(screen);
  }
}

void DrawChoices(Console& console, const LastClearing& last) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(7);
  screen.BlankRows(kClearedRow, kClearedRow);
  screen.Locate(kClearedRow, 9);
  if (last.status.ok()) {
    screen.Write(LastClearedLine(last));
  } else {
    screen.SetColor(15);
    screen.Write((last.status.message() + ".").substr(0, 71));
    screen.SetColor(7);
  }
  // What an action wrote on these rows goes first.
  screen.BlankRows(kActionRow, 11);
  screen.Locate(8, 26);
  screen.Write(std::string(" - Clear all the") + " clocked hours" + " to zero (Files first).");
  screen.Locate(9, 26);
  screen.Write(std::string(" - File") + " this report" + ", adding it to the " + kHoursFile + " file.");
  screen.Locate(10, 26);
  screen.Write(std::string(" - Print out") + " this report" + ".");
  screen.Locate(11, 25);
  screen.Write("Hit any other key to leave here.");
  screen.SetColor(15);
  const char* const keys = "CFP";
  for (int i = 0; i < 3; ++i) {
    screen.Locate(8 + i, 25);
    screen.Write(std::string(1, keys[i]));
  }
}

// --- The actions

// True when the report is filed; a failure is shown, ending with `after`.
bool FileReport(Console& console, const Report& report, const std::string& after = "") {
  ScreenGrid& screen = console.screen();
  screen.SetColor(7);
  ActionRow(screen, 25, "Filing ...  ");
  console.platform.Present();
  Status status = Store(console.platform.Files())
                      .FileHoursReport(FiledBlock(report), ReportedRecords(report),
                                       SystemDate(console.platform.Now()));
  if (status.ok()) return true;
  ShowTrouble(console, "The report was not filed: " + status.message() + "." + after);
  return false;
}

bool AnyoneClockedIn(const Roster& roster) {
  for (int e = 1; e <= kEmployees; ++e) {
    if (roster.Employees[e].ClockedIn) return true;
  }
  return false;
}

void ClearHours(Console& console, const ClockConfig& config, Roster& roster, const Report& report,
                LastClearing* last) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(7);
  if (AnyoneClockedIn(roster)) {
    ActionRow(screen, 1,
              std::string("      The") + " clocked hours" + " cannot be cleared until everyone is " +
                  "clocked out!");
    PlayCue(console, Cue::kBad);
    WaitForKey(console, 10, WaitMode::kClear);
    return;
  }
  ActionRow(screen, 18, std::string("Clearing all") + " clocked hours" + ": Hit 'Y' to confirm.");
  WaitForKey(console, 15, WaitMode::kClear);
  if (console.PendingKey.upper() != 'Y') return;

  if (!FileReport(console, report, " Nothing was cleared.")) return;
  const Stamp cleared = TimeStamp(console.platform);
  std::vector<std::pair<int, std::string>> records;
  for (int e = 1; e <= kEmployees; ++e) records.emplace_back(EmpRecord(e, kEmpHours), " 0.00");
  records.emplace_back(kHoursClearedTimeRecord, cleared.time);
  records.emplace_back(kHoursClearedDateRecord, cleared.date);
  std::vector<std::pair<int, std::string>> expected = ReportedRecords(report);
  for (int e = 1; e <= kEmployees; ++e) expected.emplace_back(EmpRecord(e, kEmpInTime), "");
  Status status = Store(console.platform.Files())
                      .ReplaceSettings(records, SystemDate(console.platform.Now()), expected);
  if (!status.ok()) {
    ShowTrouble(console,
                "The report is filed, but the hours were not cleared: " + status.message() + ".");
    return;
  }
  *last = {Status::OK(), cleared.time, cleared.date};
  console.PendingKey = keys::kNone;
  // Cleared, but the folder's sync after the rename failed: a power cut may
  // bring the hours back, and that is said, not a plain success.
  if (const Status& stopped = console.platform.Files().ChangesStopped(); !stopped.ok()) {
    ShowTrouble(console,
                "Cleared, but the disc failed to store it safely: " + stopped.message() + ".");
  }
  if (config.JournalSwitch == Switch::kOn) {
    PrintBytes(console, std::string("Employees'") + " clocked hours" + " cleared at " +
                            TrimRight(cleared.time) + " on " + cleared.date + "\r\n");
  }
}

void PrintReport(Console& console, const ClockConfig& config, const Report& report) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(7);
  // The printer holds the running journal: the report wants a page of its own.
  if (config.JournalSwitch == Switch::kOn) {
    ActionRow(screen, 9, "Set the printer to the top of the page and hit 'G' to go.");
    WaitForKey(console, 120, WaitMode::kClear);
    if (console.PendingKey.upper() != 'G') return;
  }
  ActionRow(screen, 25, "Printing ...");
  console.platform.Present();
  PrintBytes(console, PrintedReport(report), PrintJob::kReport);
  // A good print clears the failure; one still standing is this print's.
  if (console.Printer.Failing) ShowTrouble(console, "The printer did not take the report.");
}

}  // namespace

void ClockedHoursReport(Console& console, const ClockConfig& config, Roster& roster) {
  FileSystem& files = console.platform.Files();
  DrawTitledFrame(console, {.title = Upper(config.MaintenanceTitle),
                            .function_title = Upper(config.EmployeeWord + "S' CLOCKED IN HOURS"),
                            .function_col = 26,
                            .left = 25,
                            .inner_width = 29,
                            .title_col = 29});
  LastClearing last = ReadLastClearing(files);
  for (;;) {
    DrawHoursGrid(console, roster);
    DrawChoices(console, last);
    WaitForKey(console, 60, WaitMode::kClear);
    const Key key = console.PendingKey.upper();
    if (key != 'C' && key != 'F' && key != 'P') return;

    ScreenGrid& screen = console.screen();
    screen.SetColor(7);
    screen.BlankRows(kActionRow, 11);
    screen.Locate(kActionRow, 25);
    screen.Write("Working ...");
    Report report;
    Status status = BuildReport(console, config, roster, last, &report);
    if (!status.ok()) {
      ShowTrouble(console, status.message() + ". Nothing was done.");
    } else if (key == 'F') {
      FileReport(console, report);
    } else if (key == 'C') {
      ClearHours(console, config, roster, report, &last);
    } else {
      PrintReport(console, config, report);
    }
    // A read that failed is tried again: the disc may answer now.
    if (!last.status.ok()) last = ReadLastClearing(files);
  }
}

}  // namespace zv
