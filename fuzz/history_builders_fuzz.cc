// The history entries built from any field texts: always 74 characters in the
// column grid of the work-order record (docs/file-formats.md), each field cut
// or padded in its own columns, so that the entry read back as a record
// gives its fields. The input is name|date|time|hours|event.
#include <cstdint>
#include <string>
#include <vector>

#include "files/history_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "fuzz_support.h"

namespace zv::fuzz {
namespace {

// The entry with its CR LF, as the file holds it, read as a record.
WorkOrder AsRecord(const std::string& entry) {
  FUZZ_CHECK(entry.size() == 74, Show(entry));
  return WorkOrder::FromRecord(entry + "\r\n");
}

void CheckColumns(const char* kind, const WorkOrder& got, const WorkOrder& expected) {
  // Built only when a check fails.
  const auto where = [&] { return std::string(kind) + " " + Show(got.Record()); };
  FUZZ_CHECK(got.woNumber == expected.woNumber, where());
  FUZZ_CHECK(got.woEmployee == expected.woEmployee, where());
  FUZZ_CHECK(got.woDate == expected.woDate, where());
  FUZZ_CHECK(got.woTime == expected.woTime, where());
  FUZZ_CHECK(got.woColour == expected.woColour, where());
  FUZZ_CHECK(got.woTotal == expected.woTotal, where());
  FUZZ_CHECK(got.woComment == expected.woComment, where());
}

WorkOrder Expected(const std::string& number, const std::string& employee,
                   const std::string& date, const std::string& time, const std::string& total,
                   const std::string& comment) {
  WorkOrder order;
  order.woNumber = Pad(number, 10);
  order.woEmployee = Pad(employee, 10);
  order.woDate = Pad(date, 10);
  order.woTime = Pad(time, 5);
  order.woTotal = Pad(total, 10);
  order.woComment = Pad(comment, 23);
  return order;
}

}  // namespace
}  // namespace zv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv;
  using namespace zv::fuzz;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> f = Split(input, '|', 5);
  f.resize(5);
  const std::string& name = f[0];
  const std::string& date = f[1];
  const std::string& time = f[2];
  const std::string& hours = f[3];
  const std::string& event = f[4];

  CheckColumns("clocking", AsRecord(ClockingEntry(name, date, time, hours, event)),
               Expected(name, "", date, time, hours, event));
  CheckColumns("missed clock-out", AsRecord(MissedClockOutEntry(name, date, time, hours)),
               Expected(name, "Notice!", date, time, hours, "Was not clocked out!!"));

  // The day booked is a date text: only a leading "0" is blanked.
  std::string day = Pad(date, 10);
  if (day[0] == '0') day[0] = ' ';
  const std::string daily = DailyTimeEntry(name, date, hours);
  CheckColumns("daily time", AsRecord(daily),
               Expected(name, "\x0f", day, "", hours, "Daily Chargable Time"));
  return 0;
}
