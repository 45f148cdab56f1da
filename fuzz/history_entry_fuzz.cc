// The store reads what a history entry stands for when it finishes a change
// a kill cut short (EventOfEntry). Any bytes give a kind and never a crash;
// an entry built by the system's own builders gives the kind it was built
// as, with the employee's clock-in time and date in the system's form; and
// a work-order record gives a work-order event unless it is one of the other
// kinds' layouts.
#include <cstdint>
#include <string>

#include "files/history_file.h"
#include "files/store.h"
#include "files/text.h"
#include "fuzz_support.h"

namespace zv::fuzz {
namespace {

void CheckAnyBytes(const std::string& bytes) {
  const Event event = EventOfEntry(bytes);
  FUZZ_CHECK(event.entry == bytes, Show(bytes));
  if (bytes.size() != 76 || bytes.substr(74) != "\r\n") {
    FUZZ_CHECK(event.kind == Event::Kind::kOther, Show(bytes));
  }
  if (event.kind == Event::Kind::kClockIn) {
    // "hh:mm:00" and "mm-dd-yyyy" as the settings file holds them.
    FUZZ_CHECK(event.in_time.size() == 8 && event.in_time.substr(5) == ":00" &&
                   event.in_time[0] != ' ',
               Show(bytes) + " gives " + Show(event.in_time));
    FUZZ_CHECK(event.in_date.size() == 10 && event.in_date[0] != ' ',
               Show(bytes) + " gives " + Show(event.in_date));
  }
}

void CheckBuiltEntries(FuzzInput& in) {
  // A name is never blank (a blank slot clocks nothing) and its first
  // character is not code 15 (names hold no control bytes).
  std::string name = in.Text(9);
  if (IsBlank(name)) name = "A";
  if (name[0] == '\x0f') name[0] = 'B';
  const std::string date = in.Text(10);
  const std::string time5 = in.Text(5);
  const std::string hours = in.Text(10);
  const std::string period = in.Text(6);
  struct Built {
    std::string entry;
    Event::Kind kind;
  };
  const Built built[] = {
      {ClockingEntry(name, date, time5, hours, "Clocking in. ") + "\r\n", Event::Kind::kClockIn},
      {ClockingEntry(name, date, time5, hours, "Clocking out. (" + period + ")") + "\r\n",
       Event::Kind::kClockOut},
      {MissedClockOutEntry(name, date, time5, hours) + "\r\n", Event::Kind::kMissedClockOut},
      {DailyTimeEntry(name, date, hours) + "\r\n", Event::Kind::kDailyTime},
  };
  for (const Built& b : built) {
    FUZZ_CHECK(EventOfEntry(b.entry).kind == b.kind, Show(b.entry));
  }
  // A work-order record: its holder is a name, its colour never blank.
  WorkOrder order;
  order.woNumber = Pad(in.Text(9), 10);
  order.woEmployee = Pad(name, 10);
  order.woColour = Pad(" 2", 6);
  order.woComment = Pad(in.Text(23), 23);
  FUZZ_CHECK(EventOfEntry(order.Record()).kind == Event::Kind::kWorkOrder, Show(order.Record()));
}

}  // namespace
}  // namespace zv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv::fuzz;
  CheckAnyBytes(std::string(reinterpret_cast<const char*>(data), size));
  FuzzInput in(data, size);
  CheckBuiltEntries(in);
  return 0;
}
