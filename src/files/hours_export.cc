#include "files/hours_export.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "files/history_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/cp437.h"

namespace zv {

namespace {

constexpr const char* kHeader =
    "kind,employee,date,in,out,hours,work order,total,comment\r\n";

// " 1-05-2027" (a history date) as "2027-01-05"; "" when it is none.
std::string IsoDate(std::string_view date_text) {
  std::string d = Pad(date_text, 10);
  if (d[0] == ' ') d[0] = '0';
  for (int i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (d[static_cast<size_t>(i)] < '0' || d[static_cast<size_t>(i)] > '9') return "";
  }
  if (d[2] != '-' || d[5] != '-') return "";
  return d.substr(6, 4) + "-" + d.substr(0, 2) + "-" + d.substr(3, 2);
}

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

// A line's fields in code page 437, each a view of the entry or of a text
// that outlives the line.
struct Row {
  std::string_view kind, employee, date, in, out, hours, work_order, total, comment;
};

void AppendLine(const Row& row, std::string* csv) {
  AppendCsvCell(row.kind, csv);
  for (std::string_view f : {row.employee, row.date, row.in, row.out, row.hours, row.work_order,
                             row.total, row.comment}) {
    *csv += ',';
    AppendCsvCell(f, csv);
  }
  *csv += "\r\n";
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
  const int month = value / 100 % 100;
  const int day = value % 100;
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  *yyyymmdd = value;
  return true;
}

namespace {

// The CSV lines of a history, entry by entry in the order things happened:
// what each needs of the entries before it (an employee's clock-in, the
// last date) is kept here between blocks.
class HoursCsv {
 public:
  HoursCsv(int first, int last) : first_(first), last_(last) {}

  // Adds the lines of whole entries to `*csv`.
  void Add(std::string_view entries, std::string* csv) {
    for (size_t at = 0; at + kHistoryEntryLength <= entries.size(); at += kHistoryEntryLength) {
      AddEntry(entries.substr(at, kHistoryEntryLength), csv);
    }
  }

 private:
  void AddEntry(std::string_view entry, std::string* csv) {
    const Event::Kind kind = EventOfEntry(entry).kind;
    const std::string_view name = Trim(Number(entry));
    const std::string date = IsoDate(DateField(entry));
    const std::string_view time = Trim(TimeField(entry));
    if (!date.empty()) last_date_ = date;
    Row row;
    std::pair<std::string, std::string> in;  // the clock-in a clock-out ends
    std::string was;                         // what a correction changed
    switch (kind) {
      case Event::Kind::kClockIn: {
        auto [at, made] = clocked_in_.try_emplace(std::string(name));
        at->second = {date, std::string(time)};
        return;
      }
      case Event::Kind::kClockOut:
      case Event::Kind::kMissedClockOut: {
        const bool missed = kind == Event::Kind::kMissedClockOut;
        row = {missed ? "missed clock-out" : "clocked", name, date, "", missed ? "" : time,
               missed ? "" : PeriodHours(TextField(entry)), "", "", ""};
        if (auto found = clocked_in_.find(name); found != clocked_in_.end()) {
          in = std::move(found->second);
          clocked_in_.erase(found);
          row.date = in.first;
          row.in = in.second;
        }
        if (missed) row.comment = "Was not clocked out";
        break;
      }
      case Event::Kind::kDailyTime:
        row = {"daily time", name, date, "", "", Trim(TotalField(entry)), "", "", ""};
        break;
      case Event::Kind::kHoursCorrected:
      case Event::Kind::kDayTimeCorrected: {
        // A correction by hand is told as one: the new value, and in the
        // comment what it was.
        const bool hours = kind == Event::Kind::kHoursCorrected;
        const size_t word = (hours ? kHoursWereText : kDayTimeWasText).size();
        was = "was " + std::string(Trim(TextField(entry).substr(word)));
        row = {hours ? "hours corrected" : "day time corrected", name, date, time, "",
               Trim(TotalField(entry)), "", "", was};
        break;
      }
      case Event::Kind::kWorkOrder:
        if (IsCancelledRecord(entry)) {
          row = {"cancelled", "", last_date_, "", "", "", name, "", "CANCELLED"};
        } else {
          row = {"work order", Trim(Holder(entry)), date, time, "", "", name,
                 Trim(TotalField(entry)), CommentText(entry)};
        }
        break;
      case Event::Kind::kOther:
        return;
    }
    int day = 0;
    if (!ParseExportDate(row.date, &day) || day < first_ || day > last_) return;
    AppendLine(row, csv);
  }

  const int first_, last_;
  // Each employee's clock-in that no clock-out has ended yet: date and time.
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> clocked_in_;
  // A cancelled record carries no date: it is told under the date of the
  // entry before it.
  std::string last_date_;
};

Status Damaged(const std::string& name, int64_t length) {
  return Status::Error(StatusCode::kDamaged, "The " + std::string(name == kHistoryFile ? "history" : name) +
                                                 " file is damaged: " + std::to_string(length) +
                                                 " bytes, not a whole number of entries");
}

// The CSV is handed on once this much has gathered.
constexpr size_t kPieceBytes = 64 * 1024;

}  // namespace

Status StreamHours(FileSystem& files, const std::vector<std::string>& sources, int first, int last,
                   const CsvSink& sink, size_t block_entries) {
  // Every file is looked at before anything goes out.
  std::vector<int64_t> lengths;
  for (const std::string& name : sources) {
    int64_t length = -1;
    Status s = files.Length(name, &length);
    if (s.Is(StatusCode::kNotFound)) length = 0;
    else if (!s.ok()) return s;
    if (length % static_cast<int64_t>(kHistoryEntryLength) != 0) return Damaged(name, length);
    lengths.push_back(length);
  }
  std::string csv = kHeader;
  HoursCsv lines(first, last);
  const size_t block = std::max<size_t>(block_entries, 1) * kHistoryEntryLength;
  std::string data;
  for (size_t f = 0; f < sources.size(); ++f) {
    const std::string& name = sources[f];
    std::string first_entry;
    for (int64_t at = 0; at < lengths[f]; at += static_cast<int64_t>(block)) {
      const size_t want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(block), lengths[f] - at));
      Status s = files.ReadAt(name, at, want, &data);
      if (!s.ok()) return s;
      if (data.size() != want) {
        return Status::Error(StatusCode::kIOError, "The " + name + " file became shorter while it was read");
      }
      if (at == 0) first_entry = data.substr(0, kHistoryEntryLength);
      lines.Add(data, &csv);
      if (csv.size() >= kPieceBytes) {
        s = sink(csv);
        if (!s.ok()) return s;
        csv.clear();
      }
    }
    if (lengths[f] > 0) {
      Status s = files.ReadAt(name, 0, kHistoryEntryLength, &data);
      if (!s.ok()) return s;
      if (data != first_entry) {
        return Status::Error(StatusCode::kIOError,
                             "The " + name + " file was replaced while it was read; export again");
      }
    }
  }
  return csv.empty() ? Status::OK() : sink(csv);
}

Status ExportHours(FileSystem& files, int first, int last, std::string* csv) {
  std::string made;
  Status s = StreamHours(files, kExportSources, first, last, [&made](std::string_view piece) {
    made += piece;
    return Status::OK();
  });
  csv->assign(s.ok() ? std::move(made) : std::string(kHeader));
  return s;
}

Status ExportHistory(std::string_view data, int first, int last, std::string* csv) {
  csv->assign(kHeader);
  if (data.size() % kHistoryEntryLength != 0) {
    return Status::Error("The history file is damaged: " + std::to_string(data.size()) +
                         " bytes, not a whole number of entries");
  }
  HoursCsv(first, last).Add(data, csv);
  return Status::OK();
}

}  // namespace zv
