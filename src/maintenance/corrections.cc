#include "maintenance/corrections.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "clocking/journal.h"
#include "console/console.h"
#include "console/sound_cues.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "files/work_order_file.h"

namespace zv {

namespace {

constexpr size_t kRecord = kWorkOrderRecordLength;
// The six characters of woTotal after its leading blank.
constexpr size_t kTotalDigitsOffset = 42;
constexpr size_t kTotalDigitsWidth = 6;


int RecordCount(const std::string& data) { return static_cast<int>(data.size() / kRecord); }

std::string_view NumberAt(const std::string& data, int r) {
  return std::string_view(data).substr(static_cast<size_t>(r - 1) * kRecord, 10);
}

// A failure in plain words at the dialogue's own place (row 3, the message
// line of the main screen, is the frame here), with the "bad" cue.
void ShowFailure(Console& console, int row, int col, const std::string& text) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(28);
  screen.Locate(row, col);
  screen.Write(text.substr(0, static_cast<size_t>(ScreenGrid::kCols - col)));
  screen.BlankTo(80);
  PlayCue(console, Cue::kBad);
}

// The work-order file as it stands (a missing file is an empty one), read
// under "Searching ..." in `color` at `row`, `col`. A read that fails is
// told on `failure_row`: false.
bool SearchWorkOrders(Console& console, const ClockConfig& config, int color, int row, int col,
                      int failure_row, std::string* data) {
  ScreenGrid& screen = console.screen();
  screen.SetColor(color);
  screen.Locate(row, col);
  screen.Write("Searching ...");
  console.platform.Present();
  data->clear();
  FileSystem& files = console.platform.Files();
  if (!files.Exists(kWorkOrderFile)) return true;
  const Status status = files.ReadAll(kWorkOrderFile, data);
  if (status.ok()) return true;
  ShowFailure(console, failure_row, 15,
              "The " + config.ItemWord + " file could not be read: " + status.message() + ".");
  return false;
}

}  // namespace

std::string CorrectedTotalText(float typed) {
  std::string text = NumberDigits(RoundHundredths(typed));
  if (typed == std::floor(typed)) text += ".00";
  if (text[0] == '.') text.insert(0, "0");
  if (text.size() == 3) text += "0";
  return text;
}

bool ChangeTotalTime(Console& console, const ClockConfig& config, MainScreen& main_screen) {
  ScreenGrid& screen = console.screen();
  DrawTitledFrame(console, {.title = config.MaintenanceTitle,
                            .function_title = "CHANGE A TOTAL TIME",
                            .function_col = 30});
  screen.SetColor(7);
  screen.Locate(7, 15);
  screen.Write("Change the Total Time for which " + config.ItemWord + "? ");
  const LineEntry entry = InputLine(console, main_screen.LastEntry[0], Echo::kShow);
  if (!entry.text) {
    screen.Locate(9, 34);
    screen.Write("BAD NUMBER!");
    return true;
  }

  std::string data;
  if (!SearchWorkOrders(console, config, 7, 10, 27, 11, &data)) return true;
  // The first record that holds the number, from the top.
  const int count = RecordCount(data);
  int r = 1;
  while (r <= count && NumberAt(data, r) != *entry.text) ++r;
  if (r > count) {
    PlayCue(console, Cue::kBad);
    screen.SetColor(28);
    screen.Locate(11, 27);
    screen.Write("Not found!");
    screen.BlankTo(80);
    return true;
  }
  std::string record = data.substr(static_cast<size_t>(r - 1) * kRecord, kRecord);

  screen.SetColor(7);
  screen.BlankRows(10, 10);
  screen.Locate(11, 15);
  screen.Write("Total Time is now ");
  screen.SetColor(15);
  screen.Write(TrimRight(Field(record, kTotalDigitsOffset, kTotalDigitsWidth)));
  screen.SetColor(7);
  screen.Write(" hours.  What should it be? ");
  const int answer_col = screen.Col();
  screen.SetColor(15);
  const std::optional<std::string> typed = ReadPlainLine(console, kOwnerIdleSeconds);
  if (!typed) return false;  // left alone: nothing changed
  const std::string& answer = *typed;

  // A text without a digit is a typo, not a total of 0.
  const float t = ReadNumber(answer);
  if (answer.find_first_of("0123456789") == std::string::npos || t < 0 || t >= 1000) {
    screen.SetColor(28);
    screen.Locate(13, 15);
    screen.Write("Bad time, nothing done.");
    return true;
  }
  const std::string text = CorrectedTotalText(t);
  screen.Locate(11, answer_col);
  screen.Write(text);
  screen.BlankTo(80);

  SetField(record, kTotalDigitsOffset, kTotalDigitsWidth, text);
  WorkOrder order = WorkOrder::FromRecord(record);
  ClassifyWorkOrder(order);
  const Status status = Store(console.platform.Files()).Commit(WorkOrderEvent(order, r, false));
  if (!status.done()) {
    ShowFailure(console, 13, 15, "Nothing changed: " + status.message() + ".");
    return true;
  }
  JournalWorkOrder(console, config, main_screen, order);
  screen.SetColor(7);
  screen.Locate(13, 37);
  screen.Write("Done!");
  return true;
}

void WipeOutWorkOrder(Console& console, const ClockConfig& config, MainScreen& main_screen) {
  ScreenGrid& screen = console.screen();
  DrawTitledFrame(console, {.title = config.MaintenanceTitle,
                            .function_title = Upper("Wipe out a " + config.ItemWord),
                            .function_col = 29});
  screen.SetColor(7);
  screen.Locate(10, 20);
  screen.Write("Wipe out which " + config.ItemWord + "? ");
  const LineEntry entry = InputLine(console, main_screen.LastEntry[0], Echo::kShow);
  if (!entry.text) return;

  std::string data;
  if (!SearchWorkOrders(console, config, 23, 12, 25, 12, &data)) {
    WaitForKey(console, 5, WaitMode::kClear);
    return;
  }
  const int n = RecordCount(data);
  if (n == 0) return;
  console.PendingKey = keys::kNone;

  // From the end, where the newest numbers are.
  int r = n;
  while (r >= 1 && NumberAt(data, r) != *entry.text) --r;
  if (r < 1) {
    screen.SetColor(31);
    screen.Locate(12, 25);
    screen.Write(Upper(config.ItemWord) + " NOT FOUND.");
    screen.BlankTo(80);
    PlayCue(console, Cue::kBad);
    WaitForKey(console, 5, WaitMode::kClear);
    return;
  }
  int saved = 0;
  for (int i = 1; i <= n; ++i) {
    if (NumberAt(data, i) != *entry.text) ++saved;
  }

  // The cancelled record is the change: the store files it, keeps the file
  // as it was in "WORKORDE.tmp" and puts the complete new file, without any
  // record of the number, in its place in one step.
  WorkOrder cancelled = WorkOrder::FromRecord(std::string(NumberAt(data, r)) +
                                              Pad("CANCELLED", 64) + "\r\n");
  ClassifyWorkOrder(cancelled);
  screen.Locate(12, 25);
  screen.Write("Removing ...");
  screen.BlankTo(80);
  console.platform.Present();
  // Done (the work order gone, its CANCELLED entry filed) even when a sync
  // after it failed: that stops changes, and is no "nothing wiped out".
  const Status status = Store(console.platform.Files()).Commit(WorkOrderEvent(cancelled, r, false));
  if (!status.done()) {
    ShowFailure(console, 12, 25, "Nothing wiped out: " + status.message() + ".");
    WaitForKey(console, 5, WaitMode::kClear);
    return;
  }
  // The progress line as the copy ends it: every other record saved.
  screen.SetColor(7);
  screen.Locate(12, 25);
  screen.Write("Saved" + ConsoleNumber(saved) + config.ItemWord + "s  (" +
               ConsoleNumber(std::nearbyint(saved * 100.0 / n)) + "%)");
  console.platform.Present();
  JournalWorkOrder(console, config, main_screen, cancelled);

  screen.SetColor(15);
  screen.Locate(12, 25);
  screen.Write(config.ItemWord + " CANCELLED.");
  screen.BlankTo(80);
  PlayCue(console, Cue::kCancelled);
  WaitForKey(console, 3, WaitMode::kKeep);
}

}  // namespace zv
