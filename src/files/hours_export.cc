#include "files/hours_export.h"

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

std::string Trimmed(std::string_view text) { return TrimLeft(TrimRight(text)); }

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

int DayNumber(const std::string& iso) {
  int day = 0;
  return ParseExportDate(iso, &day) ? day : 0;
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

namespace {

struct Row {
  std::string kind, employee, date, in, out, hours, work_order, total, comment;
};

std::string CsvLine(const Row& row) {
  std::string line;
  for (const std::string* f : {&row.kind, &row.employee, &row.date, &row.in, &row.out,
                               &row.hours, &row.work_order, &row.total, &row.comment}) {
    if (f != &row.kind) line += ',';
    line += CsvCell(Cp437ToUtf8(*f));
  }
  return line + "\r\n";
}

// The comment of a work-order record as a person reads it: the open and
// reopen markers by their words.
std::string CommentText(const WorkOrder& order) {
  const std::string comment = Trimmed(order.woComment);
  if (comment == Trimmed(kOpenMarker)) return "OPENED";
  if (comment == Trimmed(kReopenMarker)) return "REOPENED";
  return comment;
}

// "Clocking out. (8.5)": the period's hours in the brackets.
std::string PeriodHours(std::string_view text) {
  const size_t open = text.find('(');
  const size_t close = text.find(')', open == std::string_view::npos ? 0 : open);
  if (open == std::string_view::npos || close == std::string_view::npos) return "";
  return std::string(text.substr(open + 1, close - open - 1));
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

Status ExportHours(FileSystem& files, int first, int last, std::string* csv) {
  csv->assign(kHeader);
  std::string data;
  if (files.Exists(kHistoryFile)) {
    Status s = files.ReadAll(kHistoryFile, &data);
    if (!s.ok()) return s;
  }
  return ExportHistory(data, first, last, csv);
}

Status ExportHistory(std::string_view data, int first, int last, std::string* csv) {
  csv->assign(kHeader);
  if (data.size() % kHistoryEntryLength != 0) {
    return Status::Error("The history file is damaged: " + std::to_string(data.size()) +
                         " bytes, not a whole number of entries");
  }
  // Each employee's clock-in that no clock-out has ended yet: date and time.
  std::map<std::string, std::pair<std::string, std::string>> clocked_in;
  // A cancelled record carries no date: it is told under the date of the
  // entry before it (the history is in the order things happened).
  std::string last_date;
  for (size_t at = 0; at < data.size(); at += kHistoryEntryLength) {
    const std::string_view entry = data.substr(at, kHistoryEntryLength);
    const Event event = EventOfEntry(entry);
    const WorkOrder fields = WorkOrder::FromRecord(entry);
    const std::string name = Trimmed(fields.woNumber);
    const std::string date = IsoDate(fields.woDate);
    const std::string time = Trimmed(fields.woTime);
    if (!date.empty()) last_date = date;
    Row row;
    switch (event.kind) {
      case Event::Kind::kClockIn:
        clocked_in[name] = {date, time};
        continue;
      case Event::Kind::kClockOut:
      case Event::Kind::kMissedClockOut: {
        const bool missed = event.kind == Event::Kind::kMissedClockOut;
        row = {missed ? "missed clock-out" : "clocked", name, date, "", missed ? "" : time,
               missed ? "" : PeriodHours(entry.substr(51, 23)), "", "", ""};
        if (auto in = clocked_in.find(name); in != clocked_in.end()) {
          row.date = in->second.first;
          row.in = in->second.second;
          clocked_in.erase(in);
        }
        if (missed) row.comment = "Was not clocked out";
        break;
      }
      case Event::Kind::kDailyTime:
        row = {"daily time", name, date, "", "", Trimmed(fields.woTotal), "", "", ""};
        break;
      case Event::Kind::kWorkOrder:
        if (IsCancelledRecord(entry)) {
          row = {"cancelled", "", last_date, "", "", "", name, "", "CANCELLED"};
        } else {
          row = {"work order", Trimmed(fields.woEmployee), date, time, "", "", name,
                 Trimmed(fields.woTotal), CommentText(fields)};
        }
        break;
      case Event::Kind::kOther:
        continue;
    }
    const int day = DayNumber(row.date);
    if (day < first || day > last) continue;
    *csv += CsvLine(row);
  }
  return Status::OK();
}

}  // namespace zv
