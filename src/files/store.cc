#include "files/store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "files/history_file.h"
#include "files/log_mark.h"
#include "files/settings_file.h"
#include "files/text.h"

namespace zv {

namespace {

constexpr size_t kEntry = kHistoryEntryLength;
constexpr int kEmployeeSlots = 33;
constexpr const char* kCancelled = "CANCELLED";

std::string_view Slice(std::string_view text, size_t offset, size_t width) {
  return offset >= text.size() ? std::string_view() : text.substr(offset, width);
}

// " 8:00" or "08:00" as the system writes a time: "08:00:00".
std::string SystemTimeOf(std::string_view time5) {
  std::string text = Pad(time5, 5) + ":00";
  if (text[0] == ' ') text[0] = '0';
  return text;
}

// " 1-05-2027" as the system writes a date: "01-05-2027".
std::string SystemDateOf(std::string_view date) {
  std::string text = Pad(date, 10);
  if (text[0] == ' ') text[0] = '0';
  return text;
}

std::string RecordOf(const std::string& settings, int employee, EmployeeField field) {
  return SettingsRecordOf(settings, EmpRecord(employee, field));
}

// The slot whose EmpName is `name`; of several, the first that `prefer`
// picks, else the first. 0 when none has it.
template <typename Prefer>
int SlotNamed(const std::string& settings, std::string_view name, Prefer prefer) {
  const std::string wanted = Pad(name, kSettingsRecordLength);
  int first = 0;
  for (int e = 1; e <= kEmployeeSlots; ++e) {
    if (RecordOf(settings, e, kEmpName) != wanted) continue;
    if (prefer(e)) return e;
    if (first == 0) first = e;
  }
  return first;
}

}  // namespace

// What a change did, so that it can be put back when a later step fails.
struct Store::Undo {
  std::string settings;  // the whole settings file before the first write
  std::vector<std::pair<int, std::string>> work_orders;  // position, record before

  Status PutBack(FileSystem& files) {
    WorkOrderFile file(files);
    for (auto it = work_orders.rbegin(); it != work_orders.rend(); ++it) {
      Status s = file.Write(it->first, WorkOrder::FromRecord(it->second));
      if (!s.ok()) return s;
    }
    if (!settings.empty()) return files.WriteAt(kSettingsFile, 0, settings);
    return Status::OK();
  }
};

bool IsCancelledRecord(std::string_view record) {
  if (record.size() != kWorkOrderRecordLength || Slice(record, 74, 2) != "\r\n") return false;
  // The status colour that every written record gets from its comment
  // stands inside the cancelled bytes: " 2", or blank in a record that
  // never got one.
  std::string body(Slice(record, 10, 64));
  const std::string colour = body.substr(25, 6);
  if (colour == Pad(" 2", 6)) body.replace(25, 6, 6, ' ');
  return body == Pad(kCancelled, 64);
}

std::string BookingMark(std::string_view number, std::string_view date, std::string_view time5,
                        std::string_view total) {
  // FNV-1a over the fields, padded as they are stored.
  const std::string key = Pad(number, 10) + Pad(date, 10) + Pad(time5, 5) + Pad(total, 10);
  uint32_t hash = 2166136261u;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 16777619u;
  }
  char text[16];
  std::snprintf(text, sizeof text, "B%08X", static_cast<unsigned>(hash));
  return Pad(text, kSettingsRecordLength);
}

Event::Kind KindOfEntry(std::string_view entry) {
  if (entry.size() != kEntry || Slice(entry, 74, 2) != "\r\n") return Event::Kind::kOther;
  const std::string_view second = Slice(entry, 10, 10);
  const std::string_view text = Slice(entry, 51, 23);
  if (entry[10] == '\x0f' && IsBlank(Slice(entry, 11, 9)) && text == kDailyTimeText) {
    return Event::Kind::kDailyTime;
  }
  if (second == kNoticeWord && text == kMissedText) return Event::Kind::kMissedClockOut;
  if (second == kCorrectedWord && IsBlank(Slice(entry, 35, 6)) &&
      (text.starts_with(kHoursWereText) || text.starts_with(kDayTimeWasText))) {
    return text.starts_with(kHoursWereText) ? Event::Kind::kHoursCorrected
                                            : Event::Kind::kDayTimeCorrected;
  }
  if (IsBlank(second) && IsBlank(Slice(entry, 35, 6))) {
    if (text.starts_with(kClockingInText)) return Event::Kind::kClockIn;
    if (text.starts_with(kClockingOutText)) return Event::Kind::kClockOut;
    return Event::Kind::kOther;
  }
  return IsBlank(second) ? Event::Kind::kOther : Event::Kind::kWorkOrder;
}

Event EventOfEntry(std::string_view entry) {
  Event event;
  event.entry = std::string(entry);
  event.kind = KindOfEntry(entry);
  if (event.kind == Event::Kind::kClockIn) {
    event.in_time = SystemTimeOf(Slice(entry, 30, 5));
    event.in_date = SystemDateOf(Slice(entry, 20, 10));
  }
  return event;
}

Event WorkOrderEvent(const WorkOrder& order, int position, bool insertion, int employee) {
  Event event;
  event.kind = Event::Kind::kWorkOrder;
  event.entry = order.Record();
  event.position = position;
  event.insertion = insertion;
  event.employee = employee;
  return event;
}

namespace {

Event EmployeeEvent(Event::Kind kind, int employee, std::string entry) {
  Event event;
  event.kind = kind;
  event.employee = employee;
  event.entry = std::move(entry);
  return event;
}

}  // namespace

Event ClockInEvent(int employee, std::string entry, std::string in_time, std::string in_date) {
  Event event = EmployeeEvent(Event::Kind::kClockIn, employee, std::move(entry));
  event.in_time = std::move(in_time);
  event.in_date = std::move(in_date);
  return event;
}

Event ClockOutEvent(int employee, std::string entry) {
  return EmployeeEvent(Event::Kind::kClockOut, employee, std::move(entry));
}

Event MissedClockOutEvent(int employee, std::string entry) {
  return EmployeeEvent(Event::Kind::kMissedClockOut, employee, std::move(entry));
}

Event HoursCorrectionEvent(int employee, HoursField field, std::string entry) {
  return EmployeeEvent(field == HoursField::kClockedHours ? Event::Kind::kHoursCorrected
                                                          : Event::Kind::kDayTimeCorrected,
                       employee, std::move(entry));
}

std::vector<Event> DailyResetEvents(const std::vector<std::string>& entries,
                                    const std::string& today) {
  std::vector<Event> events;
  for (const std::string& entry : entries) {
    Event event;
    event.kind = Event::Kind::kDailyTime;
    event.entry = entry;
    event.today = today;
    events.push_back(std::move(event));
  }
  // Nobody booked anything: the reset still happens, with nothing to file.
  if (events.empty()) {
    Event event;
    event.kind = Event::Kind::kDailyTime;
    event.today = today;
    events.push_back(std::move(event));
  }
  return events;
}

// --- Carrying events out

Status Store::Apply(const Event& event, Undo* undo, bool live) {
  switch (event.kind) {
    case Event::Kind::kWorkOrder:
      return ApplyWorkOrder(event, undo);
    case Event::Kind::kClockIn:
    case Event::Kind::kClockOut:
    case Event::Kind::kMissedClockOut:
      return ApplyEmployee(event, undo, live);
    case Event::Kind::kHoursCorrected:
    case Event::Kind::kDayTimeCorrected:
      return ApplyCorrection(event, undo);
    case Event::Kind::kDailyTime:
      return ApplyDailyReset(event, undo);
    case Event::Kind::kOther:
      break;
  }
  return Status::OK();
}

// Every record of the cancelled record's number taken out. "WORKORDE.tmp"
// keeps the file as the wipe-out left it just before the removal: with the
// record it found (`position`, else the last of the number) rewritten as
// cancelled.
Status Store::RemoveWorkOrders(FileSystem& files, const std::string& cancelled, int position) {
  if (!files.Exists(kWorkOrderFile)) return Status::OK();
  std::string data;
  Status s = files.ReadAll(kWorkOrderFile, &data);
  if (!s.ok()) return s;
  const std::string_view number = std::string_view(cancelled).substr(0, 10);
  std::string kept;
  size_t last = std::string::npos;  // the last record of the number
  const size_t whole = data.size() / kWorkOrderRecordLength * kWorkOrderRecordLength;
  for (size_t at = 0; at < whole; at += kWorkOrderRecordLength) {
    std::string_view record = std::string_view(data).substr(at, kWorkOrderRecordLength);
    if (record.substr(0, 10) == number) {
      last = at;
    } else {
      kept += record;
    }
  }
  // The dialogue found its record walking back from the end: the last one,
  // unless it named another that holds the number.
  size_t found = last;
  const size_t named = static_cast<size_t>(std::max(position, 1) - 1) * kWorkOrderRecordLength;
  if (position > 0 && named < whole && std::string_view(data).substr(named, 10) == number) {
    found = named;
  }
  if (kept.size() == whole) return Status::OK();
  kept += data.substr(whole);
  std::string copy = data;
  copy.replace(found, kWorkOrderRecordLength, cancelled);
  // A copy that may not survive a power cut is no copy to remove behind:
  // the removal is left to the next start, which carries the entry out
  // again (changes stop on kNotDurable), copy first.
  s = files.Replace(kWorkOrderTemp, copy, std::string(kWorkOrderTemp) + ".zv-copy");
  if (!s.ok()) return s;
  return files.Replace(kWorkOrderFile, kept, kWorkOrderNew);
}

// The last record that holds `number`, in a walk over the whole file, which
// `data` gets; not found leaves `found` as it was.
Status Store::FindAnywhere(const std::string& number, FindResult* found, std::string* data) {
  data->clear();
  // A missing file holds no work orders (the entry's is then the first).
  if (!files_.Exists(kWorkOrderFile)) return Status::OK();
  Status s = files_.ReadAll(kWorkOrderFile, data);
  if (!s.ok()) return s;
  for (int p = static_cast<int>(data->size() / kWorkOrderRecordLength); p >= 1; --p) {
    if (std::string_view(*data).substr((p - 1) * kWorkOrderRecordLength, 10) == number) {
      *found = FindResult{true, p};
      break;
    }
  }
  return Status::OK();
}

Status Store::ApplyWorkOrder(const Event& event, Undo* undo) {
  const WorkOrder after = WorkOrder::FromRecord(event.entry);
  if (IsCancelledRecord(event.entry)) return RemoveWorkOrders(files_, event.entry, event.position);

  WorkOrderFile file(files_);
  int position = 0;
  WorkOrder before;
  // The place of an insertion holds unless the store has just finished an
  // unfinished change (which may have put the same work order in); then it
  // is looked up again.
  if (InsertsWhereTheCallerSaid(event)) {
    if (prepared_ && leave_prepared_) return Status::OK();
    if (std::exchange(prepared_, false)) return file.FinishInsertion(Durability::kLater);
    return file.InsertWorkOrder(event.position, after, Durability::kLater);
  }
  if (!event.insertion && event.position > 0 && file.Read(event.position, &before).ok() &&
      before.woNumber == after.woNumber) {
    position = event.position;
  } else {
    FindResult found;
    Status s = file.FindWorkOrder(after.woNumber, &found);
    if (!s.ok()) return s;
    // Carried out again from its entry alone, a change may concern a record
    // outside its sorted place (a hand edit), which the sorted lookup misses
    // but the dialogue had in hand: look at every record before taking it
    // for a new one.
    std::string walked;
    const bool walk = !found.found && event.position == 0 && !event.insertion;
    if (walk) {
      s = FindAnywhere(after.woNumber, &found, &walked);
      if (!s.ok()) return s;
    }
    if (!found.found) {
      // A live change may have left its new file for the settle: written
      // already, it needs only its sync and rename.
      bool finished = false;
      s = file.FinishLeftInsertion(found.position, after, Durability::kLater, &finished,
                                   walk ? &walked : nullptr);
      if (!s.ok() || finished) return s;
      return file.InsertWorkOrder(found.position, after, Durability::kLater);
    }
    position = found.position;
    s = file.Read(position, &before);
    if (!s.ok()) return s;
  }
  if (before.Record() == event.entry) return Status::OK();

  // A close books the time since the work order was opened on the holder's
  // day; the booking mark beside EmpDayTime keeps it from being booked
  // twice when the close is carried out again. A total changed by hand
  // (nothing but the total differs) books nothing.
  const float before_total = ReadNumber(before.woTotal);
  const float after_total = ReadNumber(after.woTotal);
  const bool changed_by_hand = after.woComment == before.woComment &&
                               after.woDate == before.woDate && after.woTime == before.woTime;
  if (before.IsOpen() && !changed_by_hand && after_total != before_total) {
    std::string settings;
    Status s = SettingsFile(files_).ReadAll(&settings);
    if (!s.ok()) return s;
    const std::string mark =
        BookingMark(after.woNumber, before.woDate, before.woTime, after.woTotal);
    // The slot the close was made for; carried out again without it (no
    // slot record), a slot that holds the booking mark has it booked
    // whatever its name is now, else the one slot with the holder's name.
    int e = event.employee;
    for (int slot = 1; e == 0 && slot <= kEmployeeSlots; ++slot) {
      if (RecordOf(settings, slot, kEmpBookingMark) == mark) e = slot;
    }
    if (e == 0) e = SlotNamed(settings, before.woEmployee, [](int) { return false; });
    if (e != 0 && RecordOf(settings, e, kEmpBookingMark) != mark) {
      const float day = ReadNumber(RecordOf(settings, e, kEmpDayTime)) + after_total - before_total;
      s = SettingsFile(files_).WriteMany(
          {{EmpRecord(e, kEmpDayTime), HoursText(day)}, {EmpRecord(e, kEmpBookingMark), mark}});
      if (!s.ok()) return s;
      if (undo->settings.empty()) undo->settings = settings;
    }
  }
  // The booking above is synced, so that a record that reaches the disc
  // (and so says the close is done) always has its booking there too.
  Status s = file.Write(position, after, Durability::kLater);
  if (s.ok()) undo->work_orders.emplace_back(position, before.Record());
  return s;
}

Status Store::ApplyEmployee(const Event& event, Undo* undo, bool live) {
  std::string settings;
  Status s = SettingsFile(files_).ReadAll(&settings);
  if (!s.ok()) return s;
  const bool in_event = event.kind == Event::Kind::kClockIn;
  auto is_in = [&](int e) { return !IsBlank(RecordOf(settings, e, kEmpInTime)); };
  const int e = event.employee != 0
                    ? event.employee
                    : SlotNamed(settings, Slice(event.entry, 0, 10),
                                [&](int slot) { return is_in(slot) != in_event; });
  // A slot renamed or emptied since has nobody to carry it out for.
  if (e == 0) return Status::OK();

  // A clock event made now that the stored status contradicts was decided
  // on files that an unfinished change has changed since (the store
  // finished it first): it is refused, not filed without effect.
  const std::string name = TrimRight(RecordOf(settings, e, kEmpName));
  if (live && in_event && is_in(e)) return Status::Error(name + " is clocked in already");
  if (live && !in_event && !is_in(e)) return Status::Error(name + " is not clocked in");

  std::vector<std::pair<int, std::string>> records;
  const std::string hours = Pad(Slice(event.entry, 41, 10), kSettingsRecordLength);
  switch (event.kind) {
    case Event::Kind::kClockIn:
      // A stored clock-in time is what makes the employee clocked in: one
      // that stands already is this clock-in's, carried out before.
      if (is_in(e)) return Status::OK();
      records = {{EmpRecord(e, kEmpInTime), event.in_time}, {EmpRecord(e, kEmpInDate), event.in_date}};
      break;
    case Event::Kind::kClockOut:
      if (!is_in(e) && RecordOf(settings, e, kEmpHours) == hours) return Status::OK();
      records = {{EmpRecord(e, kEmpHours), hours}, {EmpRecord(e, kEmpInTime), ""}};
      break;
    default:  // kMissedClockOut: the hours as they were, marked short
      if (!is_in(e)) return Status::OK();
      records = {{EmpRecord(e, kEmpHours), TrimRight(hours) + "+"}, {EmpRecord(e, kEmpInTime), ""}};
      break;
  }
  s = SettingsFile(files_).WriteMany(records, Durability::kLater);
  if (s.ok() && undo->settings.empty()) undo->settings = settings;
  return s;
}

// The value the entry gives, as stored; writing it again changes nothing.
Status Store::ApplyCorrection(const Event& event, Undo* undo) {
  std::string settings;
  Status s = SettingsFile(files_).ReadAll(&settings);
  if (!s.ok()) return s;
  const int e = event.employee != 0
                    ? event.employee
                    : SlotNamed(settings, Slice(event.entry, 0, 10), [](int) { return false; });
  if (e == 0) return Status::OK();
  const EmployeeField field =
      event.kind == Event::Kind::kHoursCorrected ? kEmpHours : kEmpDayTime;
  const std::string value = Pad(Slice(event.entry, 41, 10), kSettingsRecordLength);
  if (RecordOf(settings, e, field) == value) return Status::OK();
  s = SettingsFile(files_).WriteMany({{EmpRecord(e, field), value}}, Durability::kLater);
  if (s.ok() && undo->settings.empty()) undo->settings = settings;
  return s;
}

// Every EmpDayTime back to "0.00", then the new LastStartDate: a kill in
// between leaves the old date, and the next start does the reset again.
Status Store::ApplyDailyReset(const Event& event, Undo* undo) {
  SettingsFile settings(files_);
  std::string data;
  Status s = settings.ReadAll(&data);
  if (!s.ok()) return s;
  if (event.today.empty()) {
    // Carried out again by a later change, which has no system date: a
    // LastStartDate moved on from the day the entry books says it is done
    // (resetting again would wipe out what was booked since).
    const std::string booked_day = SystemDateOf(Slice(event.entry, 20, 10));
    if (!event.entry.empty() &&
        SettingsRecordOf(data, kLastStartDateRecord) != Pad(booked_day, kSettingsRecordLength)) {
      return Status::OK();
    }
    return Status::Error("The date of the daily reset is missing");
  }
  std::vector<std::pair<int, std::string>> records;
  for (int e = 1; e <= kEmployeeSlots; ++e) records.emplace_back(EmpRecord(e, kEmpDayTime), "0.00");
  s = settings.WriteMany(records);
  if (!s.ok()) return s;
  if (undo->settings.empty()) undo->settings = data;
  return settings.Write(kLastStartDateRecord, event.today);
}

// --- The log

namespace {

constexpr int64_t kEntryBytes = static_cast<int64_t>(kEntry);

int64_t RecordOffset(int record) {
  return static_cast<int64_t>(record - 1) * kSettingsRecordLength;
}

std::string Hex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
  return text;
}

// The slot record: the slot, then the CRC of the number of the entry it
// belongs to and that entry's first 20 bytes (the number or name, and the
// holder), which an amendment of the entry leaves as they are.
std::string ChangeSlotText(int slot, int64_t entry_number, std::string_view entry) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d", slot);
  return digits + Hex8(Crc32(std::to_string(entry_number) + std::string(Slice(entry, 0, 20))));
}

int ChangeSlotOf(const std::string& settings, int64_t entry_number, std::string_view entry) {
  const std::string record = SettingsRecordOf(settings, kChangeSlotRecord);
  const int slot = std::atoi(record.substr(0, 2).c_str());
  if (slot < 1 || slot > kEmployeeSlots) return 0;
  return ChangeSlotText(slot, entry_number, entry) == record ? slot : 0;
}

// The redo record of an amendment (records 257-266): the number of the
// entry, the CRC of that number and the entry, the entry.
constexpr size_t kRedoLength = static_cast<size_t>(kAmendRedoRecords) * kSettingsRecordLength;

std::string RedoText(int64_t entry_number, std::string_view entry) {
  const std::string number = Pad(std::to_string(entry_number), 10);
  return Pad(number + Hex8(Crc32(number + std::string(entry))) + "  " + std::string(entry),
             kRedoLength);
}

// The entry a whole redo record holds for entry `entry_number`; "" when the
// record is blank, torn, or for another entry.
std::string RedoEntry(const std::string& settings, int64_t entry_number) {
  const std::string redo =
      Pad(Field(settings, static_cast<size_t>(RecordOffset(kAmendRedoRecord)), kRedoLength), kRedoLength);
  const std::string entry = redo.substr(20, kEntry);
  if (IsBlank(redo) || RedoText(entry_number, entry) != redo) return "";
  return entry;
}

// An entry as this system writes one: 74 characters without a line end,
// CR LF, and of a kind the store knows.
bool EntryChecks(std::string_view entry) {
  if (entry.size() != kEntry || entry.substr(74) != "\r\n") return false;
  // No control codes but the markers' code 15 (a sector that never got
  // written reads as zeros).
  for (unsigned char c : entry.substr(0, 74)) {
    if (c < 0x20 && c != 0x0f) return false;
  }
  return EventOfEntry(entry).kind != Event::Kind::kOther;
}

bool IsDailyTime(std::string_view entry) {
  return EventOfEntry(entry).kind == Event::Kind::kDailyTime;
}

Status Damaged(Recovery& report, std::string why) {
  report.detail = std::move(why);
  return Status::Error(StatusCode::kDamaged, kDamagedHistory);
}

std::string Bytes(int64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

Status Store::WriteMark(int64_t length, std::string_view last_entry) {
  const std::string text = LogMarkText(length, last_entry);
  if (text.empty()) {
    return Status::Error(StatusCode::kDamaged,
                         "The history file is too long for its log mark; shorten it");
  }
  if (files_.Size(kSettingsFile) != kSettingsLength) {
    return Status::Error("The settings file is not " + std::to_string(kSettingsLength) +
                         " bytes long");
  }
  return files_.WriteAt(kSettingsFile, RecordOffset(kLogMarkRecord), text);
}

Status Store::WriteChangeSlot(const std::vector<Event>& events, int64_t length) {
  const Event* slotted = nullptr;
  for (const Event& event : events) {
    if (event.employee != 0 && !event.entry.empty()) {
      slotted = &event;
      break;
    }
  }
  if (slotted == nullptr) return Status::OK();
  std::string settings;
  Status s = SettingsFile(files_).ReadAll(&settings);
  if (!s.ok()) return s;
  // Where the name alone tells the slot, the name finds it (a name is
  // changed only with no change unsettled). Where another slot has the name
  // too, the record is on the disc before the entry.
  const std::string name = RecordOf(settings, slotted->employee, kEmpName);
  bool shared = false;
  for (int e = 1; e <= kEmployeeSlots; ++e) {
    shared = shared || (e != slotted->employee && RecordOf(settings, e, kEmpName) == name);
  }
  if (!shared) return Status::OK();
  int64_t number = length / kEntryBytes + 1;
  for (const Event& event : events) {
    if (&event == slotted) break;
    if (!event.entry.empty()) ++number;
  }
  const std::string text = ChangeSlotText(slotted->employee, number, slotted->entry);
  if (SettingsRecordOf(settings, kChangeSlotRecord) == text) return Status::OK();
  return files_.WriteAt(kSettingsFile, RecordOffset(kChangeSlotRecord), text);
}

Status Store::AppendEntries(const std::vector<Event>& events) {
  std::vector<std::string> entries;
  for (const Event& event : events) {
    if (!event.entry.empty()) entries.push_back(event.entry);
  }
  return HistoryWrites::Append(files_, entries);
}

// --- Changes stopped

namespace {

// A failure of the disc itself (not a full disc, a refusal or a name that is
// taken): after it a later sync proves nothing.
bool IsDiscFault(const Status& s) {
  return s.Is(StatusCode::kIOError) || s.Is(StatusCode::kNotDurable) || s.Is(StatusCode::kStopped);
}

// A change whose history entry is on the disc but whose steps could not all
// be done: the next start carries it out from the entry.
Status FinishedAtTheNextStart(const Status& why) {
  return Status::Error(StatusCode::kNotDurable,
                       why.message() + "; the change is finished when the program starts again");
}

}  // namespace

Status Store::Guard(const Status& s) {
  if (IsDiscFault(s)) files_.StopChanges(s);
  return s;
}

Status Store::Refusal() const {
  const Status& why = files_.ChangesStopped();
  if (why.ok()) return why;
  return Status::Error(StatusCode::kStopped,
                       "Changes are stopped until the program starts again (" + why.message() + ")");
}

// The history as far as the mark says all is done; an unfinished change
// is finished first.
Status Store::Settled(int64_t* length, const std::string& today) {
  if (Status refused = Refusal(); !refused.ok()) return refused;
  places_hold_ = true;
  std::string record;
  Status s = SettingsFile(files_).Read(kLogMarkRecord, &record);
  if (!s.ok()) return s;
  std::string last;
  s = LastHistoryEntry(files_, length, &last);
  if (!s.ok() && !s.Is(StatusCode::kNotFound)) return s;
  if (MarkFits(ParseLogMark(record), *length, last)) return Status::OK();
  // What is finished now may move records: the places the caller found
  // before no longer hold.
  places_hold_ = false;
  s = Recover(today);
  if (!s.ok()) return s;
  s = HistorySize(files_, length);
  return s.Is(StatusCode::kNotFound) ? Status::OK() : s;
}

Status Store::Carry(const std::vector<Event>& events, bool* pending) {
  if (pending) *pending = false;
  leave_prepared_ = false;
  int64_t length = 0;
  Status s = Settled(&length);
  if (!s.ok()) return Guard(s);
  s = WriteChangeSlot(events, length);
  if (!s.ok()) return Guard(s);
  // A new work order inside the file: the new file is written first, out of
  // sight, so that its way to the disc overlaps the entry's sync; it takes
  // the old one's place only once the entry stands.
  prepared_ = false;
  if (events.size() == 1 && events[0].kind == Event::Kind::kWorkOrder &&
      InsertsWhereTheCallerSaid(events[0])) {
    s = WorkOrderFile(files_).PrepareInsertion(events[0].position,
                                               WorkOrder::FromRecord(events[0].entry), &prepared_);
    if (!s.ok()) return s;
  }
  s = AppendEntries(events);
  // An append whose close failed after its sync stands: the change goes on.
  if (!s.done()) {
    // A leftover at worst, which the next start removes.
    if (std::exchange(prepared_, false)) (void)files_.Remove(kWorkOrderNew);
    return Guard(s);
  }
  Status late = Guard(s);
  // With changes stopped there is no settle to leave the rename to.
  leave_prepared_ = pending != nullptr && late.ok();
  Undo undo;
  bool daily_reset_done = false;
  for (const Event& event : events) {
    // One reset stands for all the daily time entries it files.
    if (event.kind == Event::Kind::kDailyTime) {
      if (daily_reset_done) continue;
      daily_reset_done = true;
    }
    s = Apply(event, &undo, true);
    if (s.ok()) continue;
    if (s.done()) {  // done, its sync failed
      late = Guard(s);
      continue;
    }
    // The disc failed under the change: nothing is taken back (a later
    // write proves as little as a later sync). The entries stand synced
    // past the mark, changes stop, and the next start carries them out.
    if (IsDiscFault(s)) return FinishedAtTheNextStart(Guard(s));
    // Put back what was done and take the entries off again. When that
    // fails too, the entries stay past the mark: the change is finished by
    // the next start, and nothing changes until then.
    Status back = undo.PutBack(files_);
    int64_t now = 0;
    if (back.ok()) back = HistorySize(files_, &now);
    if (back.ok() && now != length) back = files_.Truncate(kHistoryFile, length);
    if (std::exchange(prepared_, false)) (void)files_.Remove(kWorkOrderNew);  // a leftover at worst
    if (back.Is(StatusCode::kNotDurable)) files_.StopChanges(back);  // cut off; for good is not known
    if (!back.done()) {
      files_.StopChanges(back);
      return FinishedAtTheNextStart(s);
    }
    return s;
  }
  // The mark stays before the entries: what was written after them need not
  // be on the disc yet, and until Settle has synced it the entries are what
  // a start after a power cut carries the change out from.
  if (pending) *pending = std::exchange(prepared_, false) && leave_prepared_;
  leave_prepared_ = false;
  return late;
}

Status Store::Commit(const std::vector<Event>& events) { return Carry(events); }

Status Store::Commit(const Event& event, bool* pending) { return Carry({event}, pending); }

Status Store::Begin(const Event& event) { return Carry({event}); }

// The entry is rewritten in place, which a power cut can tear inside the
// write (a sector of the new entry and one of the old). So the new entry
// goes first, whole and checked, into the redo record (synced, inside one
// sector of the settings file); recovery finishes an amendment whose redo
// record stands, and the record is blanked once the entry stands.
Status Store::Amend(const Event& begun, const Event& event) {
  if (Status refused = Refusal(); !refused.ok()) return refused;
  int64_t length = 0;
  Status s = HistorySize(files_, &length);
  const int64_t at = length - kEntryBytes;
  std::string last;
  if (s.ok()) {
    s = at >= 0 && length % kEntryBytes == 0
            ? files_.ReadAt(kHistoryFile, at, kEntry, &last)
            : Status::Error("The history file has no entry to amend");
  }
  if (s.ok() && last != begun.entry) s = Status::Error("The history file has changed");
  if (!s.ok()) return s;
  const int64_t number = length / kEntryBytes;
  const int64_t redo_at = RecordOffset(kAmendRedoRecord);
  // The redo record, synced, then the entry in place. Not done: the entry
  // as it stood stands (a redo record standing alone describes it, or
  // fails its check).
  auto rewrite = [&](const std::string& entry) {
    Status w = files_.WriteAt(kSettingsFile, redo_at, RedoText(number, entry));
    if (!w.ok()) return w;
    w = files_.WriteAt(kHistoryFile, at, entry);
    // Blank again with the next sync of the settings file (the settle's,
    // before the mark): until then recovery finds it true and finished.
    if (w.ok()) (void)files_.WriteAtUnsynced(kSettingsFile, redo_at, std::string(kRedoLength, ' '));
    return w;
  };
  s = rewrite(event.entry);
  // Not written: the first entry, done, stands.
  if (!s.done()) return Guard(s);
  Status late = Guard(s);
  Undo undo;
  s = Apply(event, &undo, true);
  if (s.done()) return s.ok() ? late : Guard(s);
  // As in Carry: a failed disc takes nothing back; the amended entry is
  // carried out by the next start.
  if (IsDiscFault(s)) return FinishedAtTheNextStart(Guard(s));
  // The first entry, done, stands; if even that cannot be put back, the
  // amended one stays past the mark for the next start to carry out.
  Status back = undo.PutBack(files_);
  if (back.ok()) back = rewrite(begun.entry);
  if (!back.ok()) {
    files_.StopChanges(back);
    return FinishedAtTheNextStart(s);
  }
  return s;
}

Status Store::FinishAmendment(const std::string& settings, int64_t mark, int64_t length) {
  const int64_t number = length / kEntryBytes;
  if (length % kEntryBytes != 0 || length - kEntryBytes < mark) return Status::OK();
  const std::string entry = RedoEntry(settings, number);
  if (entry.empty()) return Status::OK();
  std::string now;
  Status s = files_.ReadAt(kHistoryFile, length - kEntryBytes, kEntry, &now);
  if (!s.ok()) return s;
  if (now != entry) s = files_.WriteAt(kHistoryFile, length - kEntryBytes, entry);
  return s;
}

// Only the last change can be unfinished or unsynced: each change settles
// the one before it (carried out, synced) before it appends. So past a true
// mark there is at most one change: one entry, or the daily time entries
// that one reset appended together, or an append of them cut off. What
// else may stand past the mark, or a mark that does not fit the history,
// is not this writer's: nothing is carried out or cut, and the start says
// so.
Status Store::Recover(const std::string& today, int* finished) {
  Recovery report;
  Status s = Recover(today, &report);
  if (finished) *finished = report.finished;
  return s;
}

Status Store::Recover(const std::string& today, Recovery* out) {
  Recovery local;
  Recovery& report = out ? *out : local;
  report = Recovery{};
  if (Status refused = Refusal(); !refused.ok()) return refused;
  return Guard(Finish(today, report));
}

Status Store::Finish(const std::string& today, Recovery& report) {
  // A shortening killed before its mark: the mark moves to the new end.
  Status s = FinishHistoryReplacement();
  if (!s.ok()) return s;
  std::string settings;
  s = SettingsFile(files_).ReadAll(&settings);
  if (!s.ok()) return s;
  const LogMark mark = ParseLogMark(SettingsRecordOf(settings, kLogMarkRecord));
  int64_t length = 0;
  s = HistorySize(files_, &length);
  if (!s.ok() && !s.Is(StatusCode::kNotFound)) return s;
  const std::string holds = "the history holds " + Bytes(length);
  auto adopt = [&]() {
    // Nothing in the history is taken for unfinished: the mark is set to
    // it as it stands.
    std::string last;
    int64_t now = 0;
    Status a = LastHistoryEntry(files_, &now, &last);
    if (a.Is(StatusCode::kNotFound)) a = Status::OK();
    if (!a.ok()) return a;
    return WriteMark(now, last);
  };

  // How far the mark is trusted: past it, at most one change is carried
  // out again.
  int64_t base = 0;
  bool checked = false;
  switch (mark.form) {
    case LogMark::Form::kUnreadable:
      return Damaged(report, "record 16 of zvstuff is no log mark");
    case LogMark::Form::kBlank:
      // A file from before marks, or a restore under way: nothing in the
      // history is unfinished.
      if (length % kEntryBytes != 0) return Damaged(report, holds + ", not whole entries");
      return adopt();
    case LogMark::Form::kLegacy:
      if (length % kEntryBytes != 0) return Damaged(report, holds + ", not whole entries");
      if (mark.length == length) return adopt();
      // An older version's own unfinished change is one change past its
      // mark; "0" is what its init wrote beside any history, and tells
      // nothing.
      if (mark.length > 0 && mark.length < length && mark.length % kEntryBytes == 0) {
        base = mark.length;
        break;
      }
      report.notice = "An older log mark: the history is taken as done, nothing redone";
      return adopt();
    case LogMark::Form::kChecked:
      base = mark.length;
      checked = true;
      break;
  }

  // (A shortening killed before its mark was proved above.)
  if (length < base) return Damaged(report, "the mark says " + Bytes(base) + ", " + holds);

  if (length == 0) return checked ? Status::OK() : adopt();
  // The tail from the last entry the mark covers on.
  const int64_t from = base > 0 ? base - kEntryBytes : 0;
  std::string tail;
  s = files_.ReadAt(kHistoryFile, from, static_cast<size_t>(length - from), &tail);
  if (!s.ok()) return s;
  if (static_cast<int64_t>(tail.size()) != length - from) {
    return Status::Error("The history file could not be read to its end");
  }
  if (checked && base > 0 && EntryCheck(std::string_view(tail).substr(0, kEntry)) != mark.check) {
    return Damaged(report, "the entry before byte " + std::to_string(base) + " is not the one marked");
  }
  tail.erase(0, static_cast<size_t>(base - from));
  if (tail.empty()) return checked ? Status::OK() : adopt();

  // An amendment cut off inside its rewrite is finished from its redo
  // record before the entry is judged.
  if (checked) {
    s = FinishAmendment(settings, base, length);
    if (!s.ok()) return s;
    if (length % kEntryBytes == 0) {
      const std::string redo = RedoEntry(settings, length / kEntryBytes);
      if (!redo.empty()) tail.replace(tail.size() - kEntry, kEntry, redo);
    }
  }

  // An append cut off in the middle: the change it began was never carried
  // out (an entry is the first thing a change writes). Its bytes are kept
  // in HISTORY.torn, then taken off: the cut-off entry, or all of a reset's.
  const int64_t past = length - base;
  if (past % kEntryBytes != 0) {
    bool all_daily = true;
    for (int64_t at = 0; at + kEntryBytes <= past; at += kEntryBytes) {
      all_daily = all_daily && IsDailyTime(std::string_view(tail).substr(static_cast<size_t>(at), kEntry));
    }
    if (!all_daily) {
      return Damaged(report, "more than one change past byte " + std::to_string(base) +
                                 ", not whole entries");
    }
    std::string kept;
    // Kept once, also when a start cut off after the keeping does it again.
    const int64_t torn_length = files_.Size(kHistoryTorn);
    if (torn_length >= past) {
      s = files_.ReadAt(kHistoryTorn, torn_length - past, static_cast<size_t>(past), &kept);
      if (!s.ok()) return s;
    }
    if (kept != tail) {
      s = files_.Append(kHistoryTorn, tail);
      if (!s.ok()) return s;
    }
    s = files_.Truncate(kHistoryFile, base);
    if (!s.ok()) return s;
    report.torn_bytes = past;
    report.notice = "A cut-off history entry was moved to " + std::string(kHistoryTorn) + " (" +
                    Bytes(past) + ")";
    if (checked) return Status::OK();
    return adopt();
  }

  // Whole entries: one change, whose entries check.
  const size_t count = tail.size() / kEntry;
  bool all_daily = true;
  for (size_t at = 0; at < tail.size(); at += kEntry) {
    const std::string_view entry = std::string_view(tail).substr(at, kEntry);
    if (!EntryChecks(entry)) {
      return Damaged(report, "entry " + std::to_string((base + static_cast<int64_t>(at)) / kEntryBytes + 1) +
                                 " past the mark is not one of ours");
    }
    all_daily = all_daily && IsDailyTime(entry);
  }
  if (count > 1 && !all_daily) {
    return Damaged(report, std::to_string(count) + " entries past byte " + std::to_string(base) +
                               ", not one change");
  }

  std::vector<Event> events;
  bool work_order_change = false;
  for (size_t at = 0; at < tail.size(); at += kEntry) {
    Event event = EventOfEntry(std::string_view(tail).substr(at, kEntry));
    event.today = today;
    // The slot the change was made for, where it was written down.
    event.employee = ChangeSlotOf(settings, (base + static_cast<int64_t>(at)) / kEntryBytes + 1,
                                  event.entry);
    work_order_change = work_order_change || event.kind == Event::Kind::kWorkOrder;
    events.push_back(std::move(event));
  }
  // A record appended to the work-order file and cut off by the kill: the
  // entry says what it was to be, so the cut-off part goes and the record is
  // appended again (a torn tail is not a damaged file).
  const int64_t orders = WorkOrderFile(files_).Length();
  if (work_order_change && orders % static_cast<int64_t>(kWorkOrderRecordLength) != 0) {
    s = files_.Truncate(kWorkOrderFile, orders - orders % static_cast<int64_t>(kWorkOrderRecordLength));
    if (!s.ok()) return s;
  }
  Undo undo;  // not put back: what is done stays done
  bool daily_reset_done = false;
  for (const Event& event : events) {
    if (event.kind == Event::Kind::kDailyTime) {
      if (daily_reset_done) continue;
      daily_reset_done = true;
    }
    s = Apply(event, &undo, false);
    if (!s.ok()) return s;
  }
  report.finished = static_cast<int>(events.size());
  // What the change wrote without a sync (now, or before a kill) reaches the
  // disc before the mark that says it is done is written.
  if (work_order_change) {
    if (files_.Exists(kWorkOrderFile)) {
      s = files_.Sync(kWorkOrderFile);
      if (!s.ok()) return s;
    }
    s = files_.SyncFolder();
    if (!s.ok()) return s;
  }
  // The redo record of a finished amendment goes with the settings' sync.
  const int64_t redo_at = RecordOffset(kAmendRedoRecord);
  if (!IsBlank(Field(settings, static_cast<size_t>(redo_at), kRedoLength))) {
    s = files_.WriteAtUnsynced(kSettingsFile, redo_at, std::string(kRedoLength, ' '));
    if (!s.ok()) return s;
  }
  s = files_.Sync(kSettingsFile);
  if (!s.ok()) return s;
  return WriteMark(length, std::string_view(tail).substr(tail.size() - kEntry));
}

Status Store::Settle(const std::string& today) {
  int64_t length = 0;
  return Settled(&length, today);
}

Status Store::CheckSettled() {
  std::string record;
  Status s = SettingsFile(files_).Read(kLogMarkRecord, &record);
  if (!s.ok()) return s;
  const LogMark mark = ParseLogMark(record);
  if (mark.form == LogMark::Form::kBlank) return Status::OK();
  int64_t length = 0;
  std::string last;
  s = LastHistoryEntry(files_, &length, &last);
  if (!s.ok() && !s.Is(StatusCode::kNotFound)) return s;
  if (MarkFits(mark, length, last)) return Status::OK();
  return Status::Error("A change is unfinished");
}

Status Store::MarkHistoryReplaced() {
  int64_t length = 0;
  std::string last;
  Status s = LastHistoryEntry(files_, &length, &last);
  if (!s.ok()) return s;
  return WriteMark(length, last);
}

Status Store::RemoveLeftovers() {
  std::vector<std::string> names = {kWorkOrderNew, kHistoryTemp, kHoursNew, kSettingsNew};
  // A Copy killed before its rename leaves "<target>.zv-copy" (a restore's,
  // ORDSCAN's, the wipe-out's copy, the report's).
  for (const char* target : {kWorkOrderFile, kWorkOrderTemp, kHistoryFile, kHistoryBak, kHoursFile,
                             kHoursTemp, kSettingsFile}) {
    names.push_back(std::string(target) + ".zv-copy");
  }
  for (const std::string& name : names) {
    if (!files_.Exists(name)) continue;
    Status s = files_.Remove(name);
    if (!s.ok()) return s;
  }
  return Status::OK();
}

}  // namespace zv
