// The three passes that settle what a previous day left open. Each one
// writes its history entries before the settings or work-order records that
// mark the work as done: a crash in between makes the next start do the
// step again, which may file an entry twice but never loses one.
#include "shell/close_out.h"

#include <string>
#include <utility>
#include <vector>

#include "clocking/journal.h"
#include "clocking/time_text.h"
#include "console/console.h"
#include "console/sound_cues.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"

namespace zv {

namespace {

constexpr const char* kOvernightComment = "Ran overnight, closed. ";

}  // namespace

void DailyReset(State& state) {
  FileSystem& files = state.platform.Files();
  SettingsFile settings(files);
  std::string data;
  Status status = settings.ReadAll(&data);
  if (!status.ok()) {
    ReportFailure(state, "Reading the settings", status);
    return;
  }
  const std::string today = SystemDate(state.platform.Now());
  const std::string last_start = SettingsRecordOf(data, kLastStartDateRecord);
  if (last_start == Pad(today, kSettingsRecordLength)) return;

  // The time was booked on the day of the last start, which after a weekend
  // is not yesterday.
  const std::string old_date = DateText(last_start);
  std::string entries;
  std::vector<std::pair<int, std::string>> records;
  for (int e = 1; e <= kEmployees; ++e) {
    const std::string name = SettingsRecordOf(data, EmpRecord(e, kEmpName));
    const std::string day_time = SettingsRecordOf(data, EmpRecord(e, kEmpDayTime));
    if (!TrimLeft(name).empty() && ReadNumber(day_time) > 0) {
      entries += DailyTimeEntry(name, old_date, day_time) + "\r\n";
    }
    records.emplace_back(EmpRecord(e, kEmpDayTime), "0.00");
  }
  records.emplace_back(kLastStartDateRecord, today);

  // All entries in one append, then the reset and the new date in one
  // replacement of the settings file. Nothing is reset that was not filed.
  if (!entries.empty()) {
    status = files.Append(kHistoryFile, entries);
    if (!status.ok()) {
      ReportFailure(state, "Daily time not filed", status);
      return;
    }
  }
  status = settings.WriteMany(records);
  if (!status.ok()) ReportFailure(state, "Daily time not reset", status);
}

void SettleMissedClockOuts(State& state) {
  FileSystem& files = state.platform.Files();
  SettingsFile settings(files);
  std::string data;
  Status status = settings.ReadAll(&data);
  if (!status.ok()) {
    ReportFailure(state, "Reading the settings", status);
    return;
  }
  const std::string today = Pad(SystemDate(state.platform.Now()), kSettingsRecordLength);

  for (int e = 1; e <= kEmployees; ++e) {
    Employee& employee = state.Employees[e];
    const std::string in_time = SettingsRecordOf(data, EmpRecord(e, kEmpInTime));
    if (IsBlank(in_time)) {
      employee.clocked_in = false;
      continue;
    }
    if (SettingsRecordOf(data, EmpRecord(e, kEmpInDate)) == today) {
      employee.clocked_in = true;
      continue;
    }

    // Clocked in on an earlier day and never clocked out: the time is not
    // booked, and the "+" on the hours says so.
    PlayCue(state, "pip");
    const Stamp stamp = TimeStamp(state.platform);
    const std::string time5 = stamp.time.substr(0, 5);
    const std::string name = SettingsRecordOf(data, EmpRecord(e, kEmpName));
    const std::string hours = SettingsRecordOf(data, EmpRecord(e, kEmpHours));

    status = AppendHistory(files, MissedClockOutEntry(name, stamp.date, time5, hours));
    if (!status.ok()) {
      // Left clocked in, so that the next start files it.
      ReportFailure(state, "Missed clock-out not filed", status);
      employee.clocked_in = true;
      continue;
    }
    status = settings.WriteMany({{EmpRecord(e, kEmpInTime), ""},
                                 {EmpRecord(e, kEmpHours), TrimRight(hours) + "+"}});
    if (!status.ok()) {
      ReportFailure(state, "Missed clock-out not saved", status);
      employee.clocked_in = true;
      continue;
    }
    if (state.ClockPrintSwitch == "on") {
      PrintBytes(state, Pad(name, 10) + "  Notice! " + stamp.date + "   " + time5 + "  " +
                            "Was not clocked out!\r\n");
    }
    employee.clocked_in = false;
  }
}

void CloseOvernightWorkOrders(State& state) {
  WorkOrderFile file(state.platform.Files());
  const std::string today = TimeStamp(state.platform).date;
  // One read of the whole file: the pass writes only the records it closes,
  // and their positions do not move.
  std::vector<WorkOrder> orders;
  Status status = file.ReadAll(&orders);
  if (!status.ok()) {
    ReportFailure(state, std::string("Reading ") + kWorkOrderFile, status);
    return;
  }
  const int n = static_cast<int>(orders.size());
  for (int r = 1; r <= n; ++r) {
    WorkOrder& order = orders[static_cast<size_t>(r - 1)];
    if (order.woDate == Pad(today, 10) || order.woComment.compare(0, 4, kReopenMarker, 0, 4) != 0) {
      continue;
    }
    order.woTotal = NumberText(ReadNumber(order.woTotal)) + "+";
    order.woComment = kOvernightComment;
    order.woEol = "\r\n";
    status = file.Write(r, order);
    if (!status.ok()) {
      ReportFailure(state, "Closing overnight " + state.ItemWord + "s", status);
      return;
    }
    JournalWorkOrder(state, r);
  }
}

}  // namespace zv
