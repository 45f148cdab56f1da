/*
 * Answers queries about who is clocked in, the hours of a week, work orders and the history,
 * reading the settings, work order and history files and writing none of them. Each OfficeData
 * method opens what it needs afresh from folder_, returns the first failure before it fills a JSON
 * answer, and keeps nothing for the next call. Raw history entries pass through FactsOf, which
 * says what an entry is about, and then EntryJson, which lays it out; Hours instead adds the
 * entries up itself. Days travel as yyyymmdd integers with 0 for "no date", and become text in
 * IsoDay.
 */
#include "office/office_data.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "files/history_file.h"
#include "files/history_sequence.h"
#include "files/hours_export.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/cp437.h"
#include "platform/pause.h"
#include "platform/read_only_file.h"

namespace zv::office {

using nlohmann::json;

namespace {

constexpr size_t kEntry = kHistoryEntryLength;
// Entries read at a time: a year of history walks through in pieces of
// about 600 KB, never as a whole.
constexpr size_t kBlockEntries = 8192;
// Today's events shown at most.
constexpr size_t kTodayLimit = 500;

// Fields are padded to fixed widths, so both ends are trimmed before the code page 437 bytes
// become UTF-8. Comparisons with a name or a number from outside must use this form, not the raw
// field.
std::string Text(std::string_view bytes) { return Cp437ToUtf8(TrimLeft(TrimRight(bytes))); }

// " 1-05-2027" as 20270105; 0 when it is no date.
int DayOfDateText(std::string_view date_text) {
  // Padding makes the fixed positions below valid for a short or empty text too, which then fails
  // the dash test and gives 0.
  std::string d = Pad(date_text, 10);
  if (d[0] == ' ') d[0] = '0';
  if (d[2] != '-' || d[5] != '-') return 0;
  int value = 0;
  // The text has the month first, so the positions are visited as year, month, day: "01-05-2027"
  // gives 2027, then 01, then 05, which is 20270105. Such integers compare in date order.
  for (size_t i : {6u, 7u, 8u, 9u, 0u, 1u, 3u, 4u}) {
    if (d[i] < '0' || d[i] > '9') return 0;
    value = value * 10 + (d[i] - '0');
  }
  // For 20270105 this takes month 1 and day 5.
  const int month = value / 100 % 100, day = value % 100;
  if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
  return value;
}

// Minutes since midnight of "hh:mm" or " h:mm" (the first 5 characters); -1
// when it is none.
int MinutesOf(std::string_view time) {
  const std::string t = TrimLeft(TrimRight(time.substr(0, std::min<size_t>(time.size(), 5))));
  const size_t colon = t.find(':');
  // Exactly two characters must follow the colon: in "8:15" the colon is at 1 and the size is 4,
  // so the difference is 3. An hour is required before it.
  if (colon == std::string::npos || colon == 0 || t.size() - colon != 3) return -1;
  int h = 0, m = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    if (i == colon) continue;
    if (t[i] < '0' || t[i] > '9') return -1;
    (i < colon ? h : m) = (i < colon ? h : m) * 10 + (t[i] - '0');
  }
  // "8:15" gives 8 * 60 + 15 = 495.
  return h < 24 && m < 60 ? h * 60 + m : -1;
}

std::string HoursFigure(double hours) {
  char buffer[32];
  // Rounding to hundredths first makes halves go away from zero: 7.125 becomes 713 hundredths and
  // prints as 7.13, where printf alone may settle the half the other way.
  std::snprintf(buffer, sizeof buffer, "%.2f", std::round(hours * 100) / 100);
  return buffer;
}

// The status colour of a record as the clock draws it.
int ColourOf(std::string_view record) {
  // A stored colour wins; 0 means none was stored, and the colour is then worked out from the 23
  // characters of comment.
  const int colour = static_cast<int>(ReadNumber(record.substr(35, 6)));
  return colour == 0 ? ClassifyComment(record.substr(51, 23)) : colour;
}

// The markers are trimmed like the comment before comparing, so padding on either side cannot keep
// them from matching.
std::string CommentOf(std::string_view record) {
  const std::string comment = TrimLeft(TrimRight(record.substr(51, 23)));
  if (comment == TrimLeft(TrimRight(kOpenMarker))) return "OPENED";
  if (comment == TrimLeft(TrimRight(kReopenMarker))) return "REOPENED";
  return Cp437ToUtf8(comment);
}

// Takes a whole fixed-width record: number at 0, holder at 10, date at 20, time at 30, colour at
// 35, total at 41 and comment at 51 up to 74. An unreadable date comes out as an empty string.
json WorkOrderJson(std::string_view record) {
  return {{"number", Text(record.substr(0, 10))},
          {"holder", Text(record.substr(10, 10))},
          {"date", IsoDay(DayOfDateText(record.substr(20, 10)))},
          {"time", Text(record.substr(30, 5))},
          {"colour", ColourOf(record)},
          {"total", Text(record.substr(41, 10))},
          {"comment", CommentOf(record)},
          {"open", RecordIsOpen(record)}};
}

// The archive and the history as one sequence, oldest first, as they stood
// when they were opened (files/history_sequence.h), each through one
// descriptor for the whole answer: whole entries only, so that an entry the
// clock is appending is not seen half written.
class HistorySnapshot {
 public:
  explicit HistorySnapshot(const std::string& folder) : files_(folder) {}
  // Must succeed before entries are read or counted. SleepFor is handed over as the means of
  // waiting.
  Status Open() { return sequence_.Open(files_, SleepFor); }
  const HistorySequence& sequence() const { return sequence_; }
  size_t count() const { return sequence_.count(); }
  // Entries first ... last-1 (0-based), oldest first, a block at a time.
  Status ForEach(size_t first, size_t last,
                 const std::function<void(size_t, std::string_view)>& each) const {
    // Cuts a block into entries and gives each its position in the whole sequence, not in the
    // block. The view passed on points into the block, so a caller that keeps an entry copies it,
    // as Now does.
    return sequence_.ReadBlocks(first, last, kBlockEntries, [&](size_t at, std::string_view block) {
      for (size_t i = 0; i * kEntry < block.size(); ++i) each(at + i, block.substr(i * kEntry, kEntry));
      return Status::OK();
    });
  }
  Status All(const std::function<void(size_t, std::string_view)>& each) const {
    return ForEach(0, count(), each);
  }
  Status Entry(size_t index, std::string* entry) const { return sequence_.Entry(index, entry); }

 private:
  // Declared before sequence_ so that it is built first and destroyed last; sequence_ is opened on
  // it.
  DescriptorEntryFiles files_;
  HistorySequence sequence_;
};

// A whole file of fixed records (or "" when missing), read once.
Status ReadRecords(const std::string& folder, const char* name, size_t record, std::string* data) {
  data->clear();
  ReadOnlyFile file;
  Status s = file.Open(folder, name);
  if (s.Is(StatusCode::kNotFound)) return Status::OK();
  if (!s.ok()) return s;
  // Integer division drops an unfinished record at the end: with records of 76 bytes, a file of
  // 230 is read as 228.
  const size_t whole = static_cast<size_t>(file.length()) / record * record;
  return file.Read(0, whole, data);
}

// Unlike ReadRecords, a missing file is an error here, and so is any length but the fixed one,
// since records are picked out by their position.
Status ReadSettings(const std::string& folder, std::string* data) {
  ReadOnlyFile file;
  Status s = file.Open(folder, kSettingsFile);
  if (!s.ok()) return s;
  if (file.length() != kSettingsLength) {
    return Status::Error(StatusCode::kDamaged, "the settings file is damaged (" +
                                                   std::to_string(file.length()) + " bytes)");
  }
  return file.Read(0, static_cast<size_t>(kSettingsLength), data);
}

// What one history entry says, as the pages show it. `last_day`: the day of
// the latest dated entry before it, for a cancelled record, which has none.
enum class FactKind {
  kIn,
  kOut,
  kMissed,
  kDaily,
  kHoursCorrected,
  kDayTimeCorrected,
  kWorkOrder,
  kCancelled,
  kOther,
};

// The word of a kind, as the pages' data carries it.
const char* KindWord(FactKind kind) {
  // There is no default case, so a compiler can point out a kind added to the enum without a word
  // here.
  switch (kind) {
    case FactKind::kIn: return "in";
    case FactKind::kOut: return "out";
    case FactKind::kMissed: return "missed";
    case FactKind::kDaily: return "daily";
    case FactKind::kHoursCorrected: return "hours corrected";
    case FactKind::kDayTimeCorrected: return "day time corrected";
    case FactKind::kWorkOrder: return "work order";
    case FactKind::kCancelled: return "cancelled";
    case FactKind::kOther: break;
  }
  return "other";
}

// Fields that do not apply stay empty, and day 0 means the entry has no usable date.
struct EntryFacts {
  FactKind kind = FactKind::kOther;
  std::string employee, work_order;
  int day = 0;
};

// Callers that walk the history keep last_day themselves and move it on only when the returned day
// is not 0, so an undated entry does not wipe out the last known day.
EntryFacts FactsOf(std::string_view entry, int last_day) {
  EntryFacts f;
  const Event event = EventOfEntry(entry);
  const std::string first = Text(entry.substr(0, 10));
  f.day = DayOfDateText(entry.substr(20, 10));
  switch (event.kind) {
    case Event::Kind::kClockIn: f.kind = FactKind::kIn; f.employee = first; break;
    case Event::Kind::kClockOut: f.kind = FactKind::kOut; f.employee = first; break;
    case Event::Kind::kMissedClockOut: f.kind = FactKind::kMissed; f.employee = first; break;
    case Event::Kind::kDailyTime: f.kind = FactKind::kDaily; f.employee = first; break;
    // A value set by hand: the new value in the total, what it was in the comment.
    case Event::Kind::kHoursCorrected: f.kind = FactKind::kHoursCorrected; f.employee = first; break;
    case Event::Kind::kDayTimeCorrected: f.kind = FactKind::kDayTimeCorrected; f.employee = first; break;
    case Event::Kind::kWorkOrder:
      f.work_order = first;
      // A cancelled record has no date of its own and borrows the one before it. Its employee
      // stays empty, so a filter by employee does not find it.
      if (IsCancelledRecord(entry)) {
        f.kind = FactKind::kCancelled;
        f.day = last_day;
      } else {
        f.kind = FactKind::kWorkOrder;
        f.employee = Text(entry.substr(10, 10));
      }
      break;
    // The bytes where a date would stand mean nothing in an unrecognised entry, so a day read from
    // them by chance is dropped.
    case Event::Kind::kOther: f.kind = FactKind::kOther; f.day = 0; break;
  }
  return f;
}

// The keys depend on the kind: "time" and "total" are absent for cancelled and unrecognised
// entries. "n" counts from 1 through the archive and the history together, so it is not a position
// in the history file alone.
json EntryJson(size_t index, std::string_view entry, const EntryFacts& f) {
  json j = {{"n", index + 1},
            {"kind", KindWord(f.kind)},
            {"employee", f.employee},
            {"work_order", f.work_order},
            {"date", IsoDay(f.day)}};
  if (f.kind == FactKind::kWorkOrder) {
    j["time"] = Text(entry.substr(30, 5));
    j["colour"] = ColourOf(entry);
    j["total"] = Text(entry.substr(41, 10));
    j["comment"] = CommentOf(entry);
  } else if (f.kind == FactKind::kCancelled) {
    j["comment"] = "CANCELLED";
  } else if (f.kind == FactKind::kOther) {
    // An unrecognised entry is shown whole, as its columns cannot be relied on.
    j["comment"] = Text(entry.substr(0, 74));
  } else {
    j["time"] = f.kind == FactKind::kDaily ? "" : Text(entry.substr(30, 5));
    j["total"] = Text(entry.substr(41, 10));
    j["comment"] = Text(entry.substr(51, 23));
  }
  return j;
}

bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// "Clocking out. (8.5)": the period's hours.
double PeriodHours(std::string_view text) {
  // Without a parenthesis the period counts as 0 hours. Otherwise the number is read from just
  // behind it, here from "8.5)".
  const size_t open = text.find('(');
  if (open == std::string_view::npos) return 0;
  return ReadNumber(text.substr(open + 1));
}

}  // namespace

std::string IsoDay(int d) {
  // Carries the "no date" value 0 through to the pages as an empty string.
  if (d <= 0) return "";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d / 10000 % 10000, d / 100 % 100, d % 100);
  return buffer;
}

namespace {

// Days since 1970-01-01 of a civil date, and back.
long DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end, where it shifts no other month.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // With March as month 0, (153 * m + 2) / 5 gives the days before a month: 0, 31, 61 and so on.
  // For 1970-01-01 the month is 10 and doy 306; with era 4 and yoe 369 the sum is 719468, and the
  // result 0.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Undoes DaysFromCivil step by step and returns yyyymmdd. The two must keep the same shift of
// 719468 and the same March-based year, or AddDays and MondayOf go wrong.
int CivilFromDays(long z) {
  z += 719468;
  // Division in C++ rounds toward zero, so a negative day number is moved down first to land in
  // the earlier era.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Months 10 and 11 of the March-based year are January and February, for which the next line
  // adds the year back.
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
  return y * 10000 + m * 100 + d;
}

long Days(int yyyymmdd) { return DaysFromCivil(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100); }

}  // namespace

// Goes through day numbers because adding to yyyymmdd directly would run past the end of a month:
// 20270131 plus 1 must give 20270201.
int AddDays(int yyyymmdd, int days) { return CivilFromDays(Days(yyyymmdd) + days); }

int MondayOf(int yyyymmdd) {
  const long days = Days(yyyymmdd);
  // Adding 7 keeps the remainder from being negative before 1970. For 20270105 the day number is
  // 20823, remainder 5, and (5 + 7 + 3) % 7 = 1, a Tuesday, so the result is 20270104.
  const long weekday = ((days % 7) + 7 + 3) % 7;  // 1970-01-01 was a Thursday: 0 = Monday
  return CivilFromDays(days - weekday);
}

Status OfficeData::Now(const Moment& now, json* out) {
  std::string settings, orders;
  Status s = ReadSettings(folder_, &settings);
  // Each step runs only if the ones before it succeeded, so the error returned is that of the
  // first failure.
  if (s.ok()) s = ReadRecords(folder_, kWorkOrderFile, kWorkOrderRecordLength, &orders);
  HistorySnapshot history(folder_);
  if (s.ok()) s = history.Open();
  if (!s.ok()) return s;

  json in = json::array();
  for (int e = 1; e <= 33; ++e) {
    const std::string name = Text(SettingsRecordOf(settings, EmpRecord(e, kEmpName)));
    const std::string since = Text(SettingsRecordOf(settings, EmpRecord(e, kEmpInTime)));
    // A slot without a name is unused, and one without a clock-in time is not clocked in.
    if (name.empty() || since.empty()) continue;
    in.push_back({{"slot", e},
                  {"name", name},
                  {"since", since},
                  {"date", IsoDay(DayOfDateText(SettingsRecordOf(settings, EmpRecord(e, kEmpInDate))))},
                  {"hours", Text(SettingsRecordOf(settings, EmpRecord(e, kEmpHours)))},
                  {"today", Text(SettingsRecordOf(settings, EmpRecord(e, kEmpDayTime)))}});
  }

  json open = json::array();
  const int minutes_now = now.hour * 60 + now.minute;
  for (size_t at = 0; at + kWorkOrderRecordLength <= orders.size(); at += kWorkOrderRecordLength) {
    const std::string_view record = std::string_view(orders).substr(at, kWorkOrderRecordLength);
    if (!RecordIsOpen(record)) continue;
    json j = WorkOrderJson(record);
    // As the clock books a close: the time since the stamp, on its own day
    // only (nothing is carried over midnight), on top of the total.
    double so_far = ReadNumber(record.substr(41, 10));
    // An unreadable time gives -1 and adds nothing, and neither does a stamp later than now. With
    // a total of 1.50, stamped at 9:00 today and read at 10:15, the figure is 1.5 + 75 / 60 =
    // 2.75.
    const int start = MinutesOf(record.substr(30, 5));
    if (DayOfDateText(record.substr(20, 10)) == now.Day() && start >= 0 && minutes_now >= start) {
      so_far += (minutes_now - start) / 60.0;
    }
    j["so_far"] = HoursFigure(std::min(so_far, 1000.0));
    open.push_back(std::move(j));
  }

  // Today's events: back from the newest to the first clocking of an
  // earlier day, or to the daily times that began today.
  json today = json::array();
  // Newest first, with each entry's position; the bytes are copied because the blocks they come
  // from do not last.
  std::vector<std::pair<size_t, std::string>> newest;
  const size_t count = history.count();
  bool done = false;
  // Blocks are taken from the end, so usually little of a long history is read. With 10000 entries
  // the first block is 1808 to 9999 and the second 0 to 1807.
  for (size_t end = count; end > 0 && !done && newest.size() < kTodayLimit;) {
    const size_t begin = end > kBlockEntries ? end - kBlockEntries : 0;
    std::vector<std::pair<size_t, std::string>> block;
    s = history.ForEach(begin, end, [&](size_t i, std::string_view entry) {
      block.emplace_back(i, std::string(entry));
    });
    if (!s.ok()) return s;
    // A block arrives oldest first and is walked backwards to keep the whole list newest first.
    for (auto it = block.rbegin(); it != block.rend(); ++it) {
      const Event::Kind kind = EventOfEntry(it->second).kind;
      const bool clocking = kind == Event::Kind::kClockIn || kind == Event::Kind::kClockOut ||
                            kind == Event::Kind::kMissedClockOut;
      // The entry that ends the walk is itself left out. A work order record with an earlier date
      // does not end it; among dated entries only a clocking does that.
      if (kind == Event::Kind::kDailyTime ||
          (clocking && DayOfDateText(std::string_view(it->second).substr(20, 10)) < now.Day()) ||
          newest.size() >= kTodayLimit) {
        // The break leaves just this block; the flag stops the loop over blocks.
        done = true;
        break;
      }
      newest.push_back(std::move(*it));
    }
    end = begin;
  }
  for (const auto& [i, entry] : newest) {
    // Everything collected counts as today's, so a cancelled record is given today, and an entry
    // still without a date gets it just below.
    json j = EntryJson(i, entry, FactsOf(entry, now.Day()));
    if (j["date"] == "") j["date"] = IsoDay(now.Day());
    today.push_back(std::move(j));
  }
  char time[8];
  std::snprintf(time, sizeof time, "%d:%02d", now.hour % 24, now.minute % 60);
  *out = {{"date", IsoDay(now.Day())},
          {"time", time},
          {"in", std::move(in)},
          {"open", std::move(open)},
          {"today", std::move(today)},
          {"entries", count}};
  return Status::OK();
}

// Expects `monday` to be a Monday, as MondayOf gives it. The whole history is walked, since a
// clock-out is matched with the clock-in that came before it, which may lie well back.
Status OfficeData::Hours(int monday, const Moment& now, json* out) {
  HistorySnapshot history(folder_);
  Status s = history.Open();
  std::string settings;
  if (s.ok()) s = ReadSettings(folder_, &settings);
  if (!s.ok()) return s;
  const int sunday = AddDays(monday, 6);
  struct Day {
    json periods = json::array();
    double clocked = 0;
    bool closed = false;  // a period of it has ended (or was not clocked out)
    std::string chargeable;
    // Set when the chargeable figure comes from the settings and can still grow.
    bool so_far = false;
  };
  // Name -> day -> what it holds, names in the order first seen.
  std::map<std::string, std::map<int, Day>> week;
  std::vector<std::string> order;
  // Makes the day on first use and notes a new name in `order` once. References into a std::map
  // stay valid when others are added, so the result can be held.
  auto day_of = [&](const std::string& name, int day) -> Day& {
    if (!week.count(name)) order.push_back(name);
    return week[name][day];
  };
  std::map<std::string, std::pair<int, std::string>> clocked_in;  // name -> (day, time)
  s = history.All([&](size_t, std::string_view entry) {
    const Event::Kind kind = EventOfEntry(entry).kind;
    const std::string name = Text(entry.substr(0, 10));
    const int day = DayOfDateText(entry.substr(20, 10));
    switch (kind) {
      case Event::Kind::kClockIn:
        // One open clock-in is held per name; a later one replaces it.
        clocked_in[name] = {day, Text(entry.substr(30, 5))};
        break;
      case Event::Kind::kClockOut:
      case Event::Kind::kMissedClockOut: {
        const bool missed = kind == Event::Kind::kMissedClockOut;
        auto in = clocked_in.find(name);
        // A period belongs to the day it began, so one that runs past midnight counts on the day
        // of the clock-in. Without a known clock-in it falls on the clock-out's own day with an
        // empty "in".
        const int in_day = in != clocked_in.end() ? in->second.first : day;
        const std::string in_time = in != clocked_in.end() ? in->second.second : "";
        // Removed before the test of the week, or a period that ended outside the week would later
        // be listed as "still in".
        if (in != clocked_in.end()) clocked_in.erase(in);
        if (in_day < monday || in_day > sunday) break;
        Day& d = day_of(name, in_day);
        // The hours are those the clock wrote into the comment, not a difference of the two times.
        // A missed clock-out has none and adds 0.
        const double hours = missed ? 0 : PeriodHours(entry.substr(51, 23));
        d.periods.push_back({{"in", in_time},
                             {"out", missed ? "" : Text(entry.substr(30, 5))},
                             {"hours", missed ? "" : HoursFigure(hours)},
                             {"note", missed ? "Was not clocked out" : ""}});
        d.clocked += hours;
        d.closed = true;
        break;
      }
      case Event::Kind::kDailyTime:
        // The figure goes to the day the entry is dated with; a second daily time for that day
        // would replace the first.
        if (day >= monday && day <= sunday) day_of(name, day).chargeable = Text(entry.substr(41, 10));
        break;
      default:
        break;
    }
  });
  if (!s.ok()) return s;
  // What is left has no clock-out by the end of the history. `closed` stays as it was, so a day
  // with nothing but such a period shows no clocked figure.
  for (const auto& [name, in] : clocked_in) {
    if (in.first < monday || in.first > sunday) continue;
    day_of(name, in.first).periods.push_back(
        {{"in", in.second}, {"out", ""}, {"hours", ""}, {"note", "still in"}});
  }
  // Today's chargeable time is filed only when the next day begins: until
  // then it is the figure the settings hold.
  if (now.Day() >= monday && now.Day() <= sunday) {
    for (int e = 1; e <= 33; ++e) {
      const std::string name = Text(SettingsRecordOf(settings, EmpRecord(e, kEmpName)));
      const std::string day_time = Text(SettingsRecordOf(settings, EmpRecord(e, kEmpDayTime)));
      if (name.empty() || day_time.empty() || ReadNumber(day_time) == 0) continue;
      // This can add an employee who has not clocked at all this week. A figure already filed for
      // today is kept.
      Day& d = day_of(name, now.Day());
      if (d.chargeable.empty()) {
        d.chargeable = day_time;
        d.so_far = true;
      }
    }
  }
  json days = json::array();
  for (int i = 0; i < 7; ++i) days.push_back(IsoDay(AddDays(monday, i)));
  json employees = json::array();
  double all_clocked = 0, all_chargeable = 0;
  for (const std::string& name : order) {
    json row = {{"name", name}, {"days", json::array()}};
    double clocked = 0, chargeable = 0;
    for (int i = 0; i < 7; ++i) {
      const int d = AddDays(monday, i);
      auto it = week[name].find(d);
      if (it == week[name].end()) {
        // The grid needs seven cells per employee, so a day without data is filled with an empty
        // one.
        row["days"].push_back({{"date", IsoDay(d)}, {"periods", json::array()}, {"clocked", ""},
                               {"chargeable", ""}});
        continue;
      }
      const Day& day = it->second;
      clocked += day.clocked;
      chargeable += ReadNumber(day.chargeable);
      row["days"].push_back({{"date", IsoDay(d)},
                             {"periods", day.periods},
                             {"clocked", day.closed ? HoursFigure(day.clocked) : ""},
                             {"chargeable", day.chargeable},
                             {"so_far", day.so_far}});
    }
    row["clocked"] = HoursFigure(clocked);
    row["chargeable"] = HoursFigure(chargeable);
    // The sums are added unrounded and rounded once for display, so the grand total can differ by
    // a hundredth from the sum of the rows shown.
    all_clocked += clocked;
    all_chargeable += chargeable;
    employees.push_back(std::move(row));
  }
  *out = {{"monday", IsoDay(monday)},
          {"days", std::move(days)},
          {"employees", std::move(employees)},
          {"clocked", HoursFigure(all_clocked)},
          {"chargeable", HoursFigure(all_chargeable)}};
  return Status::OK();
}

Status OfficeData::WorkOrders(const std::string& search, int page, json* out) {
  std::string orders;
  Status s = ReadRecords(folder_, kWorkOrderFile, kWorkOrderRecordLength, &orders);
  if (!s.ok()) return s;
  const std::string wanted = Upper(search);
  json list = json::array();
  size_t matches = 0;
  // A negative page counts as page 0.
  const size_t first = static_cast<size_t>(std::max(page, 0)) * kWorkOrderPageSize;
  for (size_t at = 0; at + kWorkOrderRecordLength <= orders.size(); at += kWorkOrderRecordLength) {
    const std::string_view record = std::string_view(orders).substr(at, kWorkOrderRecordLength);
    // The search matches any part of the number, ignoring case: "12" finds 312 and 1207. An empty
    // search finds every record.
    if (!wanted.empty() && Upper(Text(record.substr(0, 10))).find(wanted) == std::string::npos) {
      continue;
    }
    if (matches >= first && matches < first + kWorkOrderPageSize) list.push_back(WorkOrderJson(record));
    // Counting goes on after the page is full, because the number of pages is this count divided
    // by the page size, rounded up; no matches give 0 pages.
    ++matches;
  }
  *out = {{"search", search},
          {"page", std::max(page, 0)},
          {"pages", (matches + kWorkOrderPageSize - 1) / kWorkOrderPageSize},
          {"matches", matches},
          {"work_orders", std::move(list)}};
  return Status::OK();
}

// `number` must equal the trimmed number exactly, unlike the search in WorkOrders. An unknown
// number is no error: the record is null and the story empty.
Status OfficeData::WorkOrderStory(const std::string& number, json* out) {
  std::string orders;
  Status s = ReadRecords(folder_, kWorkOrderFile, kWorkOrderRecordLength, &orders);
  HistorySnapshot history(folder_);
  if (s.ok()) s = history.Open();
  if (!s.ok()) return s;
  json record = nullptr;
  for (size_t at = 0; at + kWorkOrderRecordLength <= orders.size(); at += kWorkOrderRecordLength) {
    const std::string_view r = std::string_view(orders).substr(at, kWorkOrderRecordLength);
    if (Text(r.substr(0, 10)) == number) record = WorkOrderJson(r);
  }
  json story = json::array();
  int last_day = 0;
  std::string total;
  s = history.All([&](size_t i, std::string_view entry) {
    const EntryFacts f = FactsOf(entry, last_day);
    // Updated before the filter below, since the day a cancelled record borrows may come from an
    // entry about something else.
    if (f.day != 0) last_day = f.day;
    if (f.work_order != number || (f.kind != FactKind::kWorkOrder && f.kind != FactKind::kCancelled)) return;
    story.push_back(EntryJson(i, entry, f));
    // Ends up as the total of the last entry in the story, or empty if that was a cancellation.
    total = f.kind == FactKind::kCancelled ? "" : Text(entry.substr(41, 10));
  });
  if (!s.ok()) return s;
  // The work order file, when it has the record, decides over the history. This must stand before
  // `record` is moved into the answer.
  if (!record.is_null()) total = record["total"];
  *out = {{"number", number}, {"record", std::move(record)}, {"story", std::move(story)},
          {"total", total}};
  return Status::OK();
}

Status OfficeData::History(const HistoryFilter& filter, int page, json* out) {
  HistorySnapshot history(folder_);
  Status s = history.Open();
  if (!s.ok()) return s;
  // The positions of the matching entries (4 bytes each), then the page's
  // entries read again.
  std::vector<uint32_t> matches;
  std::vector<int> days;
  int last_day = 0;
  // With no filter the position follows from the count alone, so the walk through the whole
  // history is skipped.
  const bool any = filter.employee.empty() && filter.work_order.empty() && filter.first == 0 &&
                   filter.last == 0;
  if (!any) {
    s = history.All([&](size_t i, std::string_view entry) {
      const EntryFacts f = FactsOf(entry, last_day);
      if (f.day != 0) last_day = f.day;
      if (!filter.employee.empty() && !SameName(f.employee, filter.employee)) return;
      if (!filter.work_order.empty() && f.work_order != filter.work_order) return;
      // Once a bound is set, entries without a day are left out, as they cannot be placed in the
      // range.
      if (filter.first != 0 && (f.day == 0 || f.day < filter.first)) return;
      if (filter.last != 0 && (f.day == 0 || f.day > filter.last)) return;
      matches.push_back(static_cast<uint32_t>(i));
      // Kept in step with `matches`, so that a cancelled record keeps its borrowed day when its
      // entry is read again for the page.
      days.push_back(f.day);
    });
    if (!s.ok()) return s;
  }
  const size_t total = any ? history.count() : matches.size();
  const size_t skip = static_cast<size_t>(std::max(page, 0)) * kHistoryPageSize;
  json entries = json::array();
  std::string entry;
  for (size_t k = skip; k < total && k < skip + kHistoryPageSize; ++k) {
    // Turns the order round to newest first: with 10 matches, k = 0 takes position 9.
    const size_t position = total - 1 - k;
    const size_t index = any ? position : matches[position];
    s = history.Entry(index, &entry);
    if (!s.ok()) return s;
    // Without a filter no earlier day is known, so a cancelled record passes 0 and is shown with
    // an empty date.
    EntryFacts f = FactsOf(entry, any ? 0 : days[position]);
    entries.push_back(EntryJson(index, entry, f));
  }
  *out = {{"page", std::max(page, 0)},
          {"pages", (total + kHistoryPageSize - 1) / kHistoryPageSize},
          {"matches", total},
          {"entries", std::move(entries)}};
  return Status::OK();
}

Status OfficeData::Csv(int first, int last, std::string* csv) {
  HistorySnapshot history(folder_);
  Status s = history.Open();
  if (!s.ok()) return s;
  // Cleared only once the history is open, so a failed opening leaves the caller's text alone. If
  // a later read fails, the pieces added so far remain, so the status must be checked before the
  // text is used.
  csv->clear();
  return StreamHours(history.sequence(), first, last, [csv](std::string_view piece) {
    *csv += piece;
    return Status::OK();
  });
}

}  // namespace zv::office
