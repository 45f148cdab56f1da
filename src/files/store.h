// Every change of the data files goes through here, with the history file as
// its log. A change first appends its history entries, synced, then does to
// the work-order and settings files what the entries say, mostly without a
// sync; the log mark (settings record 16: how much of the history is done
// and on the disc, with a check of the last entry it covers, files/log_mark.h)
// passes the entries only when Settle has synced what the change wrote,
// and is itself written after that sync. Only the last change can be
// unfinished or unsynced, since each change settles the one before it
// before it appends: Recover() finishes it from its entries, so that after
// a kill or a power cut at any moment every event is done completely, with
// one history entry, or not at all. Each step is written so that doing it
// again changes nothing: a close books its time on the holder's day only
// when the booking mark beside EmpDayTime says it has not been booked yet.
// Recovery replays only what this writer can leave past a true mark (one
// change whose entries check); any other state of the mark and the history
// is replayed not at all, reported, and left as it stands.
// The order of writes of each operation, and how that is proved, is in
// docs/reliability.md; which syncs each does, in docs/performance.md; the
// states of the mark, in docs/architecture.md ("From a key to the disc").
//
// The store holds nothing between calls; every call opens, works and closes.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/history_file.h"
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
    kHoursCorrected,    // EmpHours set by hand (ZVb.exe hours)
    kDayTimeCorrected,  // EmpDayTime set by hand (ZVb.exe hours)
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
// Its kind alone, without a copy of the entry (for a reader of many).
Event::Kind KindOfEntry(std::string_view entry);

// The events of each operation, with their history entries.
Event WorkOrderEvent(const WorkOrder& order, int position, bool insertion, int employee = 0);
Event ClockInEvent(int employee, std::string entry, std::string in_time, std::string in_date);
Event ClockOutEvent(int employee, std::string entry);
Event MissedClockOutEvent(int employee, std::string entry);
// A value corrected by hand; `entry` from HoursCorrectionEntry.
Event HoursCorrectionEvent(int employee, HoursField field, std::string entry);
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

// The start-up's words for a history that recovery cannot take as its own
// (the status message of a kDamaged recovery), as the history shortening
// shows them.
inline constexpr const char* kDamagedHistory = "Error in HISTORY file, use the backup";
// Where recovery keeps the bytes of a cut-off last append that it takes off
// the history (appended, as they stood).
inline constexpr const char* kHistoryTorn = "HISTORY.torn";

// What a recovery did, for the start-up to show and journal.
struct Recovery {
  int finished = 0;       // entries carried out again
  int64_t torn_bytes = 0; // bytes of a cut-off append moved to HISTORY.torn
  std::string notice;     // something the owner should know, though nothing failed
  std::string detail;     // with a kDamaged status: what does not fit
};

class Store {
 public:
  explicit Store(FileSystem& files) : files_(files) {}

  // Appends the events' entries in one append and carries them out; the
  // mark stays before them until Settle. Settles an earlier change first. When carrying
  // them out fails, what was done is put back and the entries are taken off
  // the history again, so that a failure changes nothing. A clock event
  // that the stored clock status contradicts (a clock-in of one who is in)
  // is refused so.
  //
  // A failed write or sync of the disc (kIOError, kNotDurable) stops
  // changes until the program starts again (FileSystem::StopChanges):
  // every change, settle and recovery is then refused with kStopped. A
  // change that the disc failed under after its entries were synced is not
  // put back: it is reported done with kNotDurable (Status::done()), and
  // the next start carries it out from its entries.
  Status Commit(const std::vector<Event>& events);
  Status Commit(const Event& event) { return Commit(std::vector<Event>{event}); }
  // As Commit, but a new work order that needs a new work-order file (one
  // inside the file, not appended) is left there once its entry stands:
  // the new file complete as kWorkOrderNew, its sync and rename for the
  // next Settle, so that the change costs no more than its entry's sync
  // before the screen says it is done. `*pending` says so; until that
  // Settle the work orders as they stand are read from kWorkOrderNew
  // (WorkOrderFile's name), and nothing else may read or change the
  // work-order file. A kill or a power cut before the rename leaves a
  // change past the mark, which recovery carries out from its entry.
  Status Commit(const Event& event, bool* pending);

  // The first step of a change whose entry may still be amended (a close
  // before its comment is typed): as Commit. Until Amend, a kill leaves the
  // change as the entry says; nothing may Settle in between.
  Status Begin(const Event& event);
  // Replaces the entry that Begin appended (`begun`, still the last entry)
  // by `event`'s and carries that out. When it fails, the entry of Begin
  // stands, done.
  Status Amend(const Event& begun, const Event& event);

  // Makes the last change safe without its entries: carried out again from
  // them (which changes nothing when it was done; a new file that Commit
  // left with `pending` is synced and renamed), what it wrote synced,
  // and the mark moved past it. Nothing to do when the mark stands at the
  // history's end. The main screen settles after each command, once its
  // screen is on the terminal and before it waits for the next, and at the
  // exit; `today` as for Recover.
  Status Settle(const std::string& today);

  // Finishes what the entries past the mark say, syncs what they wrote and
  // then moves the mark; a cut-off last append is kept in HISTORY.torn and
  // taken off. Only the one change that this writer can leave past a true
  // mark is carried out; for every other state (the mark past the end, its
  // check not fitting, several changes past it, entries that do not check)
  // nothing is written and the status is kDamaged with kDamagedHistory.
  // `today` is the system date, for an unfinished daily reset.
  // `finished`, when given, gets how many entries were carried out again.
  Status Recover(const std::string& today, int* finished = nullptr);
  Status Recover(const std::string& today, Recovery* report);

  // Ok when no change is unfinished (the mark stands at the history's end);
  // otherwise says so. Before the history is replaced as a whole.
  Status CheckSettled();
  // After the history was replaced as a whole (shortening): the mark is set
  // to its new length.
  Status MarkHistoryReplaced();

  // --- The changes that no history entry describes (files/store_protocols.cc)
  //
  // Each is refused while changes are stopped, and unless the last change
  // is settled first: an entry past the mark would otherwise be carried out
  // again over what they wrote (a clock-out's total over hours cleared, a
  // close booked by a name that a slot no longer has). A write that fails,
  // or whose sync fails, stops changes (FileSystem::StopChanges). `today`
  // is the system date, for a settle that must finish a daily reset.

  // Settings records (names, the password, the last numbers, the macros,
  // the backup drive) in one synced write in place. A power cut inside it
  // can leave each record old or new; for records that must change
  // together, ReplaceSettings.
  Status WriteSettings(const std::vector<std::pair<int, std::string>>& records,
                       const std::string& today);
  // The same records put into a complete new settings file that replaces
  // the old one in one rename: all of them change or none (the clearing of
  // the clocked hours, ZVb.exe set). Refused, with nothing written, unless
  // the settled file holds `expected` (each padded to 10): what the caller
  // showed and decided on.
  Status ReplaceSettings(const std::vector<std::pair<int, std::string>>& records,
                         const std::string& today,
                         const std::vector<std::pair<int, std::string>>& expected = {});
  // Files a report block in front of the older ones in "HOURS", the old
  // reports kept in "HOURS.tmp" (files/history_file.h); refused unless the
  // settled settings file holds `expected`, the figures of the report.
  Status FileHoursReport(const std::vector<std::string>& block,
                         const std::vector<std::pair<int, std::string>>& expected,
                         const std::string& today);
  // The history shortening: the entries that go appended to "HISTORY.arc"
  // behind the archive mark (settings record 253), the history copied whole
  // to "HISTORY.bak", then replaced by its newest `keep` entries, then the
  // mark set to its new length and the archive mark blanked in one write.
  // A kill before the history is replaced leaves the archive mark, and the
  // next start cuts the archive back to it. A kill before the mark leaves the mark past the end;
  // FinishHistoryReplacement proves from "HISTORY.bak" that the shorter
  // history is this replacement's, and moves the mark.
  Status ReplaceHistory(int64_t keep, const std::string& today);
  // ORDSCAN's save: `from` (complete, on the disc) copied over the
  // work-order file, which must still hold `expected`, every byte.
  Status ReplaceWorkOrders(const std::string& from, const std::string& expected,
                           const std::string& today);
  // A missing data file made empty (the work-order file, the history, the
  // hours file at start-up).
  Status CreateIfMissing(const std::string& name);
  // A work-order file that is not whole records put aside as "WORKORDE.BAD".
  Status PutAsideDamagedWorkOrders();
  // The removal of work orders into the archive (zvb/archive.h, which
  // tells the order of writes): refused while changes are stopped or a
  // change is unsettled. `data` is the work-order file as read just before.
  Status ArchiveAndRemove(const std::string& data, const std::vector<int>& positions,
                          bool* unfinished);
  Status FinishRemoval();

  // The temporary file "<name>.zv-copy" that a copy onto the data file
  // `name` left when it was cut short.
  Status RemoveCopyLeftover(const std::string& name);
  // The start-up half of ReplaceHistory: Ok and nothing done unless the mark
  // stands past the history's end where a shortening left it.
  Status FinishHistoryReplacement();

  // Removes the temporary files of whole-file replacements that a kill left
  // behind before their rename ("WORKORDE.new", "HISTORY.tmp", ..., and the
  // "*.zv-copy" of a killed Copy of a data file). The files the system keeps
  // on purpose ("WORKORDE.tmp", "HOURS.tmp", "HISTORY.torn") stay.
  Status RemoveLeftovers();

 private:
  // The log mark at the history's length and the archive mark blank, in one
  // write.
  Status MarkHistoryReplacedAndArchived();
  struct Undo;
  // `live`: a change being made now, not one carried out again.
  Status Apply(const Event& event, Undo* undo, bool live);
  Status ApplyWorkOrder(const Event& event, Undo* undo);
  static Status RemoveWorkOrders(FileSystem& files, const std::string& cancelled, int position);
  Status FindAnywhere(const std::string& number, FindResult* found, std::string* data);
  // A new work order whose place the caller found, and that place holds.
  bool InsertsWhereTheCallerSaid(const Event& event) const {
    return event.insertion && event.position > 0 && places_hold_;
  }
  Status ApplyEmployee(const Event& event, Undo* undo, bool live);
  Status ApplyDailyReset(const Event& event, Undo* undo);
  Status ApplyCorrection(const Event& event, Undo* undo);
  Status Carry(const std::vector<Event>& events, bool* pending = nullptr);
  // The history length with no change unfinished; "" for `today` where no
  // system date is at hand (see Recover).
  Status Settled(int64_t* length, const std::string& today = "");
  // Recover's work, without the check that changes may be made.
  Status Finish(const std::string& today, Recovery& report);
  // `s`, after changes were stopped when it is a failure of the disc (a
  // failed write or sync of a data file: FileSystem::StopChanges).
  Status Guard(const Status& s);
  // Ok while changes may be made; else why not (kStopped).
  Status Refusal() const;
  // The mark of a history of `length` bytes ending in `last_entry`, synced.
  Status WriteMark(int64_t length, std::string_view last_entry);
  // Before the entries of a change done for a slot: the slot, tied to the
  // entry, so that the change carried out again is done for that slot.
  Status WriteChangeSlot(const std::vector<Event>& events, int64_t length);
  Status AppendEntries(const std::vector<Event>& events);
  // What every change beside the log checks first: changes not stopped, the
  // last change settled.
  Status ReadyBesideTheLog(const std::string& today);
  // ReadyBesideTheLog, then the settings file read into `data` and checked
  // to hold `expected`.
  Status SettledSettingsHolding(const std::string& today,
                                const std::vector<std::pair<int, std::string>>& expected,
                                std::string* data);
  Status DoneButStopping(const Status& replaced);
  // A failed write of a data file: changes stop, `s` is returned.
  Status Stopping(const Status& s);
  static Status ReadArchiveMark(FileSystem& files, bool* set, int64_t* length);
  static Status ClearArchiveMark(FileSystem& files);
  // Ok when the settings file `data` holds every record of `expected`.
  static Status StillHolds(const std::string& data,
                           const std::vector<std::pair<int, std::string>>& expected);
  // An amendment cut off inside its rewrite of the last entry is finished
  // from its redo record.
  Status FinishAmendment(const std::string& settings, int64_t mark, int64_t length);

  FileSystem& files_;
  // During a change: no unfinished change was finished first, so the places
  // the caller found still hold.
  bool places_hold_ = true;
  // During a change: the new work-order file of its insertion is written,
  // waiting to be finished.
  bool prepared_ = false;
  // During a change: its prepared new file is left for the settle.
  bool leave_prepared_ = false;
};

}  // namespace zv
