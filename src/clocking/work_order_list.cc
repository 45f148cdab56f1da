#include "clocking/work_order_list.h"

#include <string>
#include <utility>
#include <vector>

#include "clocking/work_order_prompt.h"
#include "console/console.h"
#include "console/sound_cues.h"
#include "files/record_reader.h"
#include "files/text.h"
#include "files/work_order_file.h"

namespace zv {

namespace {

// Rows 6 to 23 are 18 lines, enough for 15 records and both hints.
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

namespace {

// What a page of the list shows: the records from the top down, and where
// the walk that found them stopped (the next record to look at; 0 when it
// reached the first).
struct ListPage {
  std::vector<std::pair<int, std::string>> rows;  // position, record
  int next = 0;
};

// Walks from record `r` toward the first, adding what the list shows to
// `page` until it holds a page. In open-only mode the walk may pass over
// thousands of closed work orders: a block of records a read keeps that to
// a few reads.
Status Walk(FileSystem& files, const char* orders, bool open_only, int r, ListPage* page) {
  BackwardRecordReader records(files, orders, kWorkOrderRecordLength);
  while (r > 0 && static_cast<int>(page->rows.size()) < kPageSize) {
    std::string_view record;
    Status status = records.Get(r, &record);
    if (!status.ok()) return status;
    // Open is what the comment says; a colour can lag behind it (a record
    // shipped by the companion utility keeps its old one).
    if (!open_only || RecordIsOpen(record)) page->rows.emplace_back(r, std::string(record));
    page->next = --r;
  }
  return Status::OK();
}

// The view of the file after `change`, from the view of the file before
// it: the open records the last walk saw, moved as the change moves them,
// and the changed one as it now stands. False when the view cannot be the
// file's before the change (another count of records), so that the list
// walks afresh.
bool ViewAfter(const OpenListView& before, const WorkOrderListChange& change, int count,
               OpenListView* after) {
  const int p = change.position;
  if (before.Count < 0 || count != before.Count + (change.inserted ? 1 : 0) || p < 1 ||
      p > count || change.record.size() != kWorkOrderRecordLength) {
    return false;
  }
  *after = OpenListView{count, before.Lo, before.Hi, {}};
  // An insertion moves every record from its place on one up.
  auto moved = [&](int position) { return change.inserted && position >= p ? position + 1 : position; };
  if (change.inserted) {
    if (p <= before.Lo) {
      ++after->Lo;
      ++after->Hi;
    } else if (p <= before.Hi + 1) {
      ++after->Hi;
    }
  }
  const bool seen = p > after->Lo && p <= after->Hi;
  bool placed = !seen || !RecordIsOpen(change.record);
  for (const auto& [position, record] : before.Open) {
    const int now = moved(position);
    if (!change.inserted && now == p) continue;  // as it stood before the change
    if (!placed && now < p) {
      after->Open.emplace_back(p, change.record);
      placed = true;
    }
    after->Open.emplace_back(now, record);
  }
  if (!placed) after->Open.emplace_back(p, change.record);
  return true;
}

// The first record of the page the paging command asks for (the list's
// top), and ListPosition set to it.
int ListTop(MainScreen& main_screen, int count, bool open_only) {
  int top = main_screen.ListPosition;
  switch (main_screen.CommandCode) {
    case -3: top = count; break;
    case -4: top = 0; break;
    case -1: top = open_only ? count : top + kPageSize; break;
    case -2: top = main_screen.ListNext; break;
    default: break;
  }
  // The last page is always a full one.
  if (top < kPageSize) top = kPageSize;
  if (top > count) top = count;
  main_screen.ListPosition = top;
  return top;
}

void ShowList(Console& console, const ClockConfig& config, MainScreen& main_screen,
              const WorkOrderListChange* change) {
  ScreenGrid& screen = console.screen();
  screen.Locate(1, 2);
  screen.SetColor(23);
  screen.Write("Displaying");

  screen.Locate(4, 1);
  screen.SetColor(12);
  screen.Write(" " + config.JournalColumnHeader);
  screen.Locate(5, 1);
  screen.Write(" " + std::string(76, '-'));
  const bool open_only = main_screen.ListMode == ListFilter::kOpenOnly;
  if (open_only) {
    screen.Locate(5, 25);
    screen.Write(Upper(" open " + config.ItemWord + "s "));
    screen.BlankRows(kFirstListRow, kLastListRow);
    screen.Locate(kFirstListRow, 1);
  }

  FileSystem& files = console.platform.Files();
  const char* orders = change ? change->orders : kWorkOrderFile;
  const int count = WorkOrderFile(files, orders).CountWorkOrders();
  main_screen.WorkOrderCount = count;
  // What is kept describes the file only up to the next change; the change
  // the dialogue made is the one it may be brought past.
  OpenListView view;
  const bool kept =
      open_only && change != nullptr && ViewAfter(main_screen.ListView, *change, count, &view);
  main_screen.ListView = OpenListView{};
  int row = kFirstListRow;
  if (count > 0) {
    const int top = ListTop(main_screen, count, open_only);
    if (top != count) WriteHint(screen, row++, "<Hit PAGE UP for more>");

    ListPage page;
    page.next = main_screen.ListNext;
    Status status;
    if (kept && top > view.Lo && top <= view.Hi) {
      // The open records the view knows, from the top down; where they do
      // not fill the page, the walk goes on below what the view saw.
      for (const auto& entry : view.Open) {
        if (entry.first > top) continue;
        page.rows.push_back(entry);
        page.next = entry.first - 1;
        if (static_cast<int>(page.rows.size()) == kPageSize) break;
      }
      if (static_cast<int>(page.rows.size()) < kPageSize) {
        page.next = view.Lo;
        status = Walk(files, orders, true, view.Lo, &page);
      }
    } else {
      status = Walk(files, orders, open_only, top, &page);
    }
    main_screen.ListNext = page.next;
    for (const auto& [position, record] : page.rows) {
      screen.SetColor(static_cast<int>(ReadNumber(Field(record, 35, 6))));
      screen.Locate(row++, 1);
      screen.Write(ScreenLine(record));
    }
    if (!status.ok()) {
      ReportFailure(console, "Could not read the " + config.ItemWord + " file", status);
    } else {
      if (page.next > 0) WriteHint(screen, row++, "<Hit PAGE DOWN for more>");
      if (open_only)
        main_screen.ListView = OpenListView{count, page.next, top, std::move(page.rows)};
    }
  }
  if (row <= kLastListRow) screen.BlankRows(row, kLastListRow);
}

}  // namespace

void ShowWorkOrderList(Console& console, const ClockConfig& config, MainScreen& main_screen) {
  ShowList(console, config, main_screen, nullptr);
}

void ShowWorkOrderListAfter(Console& console, const ClockConfig& config, MainScreen& main_screen,
                            const WorkOrderListChange& change) {
  ShowList(console, config, main_screen, &change);
}

void LookUpWorkOrder(Console& console, const ClockConfig& config, MainScreen& main_screen) {
  ScreenGrid& screen = console.screen();
  screen.Locate(3, 1);
  screen.BlankTo(79);
  screen.Locate(1, 1);
  screen.BlankTo(79);
  screen.Locate(1, 1);
  screen.Write("       Find which " + config.ItemWord + "? ");
  // The field offers the number searched for last.
  const LineEntry entry = InputLine(console, main_screen.LastEntry[-3], Echo::kShow);

  if (entry.text) {
    main_screen.LastEntry[-3] = *entry.text;
    PlayCue(console, Cue::kPip);
    screen.Locate(2, 52);
    screen.SetColor(31);
    screen.Write("Searching ...");
    screen.SetColor(2);
    WorkOrderFile file(console.platform.Files());
    if (file.CountWorkOrders() > 0) {
      FindResult found;
      Status status = file.FindWorkOrder(*entry.text, &found);
      if (!status.ok()) {
        ReportFailure(console, "Could not read the " + config.ItemWord + " file", status);
      } else if (found.found) {
        ShowWorkOrderHeader(console, config, found.position);
        PlayCue(console, Cue::kNew);
        PlayCue(console, Cue::kCancelled);
      } else {
        screen.Locate(2, 8);
        screen.SetColor(26);
        screen.Write(Upper(config.ItemWord) + " NOT FOUND.");
        screen.BlankTo(79);
        screen.SetColor(2);
        PlayCue(console, Cue::kBad);
        WaitForKey(console, 3, WaitMode::kKeep);
      }
    }
  }
  screen.Locate(1, 1);
  screen.BlankTo(79);
  screen.Locate(2, 1);
  screen.BlankTo(79);
}

}  // namespace zv
