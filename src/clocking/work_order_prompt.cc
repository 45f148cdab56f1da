// The work-order dialogue, and the order in which it changes the files.
//
// Every change goes through the store (files/store.h), which files the
// history entry first and only then writes what it says, so a kill at any
// moment leaves the change done once or not at all:
//
// - A new work order is one step: its entry (the record, coloured), then the
//   record inserted in its place.
// - A close books time in two files, and its comment comes up to 60 seconds
//   later. So the close is begun as the time-out would end it: the entry
//   holds the record closed with its new total and "FORGOT COMMENT!!!"
//   (or, for a closed work order taken up, its old comment), then the day's
//   hours and the booking mark beside them are written in one write, then
//   the record. The comment entry amends that same entry in place and
//   rewrites the record; a reopen does the same with the reopen marker. A
//   kill during the comment entry leaves a closed work order whose time is
//   booked once, in the work order and in the employee's day.
// - Nothing is shown as done ("NEW WORK ORDER", the header line of the
//   change) before the store has it on the disc; a failure is shown in
//   plain words and changes nothing.
#include "clocking/work_order_prompt.h"

#include <string>

#include "clocking/clock_in_out.h"
#include "clocking/comment_entry.h"
#include "clocking/journal.h"
#include "clocking/work_order_list.h"
#include "console/console.h"
#include "console/sound_cues.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "files/work_order_file.h"
#include "platform/keys.h"

namespace zv {

namespace {

void BlankRow(ScreenGrid& screen, int row) {
  screen.Locate(row, 1);
  screen.BlankTo(79);
}

// The screen after a refusal: the message stands until a key or 15 seconds;
// that key stays in PendingKey for the main loop.
void Refuse(Console& console) {
  PlayCue(console, Cue::kBad);
  WaitForKey(console, 15, WaitMode::kClear);
  BlankRow(console.screen(), 1);
  BlankRow(console.screen(), 2);
}

// What the dialogue has done to the work order, for its last screen.
enum class Outcome {
  kShown,     // nothing more than the header line to show
  kNew,       // a new work order stands; its header line is shown, read back
  kComment,   // the comment entry ran and wrote its result
  kFailed,    // a write failed; its message stands on row 3
};

// A new work order, inserted where the sorted file wants it; `*stored` gets
// the record as the file holds it. One inside the file is shown as soon as
// its entry stands, read from the new file whose rename waits for the
// settle after the screen (`*orders`).
Outcome OpenNew(Console& console, const ClockConfig& config, Roster& roster,
                MainScreen& main_screen, int employee, int position, const std::string& number,
                WorkOrder* stored, const char** orders) {
  ScreenGrid& screen = console.screen();
  WorkOrder order;
  Stamp stamp = TimeStamp(console.platform);
  order.woNumber = Pad(number, 10);
  order.woEmployee = roster.Employees[employee].EmpName;
  order.woDate = Pad(stamp.date, 10);
  order.woTime = Pad(stamp.time, 5);
  order.woTotal = Pad(" 0.00", 10);
  order.woComment = Pad(kOpenMarker, 23);
  order.woEol = "\r\n";
  ClassifyWorkOrder(order);
  if (!CommitEvent(console, WorkOrderEvent(order, position, true, employee),
                   "Could not save the new " + config.ItemWord, orders)) {
    return Outcome::kFailed;
  }
  // Announced only once it is on the disc.
  screen.Locate(2, 2);
  screen.SetColor(10);
  screen.Write("NEW " + Upper(config.ItemWord));
  screen.BlankTo(79);
  screen.SetColor(2);
  PlayCue(console, Cue::kNew);

  JournalWorkOrder(console, config, main_screen, order, *orders);
  const bool shown = ShowWorkOrderHeader(console, config, position, stored, *orders);
  screen.Locate(2, 51);
  screen.BlankTo(79);
  return shown ? Outcome::kNew : Outcome::kShown;
}

// The holder closes an open work order or takes up a closed one. Before the
// comment entry starts, the store has the record as a time-out would leave
// it: closed with its time booked (and "FORGOT COMMENT!!!"), or stamped with
// its old comment. The comment entry then amends that change.
Outcome HolderTakesUp(Console& console, const ClockConfig& config, MainScreen& main_screen,
                      int employee, int position, WorkOrder order, double* comment_began) {
  ScreenGrid& screen = console.screen();
  screen.Locate(2, 52);
  screen.SetColor(18);
  screen.Write("ANY COMMENTS ?  ");
  screen.SetColor(2);

  const std::string old_total = order.woTotal;
  const std::string new_total = AddElapsedHours(console.platform, order.woTime, old_total);
  std::string starting_comment;
  if (order.IsOpen()) {
    screen.Locate(2, 2);
    screen.SetColor(10);
    screen.Write("CLOSING " + Upper(config.ItemWord));
    screen.Locate(3, 42);
    screen.Write(new_total + "  ");
    order.woTotal = Pad(new_total, 10);
    PlayCue(console, order.woComment.compare(0, kOpenMarker.size(), kOpenMarker) == 0
                         ? Cue::kCloseNew
                         : Cue::kReclose);
  } else {
    PlayCue(console, Cue::kNewComment);
    Stamp stamp = TimeStamp(console.platform);
    order.woDate = Pad(stamp.date, 10);
    order.woTime = Pad(stamp.time, 5);
    starting_comment = TrimRight(Field(order.woComment, 0, 23));
  }
  order.woComment = Pad(CommentAtTimeOut(starting_comment), 23);
  order.woEol = "\r\n";
  ClassifyWorkOrder(order);

  const Event begun = WorkOrderEvent(order, position, false, employee);
  Status status = Store(console.platform.Files()).Begin(begun);
  if (!status.done()) {
    ReportFailure(console, "Could not save the " + config.ItemWord, status);
    return Outcome::kFailed;
  }
  *comment_began = EpochNow(console);
  return EditComment(console, config, main_screen, begun, starting_comment) ? Outcome::kComment
                                                                            : Outcome::kFailed;
}

// Someone else's work order: an open one stays theirs; a closed one the
// employee may take over, and then takes it up as its holder.
Outcome OtherHoldersWorkOrder(Console& console, const ClockConfig& config, Roster& roster,
                              MainScreen& main_screen, int employee, int position, WorkOrder order,
                              double* comment_began) {
  ScreenGrid& screen = console.screen();
  const std::string& name = roster.Employees[employee].EmpName;
  PlayCue(console, Cue::kWrongWo);
  screen.Locate(2, 1);
  screen.SetColor(30);
  screen.Write(" THIS " + Upper(config.ItemWord) + " IS BY " + Upper(TrimRight(order.woEmployee)));
  if (order.IsOpen()) {
    screen.Write(", and is now open!");
    WaitForKey(console, 15, WaitMode::kClear);
    return Outcome::kShown;
  }
  screen.Write("!  Change it to " + TrimRight(name) + " (Yes or No)?");
  WaitForKey(console, 15, WaitMode::kClear);
  BlankRow(screen, 2);
  if (console.PendingKey.upper() != 'Y') return Outcome::kShown;
  order.woEmployee = name;
  screen.Locate(3, 12);
  screen.SetColor(10);
  screen.Write(name);
  return HolderTakesUp(console, config, main_screen, employee, position, order, comment_began);
}

}  // namespace

bool ShowWorkOrderHeader(Console& console, const ClockConfig& config, int position,
                         WorkOrder* shown, const char* orders) {
  ScreenGrid& screen = console.screen();
  WorkOrder order;
  Status status = WorkOrderFile(console.platform.Files(), orders).Read(position, &order);
  BlankRow(screen, 2);
  if (!status.ok()) {
    ReportFailure(console, "Could not read the " + config.ItemWord + " file", status);
    return false;
  }
  screen.Locate(3, 1);
  screen.SetColor(10);
  screen.Write(ScreenLine(order.Record()));
  screen.SetColor(2);
  console.MessageClearTime = SecondsSinceMidnight(console) + 30;
  if (shown) *shown = order;
  return true;
}

void WorkOrderPrompt(Console& console, const ClockConfig& config, Roster& roster,
                     MainScreen& main_screen, int employee) {
  ScreenGrid& screen = console.screen();
  Employee& who = roster.Employees[employee];
  for (int row = 1; row <= 3; ++row) BlankRow(screen, row);

  if (main_screen.WorkOrderCount > kWorkOrderLimit) {
    screen.Locate(1, 2);
    screen.Write("Sorry, but there are too many " + config.ItemWord + "s already!");
    screen.NewLine();
    screen.Write(" Please go to Maintenance and shorten the " + config.ItemWord + " file.");
    Refuse(console);
    return;
  }
  if (TrimLeft(who.EmpName).empty()) {
    screen.SetColor(15);
    screen.Locate(1, 2);
    screen.Write("That employee's name is blank!!");
    Refuse(console);
    return;
  }
  if (!who.ClockedIn) {
    PlayCue(console, Cue::kBad);
    screen.Locate(2, 1);
    screen.SetColor(31);
    screen.Write("You are not clocked in!!");
  }

  screen.Locate(1, 1);
  screen.SetColor(7);
  screen.Write(" " + who.EmpName + "  Which " + config.ItemWord + "? ");
  // The field offers this employee's last number.
  const LineEntry entry = InputLine(console, main_screen.LastEntry[employee], Echo::kShow);
  if (!entry.text) {
    if (console.PendingKey == keys::kHome) {
      BlankRow(screen, 2);
      ClockInOut(console, config, roster, main_screen, employee);
    }
    return;
  }

  screen.Locate(2, 52);
  screen.SetColor(18);
  screen.Write("Searching ...");
  screen.SetColor(2);
  PlayCue(console, Cue::kPip);
  main_screen.LastEntry[employee] = *entry.text;
  FindResult found;
  Status status = WorkOrderFile(console.platform.Files()).FindWorkOrder(*entry.text, &found);

  Outcome outcome = Outcome::kShown;
  double comment_began = 0;
  const int position = found.position;
  WorkOrder stored;
  const char* orders = kWorkOrderFile;
  if (!status.ok()) {
    ReportFailure(console, "Could not read the " + config.ItemWord + " file", status);
    outcome = Outcome::kFailed;
  } else if (!found.found) {
    outcome = OpenNew(console, config, roster, main_screen, employee, position, *entry.text,
                      &stored, &orders);
  } else {
    BlankRow(screen, 2);
    WorkOrder order;
    if (!ShowWorkOrderHeader(console, config, position, &order)) {
      outcome = Outcome::kFailed;
    } else if (order.woEmployee != who.EmpName) {
      outcome = OtherHoldersWorkOrder(console, config, roster, main_screen, employee, position,
                                      order, &comment_began);
    } else {
      outcome =
          HolderTakesUp(console, config, main_screen, employee, position, order, &comment_began);
    }
  }

  BlankRow(screen, 1);
  BlankRow(screen, 2);
  // After a full minute of comment entry the header line is shown afresh.
  // The record a change left is read back once, for the header line or the
  // list.
  bool read_back = outcome == Outcome::kNew;
  if (outcome == Outcome::kShown ||
      (outcome == Outcome::kComment && EpochNow(console) - comment_began >= 60)) {
    read_back =
        ShowWorkOrderHeader(console, config, position, &stored) && outcome == Outcome::kComment;
  } else if (outcome == Outcome::kComment) {
    read_back = WorkOrderFile(console.platform.Files()).Read(position, &stored).ok();
  }
  EmptyKeyboard(console);
  console.PendingKey = keys::kNone;
  // The list after a change: from what its last drawing found and the
  // change, where that drawing saw the file just before it.
  if (read_back) {
    ShowWorkOrderListAfter(console, config, main_screen,
                           {position, outcome == Outcome::kNew, stored.Record(), orders});
  } else {
    ShowWorkOrderList(console, config, main_screen);
  }
  console.MessageClearTime = SecondsSinceMidnight(console) + 30;
  BlankRow(screen, 1);
  BlankRow(screen, 2);
}

}  // namespace zv
