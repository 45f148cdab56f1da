// The three passes that settle what a previous day left open. Each change
// goes through the store: its history entries first, then the records, so
// that a kill in between is finished by the next start from the entries
// and nothing is filed twice or lost.
#include "shell/close_out.h"

#include <string>
#include <vector>

#include "clocking/journal.h"
#include "console/console.h"
#include "console/sound_cues.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "files/work_order_file.h"

namespace zv {

namespace {

constexpr const char* kOvernightComment = "Ran overnight, closed. ";

// The whole settings file; false, with the failure shown, when it cannot be
// read.
bool ReadSettings(Console& console, std::string* data) {
  Status status = SettingsFile(console.platform.Files()).ReadAll(data);
  if (status.ok()) return true;
  ReportFailure(console, "Reading the settings", status);
  return false;
}

// Employee e clocked in on an earlier day and was never clocked out: the
// time is not booked, and the "+" on the hours says so. False, with the
// failure shown, when it could not be stored; the employee then stays
// clocked in, so that the next start settles it.
bool ClockOutOnPaper(Console& console, const ClockConfig& config, const std::string& data, int e) {
  PlayCue(console, Cue::kPip);
  const Stamp stamp = TimeStamp(console.platform);
  const std::string time5 = stamp.time.substr(0, 5);
  const std::string name = SettingsRecordOf(data, EmpRecord(e, kEmpName));
  const std::string hours = SettingsRecordOf(data, EmpRecord(e, kEmpHours));
  const std::string entry = MissedClockOutEntry(name, stamp.date, time5, hours);
  if (!CommitEvent(console, MissedClockOutEvent(e, entry), "Missed clock-out not saved")) {
    return false;
  }
  if (config.ClockPrintSwitch == Switch::kOn) {
    PrintBytes(console, Pad(name, 10) + "  Notice! " + stamp.date + "   " + time5 + "  " +
                            "Was not clocked out!\r\n");
  }
  return true;
}

}  // namespace

void DailyReset(Console& console) {
  std::string data;
  if (!ReadSettings(console, &data)) return;
  const std::string today = SystemDate(console.platform.Now());
  const std::string last_start = SettingsRecordOf(data, kLastStartDateRecord);
  if (last_start == Pad(today, kSettingsRecordLength)) return;

  // The time was booked on the day of the last start, which after a weekend
  // is not yesterday.
  const std::string old_date = DateText(last_start);
  std::vector<std::string> entries;
  for (int e = 1; e <= kEmployees; ++e) {
    const std::string name = SettingsRecordOf(data, EmpRecord(e, kEmpName));
    const std::string day_time = SettingsRecordOf(data, EmpRecord(e, kEmpDayTime));
    if (!TrimLeft(name).empty() && ReadNumber(day_time) > 0) {
      entries.push_back(DailyTimeEntry(name, old_date, day_time));
    }
  }
  // All entries in one append, then the resets, then the new date: a kill
  // before the date leaves a reset that the next start finishes.
  Status status = Store(console.platform.Files()).Commit(DailyResetEvents(entries, today));
  if (!status.done()) ReportFailure(console, "Daily time not filed", status);
}

void SettleMissedClockOuts(Console& console, const ClockConfig& config, Roster& roster) {
  std::string data;
  if (!ReadSettings(console, &data)) return;
  const std::string today = Pad(SystemDate(console.platform.Now()), kSettingsRecordLength);
  for (int e = 1; e <= kEmployees; ++e) {
    bool& clocked_in = roster.Employees[e].ClockedIn;
    if (IsBlank(SettingsRecordOf(data, EmpRecord(e, kEmpInTime)))) {
      clocked_in = false;
    } else if (SettingsRecordOf(data, EmpRecord(e, kEmpInDate)) == today) {
      clocked_in = true;
    } else {
      clocked_in = !ClockOutOnPaper(console, config, data, e);
    }
  }
}

void CloseOvernightWorkOrders(Console& console, const ClockConfig& config,
                              MainScreen& main_screen) {
  WorkOrderFile file(console.platform.Files());
  const std::string today = Pad(TimeStamp(console.platform).date, 10);
  // One read of the whole file: the pass changes only the records it closes,
  // and their positions do not move.
  std::vector<WorkOrder> orders;
  Status status = file.ReadAll(&orders);
  if (!status.ok()) {
    ReportFailure(console, std::string("Reading ") + kWorkOrderFile, status);
    return;
  }
  const int n = static_cast<int>(orders.size());
  for (int r = 1; r <= n; ++r) {
    WorkOrder order = orders[static_cast<size_t>(r - 1)];
    // Only what is still open, opened or reopened, from an earlier day.
    if (order.woDate == today || !order.IsOpen()) continue;
    order.woTotal = NumberText(ReadNumber(order.woTotal)) + "+";
    order.woComment = kOvernightComment;
    order.woEol = "\r\n";
    ClassifyWorkOrder(order);
    if (!CommitEvent(console, WorkOrderEvent(order, r, false),
                     "Closing overnight " + config.ItemWord + "s")) {
      return;
    }
    JournalWorkOrder(console, config, main_screen, order);
  }
}

}  // namespace zv
