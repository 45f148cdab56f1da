#include "clocking/work_order_list.h"

#include <string>

#include "clocking/work_order_prompt.h"
#include "console/console.h"
#include "console/sound_cues.h"
#include "files/record_reader.h"
#include "files/text.h"
#include "files/work_order_file.h"

namespace zv {

namespace {

constexpr int kPageSize = 15;
constexpr int kFirstListRow = 6;
constexpr int kLastListRow = 23;

// A hint stands on a row of its own from column 20.
void WriteHint(ScreenGrid& screen, int row, const std::string& hint) {
  screen.SetColor(7);
  screen.Locate(row, 1);
  screen.BlankTo(19);
  screen.Write(hint);
  screen.BlankTo(80);
}

}  // namespace

void ShowWorkOrderList(State& state) {
  ScreenGrid& screen = state.screen();
  screen.Locate(1, 2);
  screen.SetColor(23);
  screen.Write("Displaying");

  screen.Locate(4, 1);
  screen.SetColor(12);
  screen.Write(" " + state.JournalColumnHeader);
  screen.Locate(5, 1);
  screen.Write(" " + std::string(76, '-'));
  const bool open_only = state.ListMode == ListFilter::kOpenOnly;
  if (open_only) {
    screen.Locate(5, 25);
    screen.Write(Upper(" open " + state.ItemWord + "s "));
    screen.BlankRows(kFirstListRow, kLastListRow);
    screen.Locate(kFirstListRow, 1);
  }

  FileSystem& files = state.platform.Files();
  const int count = WorkOrderFile(files).CountWorkOrders();
  state.WorkOrderCount = count;
  int row = kFirstListRow;
  if (count > 0) {
    int top = state.ListPosition;
    switch (state.CommandCode) {
      case -3: top = count; break;
      case -4: top = 0; break;
      case -1: top = open_only ? count : top + kPageSize; break;
      case -2: top = state.ListNext; break;
      default: break;
    }
    // The last page is always a full one.
    if (top < kPageSize) top = kPageSize;
    if (top > count) top = count;
    state.ListPosition = top;

    if (top != count) WriteHint(screen, row++, "<Hit PAGE UP for more>");

    // In open-only mode the walk may pass over thousands of closed work
    // orders: a block of records a read keeps that to a few reads.
    BackwardRecordReader records(files, kWorkOrderFile, kWorkOrderRecordLength);
    int r = top;
    int shown = 0;
    bool read_all = true;
    do {
      std::string_view record;
      Status status = records.Get(r, &record);
      if (!status.ok()) {
        ReportFailure(state, "Could not read the " + state.ItemWord + " file", status);
        read_all = false;
        break;
      }
      --r;
      const std::string colour = Field(record, 35, 6);
      // Open is what the comment says; a colour can lag behind it (a record
      // shipped by the companion utility keeps its old one).
      if (!open_only || RecordIsOpen(record)) {
        screen.SetColor(static_cast<int>(ReadNumber(colour)));
        screen.Locate(row++, 1);
        screen.Write(ScreenLine(record));
        ++shown;
      }
      state.ListNext = r;
    } while (r > 0 && shown < kPageSize);

    if (read_all && r > 0) WriteHint(screen, row++, "<Hit PAGE DOWN for more>");
  }
  if (row <= kLastListRow) screen.BlankRows(row, kLastListRow);
}

void LookUpWorkOrder(State& state) {
  ScreenGrid& screen = state.screen();
  screen.Locate(3, 1);
  screen.BlankTo(79);
  screen.Locate(1, 1);
  screen.BlankTo(79);
  screen.Locate(1, 1);
  screen.Write("       Find which " + state.ItemWord + "? ");
  // The field offers the number searched for last.
  const LineEntry entry = InputLine(state, state.LastEntry[-3], Echo::kShow);

  if (entry.text) {
    state.LastEntry[-3] = *entry.text;
    PlayCue(state, Cue::kPip);
    screen.Locate(2, 52);
    screen.SetColor(31);
    screen.Write("Searching ...");
    screen.SetColor(2);
    WorkOrderFile file(state.platform.Files());
    if (file.CountWorkOrders() > 0) {
      FindResult found;
      Status status = file.FindWorkOrder(*entry.text, &found);
      if (!status.ok()) {
        ReportFailure(state, "Could not read the " + state.ItemWord + " file", status);
      } else if (found.found) {
        ShowWorkOrderHeader(state, found.position);
        PlayCue(state, Cue::kNew);
        PlayCue(state, Cue::kCancelled);
      } else {
        screen.Locate(2, 8);
        screen.SetColor(26);
        screen.Write(Upper(state.ItemWord) + " NOT FOUND.");
        screen.BlankTo(79);
        screen.SetColor(2);
        PlayCue(state, Cue::kBad);
        WaitForKey(state, 3, WaitMode::kKeep);
      }
    }
  }
  screen.Locate(1, 1);
  screen.BlankTo(79);
  screen.Locate(2, 1);
  screen.BlankTo(79);
}

}  // namespace zv
