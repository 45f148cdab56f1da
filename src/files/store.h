// Every change of the data files goes through here, with the history file as
// its log. A change first appends its history entries, synced, then does to
// the work-order and settings files what the entries say, mostly without a
// sync; the log mark (settings record 16: the history's length in bytes up
// to which all is done and on the disc) passes the entries only when
// Settle has synced what the change wrote. Only the last change can be
// unfinished or unsynced, since each change settles the one before it
// before it appends: Recover() finishes it from its entries, so that after
// a kill or a power cut at any moment every event is done completely, with
// one history entry, or not at all. Each step is written so that doing it
// again changes nothing: a close books its time on the holder's day only
// when the booking mark beside EmpDayTime says it has not been booked yet.
// The order of writes of each operation, and how that is proved, is in
// docs/reliability.md; which syncs each does, in docs/performance.md.
//
// The store holds nothing between calls; every call opens, works and closes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/work_order_file.h"
#include "platform/file_system.h"

namespace zv {

// What one history entry says was done.
struct Event {
  enum class Kind {
    kWorkOrder,       // the work-order record as it now stands
    kClockIn,         // EmpInTime and EmpInDate set
    kClockOut,        // EmpHours raised, EmpInTime blank
    kMissedClockOut,  // EmpHours marked "+", EmpInTime blank
    kDailyTime,       // the day's hours filed: every EmpDayTime reset
    kOther,           // nothing to do (an entry of an older kind)
  };
  Kind kind = Kind::kOther;
  std::string entry;  // 76 bytes, as the history holds it
  int employee = 0;   // slot 1 ... 33; 0: the slot whose EmpName the entry names

  // kWorkOrder: where the record stands, when the caller knows it (0: looked
  // up by its number). A new work order (insertion) is always looked up:
  // its place is found when the change is carried out.
  int position = 0;
  bool insertion = false;
  // kClockIn: EmpInTime and EmpInDate as the system clock gives them (from
  // an entry alone only "hh:mm" can be had).
  std::string in_time, in_date;
  // kDailyTime: the system date "mm-dd-yyyy" that becomes LastStartDate.
  std::string today;
};

// The kind and fields an entry stands for, as recovery reads it.
Event EventOfEntry(std::string_view entry);

// The events of each operation, with their history entries.
Event WorkOrderEvent(const WorkOrder& order, int position, bool insertion, int employee = 0);
Event ClockInEvent(int employee, std::string entry, std::string in_time, std::string in_date);
Event ClockOutEvent(int employee, std::string entry);
Event MissedClockOutEvent(int employee, std::string entry);
// The daily reset: `entries` (one daily time entry per employee who booked
// hours, maybe none) and the new LastStartDate.
std::vector<Event> DailyResetEvents(const std::vector<std::string>& entries,
                                    const std::string& today);

// A wiped-out work order's record: its number, then "CANCELLED" padded to
// 64 bytes (with the status colour " 2" in its place, or without), CR LF.
bool IsCancelledRecord(std::string_view record);

// Identifies one close for the booking mark: the number, the stamp the time
// was measured from and the total it gave.
std::string BookingMark(std::string_view number, std::string_view date, std::string_view time5,
                        std::string_view total);

class Store {
 public:
  explicit Store(FileSystem& files) : files_(files) {}

  // Appends the events' entries in one append and carries them out; the
  // mark stays before them until Settle. Settles an earlier change first. When carrying
  // them out fails, what was done is put back and the entries are taken off
  // the history again, so that a failure changes nothing. A clock event
  // that the stored clock status contradicts (a clock-in of one who is in)
  // is refused so.
  Status Commit(const std::vector<Event>& events);
  Status Commit(const Event& event) { return Commit(std::vector<Event>{event}); }

  // The first step of a change whose entry may still be amended (a close
  // before its comment is typed): as Commit. Until Amend, a kill leaves the
  // change as the entry says; nothing may Settle in between.
  Status Begin(const Event& event);
  // Replaces the entry that Begin appended (`begun`, still the last entry)
  // by `event`'s and carries that out. When it fails, the entry of Begin
  // stands, done.
  Status Amend(const Event& begun, const Event& event);

  // Makes the last change safe without its entries: carried out again from
  // them (which changes nothing when it was done), what it wrote synced,
  // and the mark moved past it. Nothing to do when the mark stands at the
  // history's end. The main screen settles after each command, once its
  // screen is on the terminal and before it waits for the next, and at the
  // exit; `today` as for Recover.
  Status Settle(const std::string& today);

  // Finishes what the entries past the mark say, syncs what they wrote and
  // moves the mark; a cut-off last append is taken off. `today` is the
  // system date, for an unfinished daily reset.
  // `finished`, when given, gets how many entries were carried out again.
  Status Recover(const std::string& today, int* finished = nullptr);

  // Ok when no change is unfinished (the mark stands at the history's end);
  // otherwise says so. Before the history is replaced as a whole.
  Status CheckSettled();
  // After the history was replaced as a whole (shortening): the mark is set
  // to its new length.
  Status MarkHistoryReplaced();

  // Removes the temporary files of whole-file replacements that a kill left
  // behind before their rename ("WORKORDE.new", "HISTORY.tmp", ...). The
  // files the system keeps on purpose ("WORKORDE.tmp", "HOURS.tmp") stay.
  Status RemoveLeftovers();

 private:
  struct Undo;
  // `live`: a change being made now, not one carried out again.
  Status Apply(const Event& event, Undo* undo, bool live);
  Status ApplyWorkOrder(const Event& event, Undo* undo);
  Status FindAnywhere(const std::string& number, FindResult* found);
  // A new work order whose place the caller found, and that place holds.
  bool InsertsWhereTheCallerSaid(const Event& event) const {
    return event.insertion && event.position > 0 && places_hold_;
  }
  Status ApplyEmployee(const Event& event, Undo* undo, bool live);
  Status ApplyDailyReset(const Event& event, Undo* undo);
  Status Carry(const std::vector<Event>& events);
  // The history length with no change unfinished; "" for `today` where no
  // system date is at hand (see Recover).
  Status Settled(int64_t* length, const std::string& today = "");
  Status ReadMark(int64_t* mark, bool* blank);
  Status WriteMark(int64_t length, bool sync);
  Status AppendEntries(const std::vector<Event>& events);

  FileSystem& files_;
  // During a change: no unfinished change was finished first, so the places
  // the caller found still hold.
  bool places_hold_ = true;
  // During a change: the new work-order file of its insertion is written,
  // waiting to be finished.
  bool prepared_ = false;
};

}  // namespace zv
