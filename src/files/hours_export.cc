#include "files/hours_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "files/history_file.h"
#include "files/history_sequence.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/cp437.h"

namespace zv {

namespace {

constexpr const char* kHeader =
    "kind,employee,date,in,out,hours,work order,total,mark,comment\r\n";
constexpr const char* kSummaryHeader = "employee,date,clocked hours,chargeable time,mark\r\n";

}  // namespace

std::string CsvCell(std::string_view text) {
  std::string cell;
  // A spreadsheet runs a cell that begins with one of these as a formula
  // (a tab or CR may stand before it); the quote makes it text.
  if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos) {
    cell += '\'';
  }
  cell += text;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Every glyph of a code page 437 byte below 32 or above 126 is a
// character outside ASCII, so only the ASCII bytes can start a formula or
// ask for quotes; a tab or a line break never reaches the CSV as one.
void AppendCsvCell(std::string_view text, std::string* csv) {
  const bool formula = !text.empty() && std::string_view("=+-@").find(text[0]) != std::string_view::npos;
  const bool quoted = text.find_first_of(",\"") != std::string_view::npos;
  if (quoted) *csv += '"';
  if (formula) *csv += '\'';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      if (c == '"') *csv += '"';
      *csv += c;
    } else {
      *csv += Cp437Glyph(byte);
    }
  }
  if (quoted) *csv += '"';
}

namespace {

// Where the fields stand in a 76-byte entry (as in a work-order record).
std::string_view Number(std::string_view entry) { return entry.substr(0, 10); }
std::string_view Holder(std::string_view entry) { return entry.substr(10, 10); }
std::string_view DateField(std::string_view entry) { return entry.substr(20, 10); }
std::string_view TimeField(std::string_view entry) { return entry.substr(30, 5); }
std::string_view TotalField(std::string_view entry) { return entry.substr(41, 10); }
std::string_view TextField(std::string_view entry) { return entry.substr(51, 23); }

std::string_view Trim(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// What a line tells; its word is written in the line's first cell.
enum class RowKind {
  kClocked,
  kMissedClockOut,
  kDailyTime,
  kHoursCorrected,
  kDayTimeCorrected,
  kCancelled,
  kWorkOrder,
};

std::string_view KindWord(RowKind kind) {
  switch (kind) {
    case RowKind::kClocked: return "clocked";
    case RowKind::kMissedClockOut: return "missed clock-out";
    case RowKind::kDailyTime: return "daily time";
    case RowKind::kHoursCorrected: return "hours corrected";
    case RowKind::kDayTimeCorrected: return "day time corrected";
    case RowKind::kCancelled: return "cancelled";
    case RowKind::kWorkOrder: return "work order";
  }
  return "";
}

// A line's fields in code page 437, each a view of the entry or of a text
// that outlives the line. `before`: what a correction changed (its comment
// says "was" and this).
struct Row {
  RowKind kind = RowKind::kWorkOrder;
  std::string_view employee, date, in, out, hours, work_order, total, mark, comment, before;
};

void AppendLine(const Row& row, std::string* csv) {
  AppendCsvCell(KindWord(row.kind), csv);
  for (std::string_view f : {row.employee, row.date, row.in, row.out, row.hours, row.work_order,
                             row.total, row.mark, row.comment}) {
    *csv += ',';
    AppendCsvCell(f, csv);
  }
  *csv += "\r\n";
}

// "3.25+" as the number "3.25" and the word of its mark ("short": a "+",
// known to be short; "cap": a ">", at the cap of 1000), so that a
// spreadsheet reads the number as one and no cell begins with a "+".
std::string_view SplitMark(std::string_view hours, std::string_view* mark) {
  const size_t end = hours.find_last_not_of("+>");
  const size_t cut = end == std::string_view::npos ? 0 : end + 1;
  const std::string_view marks = hours.substr(cut);
  if (marks.find('>') != std::string_view::npos) {
    *mark = "cap";
  } else if (!marks.empty()) {
    *mark = "short";
  }
  return hours.substr(0, cut);
}

// The comment of a work-order record as a person reads it: the open and
// reopen markers by their words.
std::string_view CommentText(std::string_view entry) {
  const std::string_view comment = Trim(TextField(entry));
  if (comment == Trim(kOpenMarker)) return "OPENED";
  if (comment == Trim(kReopenMarker)) return "REOPENED";
  return comment;
}

// "Clocking out. (8.5)": the period's hours in the brackets.
std::string_view PeriodHours(std::string_view text) {
  const size_t open = text.find('(');
  const size_t close = text.find(')', open == std::string_view::npos ? 0 : open);
  if (open == std::string_view::npos || close == std::string_view::npos) return {};
  return text.substr(open + 1, close - open - 1);
}

}  // namespace

bool ParseExportDate(std::string_view text, int* yyyymmdd) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int value = 0;
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  // 20270105 / 100 is 202701, and its last two digits give month 1; the remainder of 100 gives day
  // 5. The caller's number is set only after these checks.
  const int month = value / 100 % 100;
  const int day = value % 100;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  *yyyymmdd = value;
  return true;
}

namespace {

// A history date (" 1-05-2027") as the export tells it: the ISO date
// ("2027-01-05", "" when the field is none) and the day it stands for
// (20270105; 0 when that is no day of the calendar the export takes).
struct DateOf {
  explicit DateOf(std::string_view field) {
    char d[10];
    for (size_t i = 0; i < 10; ++i) d[i] = i < field.size() ? field[i] : ' ';
    if (d[0] == ' ') d[0] = '0';
    if (d[2] != '-' || d[5] != '-') return;
    int value = 0;
    for (size_t i : {6u, 7u, 8u, 9u, 0u, 1u, 3u, 4u}) {
      if (d[i] < '0' || d[i] > '9') return;
      value = value * 10 + (d[i] - '0');
    }
    valid = true;
    const char iso[10] = {d[6], d[7], d[8], d[9], '-', d[0], d[1], '-', d[3], d[4]};
    std::copy(iso, iso + 10, text);
    const int month = value / 100 % 100, day_of_month = value % 100;
    if (month >= 1 && month <= 12 && day_of_month >= 1 && day_of_month <= 31) day = value;
  }
  DateOf() = default;
  std::string_view Iso() const { return valid ? std::string_view(text, 10) : std::string_view(); }
  bool valid = false;
  int day = 0;
  char text[10] = {};
};

// A field of at most 10 bytes (a number, a name) held in place.
struct ShortText {
  explicit ShortText(std::string_view text) : size(static_cast<uint8_t>(std::min<size_t>(text.size(), 10))) {
    std::copy_n(text.data(), size, bytes);
  }
  std::string_view view() const { return {bytes, size}; }
  bool operator==(const ShortText& other) const { return view() == other.view(); }
  struct Hash {
    size_t operator()(const ShortText& text) const { return std::hash<std::string_view>{}(text.view()); }
  };
  uint8_t size;
  char bytes[10];
};

// Each cancelled work order's number, and who its last entry before the
// point reached named as its holder. A cancelled record names no holder, so
// only these numbers need one carried: far fewer than the numbers a history
// of years holds.
using Holders = std::unordered_map<ShortText, ShortText, ShortText::Hash>;

constexpr std::string_view kCancelledWord = "CANCELLED";

// A wiped-out work order's record, told cheaply: nearly every entry fails
// at the nine bytes, and only a match pays for IsCancelledRecord's copy.
bool IsCancelled(std::string_view entry) {
  return entry.substr(10, kCancelledWord.size()) == kCancelledWord && IsCancelledRecord(entry);
}

// The numbers `history`'s cancelled records name (entries 0 ... count-1,
// the ones the CSV pass reads), each with no holder yet.
Status CancelledNumbers(const HistorySequence& history, size_t block_entries, Holders* holders) {
  return history.ReadBlocks(0, history.count(), block_entries, [&](size_t, std::string_view data) {
    for (size_t at = 0; at + kHistoryEntryLength <= data.size(); at += kHistoryEntryLength) {
      const std::string_view entry = data.substr(at, kHistoryEntryLength);
      if (IsCancelled(entry)) {
        holders->try_emplace(ShortText(Trim(Number(entry))), ShortText(std::string_view()));
      }
    }
    return Status::OK();
  });
}

// The CSV lines of a history, entry by entry in the order things happened:
// what each needs of the entries before it (an employee's clock-in, the
// holder of a work order that is cancelled later, the last date) is kept
// here between blocks. Every entry is looked at in place; only one whose
// line falls in the span is made a line, so that a span at the end of years
// of history costs a pass over their bytes and little more.
class HoursCsv {
 public:
  // `holders`: the numbers whose holder a cancelled record will ask for
  // (CancelledNumbers); a cancelled record of another number names none.
  HoursCsv(int first, int last, Holders holders = {})
      : first_(first), last_(last), holders_(std::move(holders)) {}

  // Hands `emit` the row of each whole entry of `entries` that falls in the
  // span (an entry such as a clock-in makes none of its own).
  template <typename Emit>
  void Add(std::string_view entries, Emit&& emit) {
    for (size_t at = 0; at + kHistoryEntryLength <= entries.size(); at += kHistoryEntryLength) {
      AddEntry(entries.substr(at, kHistoryEntryLength), emit);
    }
  }

 private:
  bool InSpan(int day) const { return day != 0 && day >= first_ && day <= last_; }

  template <typename Emit>
  void AddEntry(std::string_view entry, Emit& emit) {
    const Event::Kind kind = KindOfEntry(entry);
    const DateOf date(DateField(entry));
    if (date.valid) last_date_ = date;
    if (kind == Event::Kind::kOther) return;
    const std::string_view name = Trim(Number(entry));
    Row row;
    row.employee = name;
    row.date = date.Iso();
    switch (kind) {
      case Event::Kind::kClockIn: {
        auto found = clocked_in_.find(name);
        if (found == clocked_in_.end()) found = clocked_in_.emplace(std::string(name), ClockIn{}).first;
        found->second.date = date;
        found->second.time.assign(Trim(TimeField(entry)));
        return;
      }
      case Event::Kind::kClockOut:
      case Event::Kind::kMissedClockOut: {
        const bool missed = kind == Event::Kind::kMissedClockOut;
        auto found = clocked_in_.find(name);
        ClockIn in;
        const bool paired = found != clocked_in_.end();
        if (paired) {
          in = std::move(found->second);
          clocked_in_.erase(found);
        }
        if (!InSpan(paired ? in.date.day : date.day)) return;
        row.kind = missed ? RowKind::kMissedClockOut : RowKind::kClocked;
        row.out = missed ? "" : Trim(TimeField(entry));
        row.hours = missed ? "" : PeriodHours(TextField(entry));
        if (paired) {
          row.date = in.date.Iso();
          row.in = in.time;
        }
        if (missed) {
          row.mark = "short";
          row.comment = "Was not clocked out";
        }
        emit(row);
        return;
      }
      case Event::Kind::kDailyTime:
        if (!InSpan(date.day)) return;
        row.kind = RowKind::kDailyTime;
        row.hours = Trim(TotalField(entry));
        emit(row);
        return;
      case Event::Kind::kHoursCorrected:
      case Event::Kind::kDayTimeCorrected: {
        if (!InSpan(date.day)) return;
        // A correction by hand is told as one: the new value, and in the
        // comment what it was.
        const bool hours = kind == Event::Kind::kHoursCorrected;
        const size_t word = (hours ? kHoursWereText : kDayTimeWasText).size();
        row.before = Trim(TextField(entry).substr(word));
        const std::string was = "was " + std::string(row.before);
        row.kind = hours ? RowKind::kHoursCorrected : RowKind::kDayTimeCorrected;
        row.in = Trim(TimeField(entry));
        row.hours = SplitMark(Trim(TotalField(entry)), &row.mark);
        row.comment = was;
        emit(row);
        return;
      }
      case Event::Kind::kWorkOrder:
        row.work_order = name;
        row.employee = {};
        // A cancelled record has lost its holder and its date: the holder
        // its last entry named, under the date of the entry before it.
        if (IsCancelled(entry)) {
          if (!InSpan(last_date_.day)) return;
          row.kind = RowKind::kCancelled;
          row.date = last_date_.Iso();
          if (auto held = holders_.find(ShortText(name)); held != holders_.end()) {
            row.employee = held->second.view();
          }
          row.comment = "CANCELLED";
          emit(row);
          return;
        }
        row.employee = Trim(Holder(entry));
        if (!holders_.empty()) {
          if (auto held = holders_.find(ShortText(name)); held != holders_.end()) {
            held->second = ShortText(row.employee);
          }
        }
        if (!InSpan(date.day)) return;
        row.kind = RowKind::kWorkOrder;
        row.in = Trim(TimeField(entry));
        row.total = SplitMark(Trim(TotalField(entry)), &row.mark);
        row.comment = CommentText(entry);
        emit(row);
        return;
      case Event::Kind::kOther:
        return;
    }
  }

  struct ClockIn {
    DateOf date;
    std::string time;
  };
  const int first_, last_;
  // Each employee's clock-in that no clock-out has ended yet.
  std::map<std::string, ClockIn, std::less<>> clocked_in_;
  // Only the numbers some cancelled record names; written at most work-order
  // entries, so by hash.
  Holders holders_;
  // The date of the last entry that had one.
  DateOf last_date_;
};

// Hundredths of an hour, summed without a float's error.
int64_t Hundredths(std::string_view hours) {
  return static_cast<int64_t>(std::llround(ReadDouble(std::string(hours)) * 100));
}

std::string HoursFigure(int64_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "",
                static_cast<long long>(std::llabs(hundredths) / 100),
                static_cast<long long>(std::llabs(hundredths) % 100));
  return text;
}

// The summary for payroll: per employee and day, the hours clocked (the
// periods that began that day, and a correction of the clocked hours made
// that day by what it changed) and the hours booked on work orders (the
// daily time filed for that day); then each employee's total of the span.
// The mark: "short" where a missed clock-out left the day short,
// "corrected" where a correction changed the clocked hours.
class HoursSummary {
 public:
  void Take(const Row& row) {
    switch (row.kind) {
      case RowKind::kClocked:
        Day(row).clocked += Hundredths(row.hours);
        break;
      case RowKind::kDailyTime:
        Day(row).chargeable += Hundredths(row.hours);
        break;
      case RowKind::kMissedClockOut:
        Day(row).short_ = true;
        break;
      case RowKind::kHoursCorrected: {
        Totals& day = Day(row);
        day.clocked += Hundredths(row.hours) - Hundredths(row.before);
        day.corrected = true;
        break;
      }
      case RowKind::kDayTimeCorrected:
      case RowKind::kCancelled:
      case RowKind::kWorkOrder:
        break;
    }
  }

  std::string Csv() const {
    std::string csv = kSummaryHeader;
    for (const auto& [employee, days] : days_) {
      Totals span;
      for (const auto& [date, day] : days) {
        AppendRow(employee, date, day, &csv);
        span.clocked += day.clocked;
        span.chargeable += day.chargeable;
        span.short_ = span.short_ || day.short_;
        span.corrected = span.corrected || day.corrected;
      }
      AppendRow(employee, "total", span, &csv);
    }
    return csv;
  }

 private:
  struct Totals {
    int64_t clocked = 0, chargeable = 0;
    bool short_ = false, corrected = false;
  };
  Totals& Day(const Row& row) { return days_[std::string(row.employee)][std::string(row.date)]; }
  static void AppendRow(const std::string& employee, const std::string& date, const Totals& t,
                        std::string* csv) {
    std::string mark = t.short_ ? "short" : "";
    if (t.corrected) mark += mark.empty() ? "corrected" : " corrected";
    AppendLine(employee, date, HoursFigure(t.clocked), HoursFigure(t.chargeable), mark, csv);
  }
  static void AppendLine(std::string_view a, std::string_view b, std::string_view c,
                         std::string_view d, std::string_view e, std::string* csv) {
    AppendCsvCell(a, csv);
    for (std::string_view f : {b, c, d, e}) {
      *csv += ',';
      AppendCsvCell(f, csv);
    }
    *csv += "\r\n";
  }
  std::map<std::string, std::map<std::string, Totals>> days_;
};

// The CSV is handed on once this much has gathered.
constexpr size_t kPieceBytes = 64 * 1024;

// Every entry of the history, oldest first, handed to `on_block` a block
// at a time; the files are looked at before the first block, and once more
// after the last (read by name, a file replaced meanwhile was read mixed).
Status ReadHistory(FileSystem& files, const Pauser& pause,
                   const std::function<Status(const HistorySequence&)>& read) {
  FileSystemEntryFiles entry_files(files);
  HistorySequence history;
  Status s = history.Open(entry_files, pause);
  if (s.ok()) s = history.WholeEntries();
  if (s.ok()) s = read(history);
  return s.ok() ? history.StillAsOpened() : s;
}

}  // namespace

Status StreamHours(const HistorySequence& history, int first, int last, const CsvSink& sink,
                   size_t block_entries) {
  // A first pass for the cancelled numbers, over the same entries, so that
  // the holders kept are theirs alone and the memory stays flat however
  // many numbers the history held.
  Holders holders;
  Status s = CancelledNumbers(history, block_entries, &holders);
  if (!s.ok()) return s;
  std::string csv = kHeader;
  HoursCsv lines(first, last, std::move(holders));
  s = history.ReadBlocks(0, history.count(), block_entries, [&](size_t, std::string_view data) {
    lines.Add(data, [&csv](const Row& row) { AppendLine(row, &csv); });
    if (csv.size() < kPieceBytes) return Status::OK();
    Status sent = sink(csv);
    csv.clear();
    return sent;
  });
  if (!s.ok()) return s;
  return csv.empty() ? Status::OK() : sink(csv);
}

Status StreamHours(FileSystem& files, const Pauser& pause, int first, int last,
                   const CsvSink& sink) {
  return ReadHistory(files, pause, [&](const HistorySequence& history) {
    return StreamHours(history, first, last, sink);
  });
}

Status StreamHoursSummary(FileSystem& files, const Pauser& pause, int first, int last,
                          const CsvSink& sink) {
  // The summary counts no cancelled row, so it needs no holders and no
  // first pass for them.
  HoursCsv lines(first, last);
  HoursSummary summary;
  Status s = ReadHistory(files, pause, [&](const HistorySequence& history) {
    return history.ReadBlocks(0, history.count(), kSequenceBlockEntries, [&](size_t, std::string_view data) {
      lines.Add(data, [&summary](const Row& row) { summary.Take(row); });
      return Status::OK();
    });
  });
  return s.ok() ? sink(summary.Csv()) : s;
}

Status ExportHours(FileSystem& files, const Pauser& pause, int first, int last, std::string* csv) {
  std::string made;
  Status s = StreamHours(files, pause, first, last, [&made](std::string_view piece) {
    made += piece;
    return Status::OK();
  });
  csv->assign(s.ok() ? std::move(made) : std::string(kHeader));
  return s;
}

}  // namespace zv
