// The operations that change the data files, each as a user (or start-up)
// runs it on the fake platform, from a layout of the files of its own, with
// every complete way it can end: the table that the kill sweep and the read
// faults go through. The fixture lays out, runs an operation in a child
// process (so that its keys, clock and memory never reach the next run),
// starts the program again as the next morning would on the same minute,
// and reads and compares what is stored.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "clocking/time_clock.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "testing/day_test_fixture.h"
#include "testing/kill_harness.h"

namespace zv::store_test {

using test_support::WorkOrderRecord;

// What is stored: the three files every change goes to.
struct Stored {
  std::string work_orders, history, settings;
  bool operator==(const Stored&) const = default;
};

// Runs the operation on a state loaded as start-up loads it.
using Script = std::function<void(TimeClock&, FakePlatform&)>;

struct Operation {
  const char* name;
  const char* family;       // opening, closing, clocking, close-out
  const char* start;        // the time of day the operation starts at
  void (*lay_out)(FakePlatform&);
  Script run;                  // the usual way, as scripted
  std::vector<Script> endings;  // other complete ways it may end (the comment time-out)
  int entries;              // history entries that the operation files
};

// --- Layouts. Monday 11 January 2027 (testing/day_test_fixture.h); Anna and
// Bob clocked in at 7:00 and 7:30 today, Carl and Zed out.

void SettingsFor(FakePlatform& fake, const std::map<int, std::string>& records);
// The work orders, with the history holding their records; the history put
// in place counts as done (its log mark is set).
void PutWorkOrders(FakePlatform& fake, const std::vector<std::string>& records);
std::string ClosedBy(const std::string& number, const std::string& who);
// Three work orders, the last open (Bob's); Anna and Bob clocked in.
void OpeningLayout(FakePlatform& t);

// --- Runs

inline const int kAnna = 1, kCarl = 8;

// Employee `e` at the work-order prompt at `start` + 1 s, with the keys of
// `script` (key, seconds after the start).
Script AtPrompt(int e, std::vector<std::pair<Keystrokes, double>> script);

// Every operation, each with the layout it starts from.
extern const std::span<const Operation> kOperations;

// --- The fixture

class StoreOperationTest : public testing_day::DayTest {
 protected:
  // Every file of the data directory goes; then the operation's layout, and
  // the clock at its start.
  void LayOut(const Operation& op);
  void ToStart(const Operation& op);

  // Names, last numbers, switches and clock status as start-up leaves them
  // (clock status from the files: the close-out passes set it so).
  static void LoadAsStartUpDoes(TimeClock& s);

  // The operation in this process, on a fresh state, and the settle after it.
  void RunHere(const Script& run);

  // The next start, quick, on the same minute as the operation (so that a
  // pass it does stamps what the operation would have stamped).
  void NextStart(const Operation& op);

  // Every file of the data directory, and back.
  std::map<std::string, std::string> Keep();
  void PutBack(const std::map<std::string, std::string>& kept);

  Stored Read();

  // Temporary files of whole-file writes left in the data directory.
  std::vector<std::string> Leftovers();
};

// --- Reading what is stored

// Why the files cannot be loaded, or where a record is torn; "" when sound.
std::string Unsound(const Stored& files);

// The figures a change books, by name: each work order's total, each
// employee's hours (with the count of "+" marks) and day's time.
std::map<std::string, float> Booked(const Stored& files);

size_t Entries(const Stored& files);

// The log mark blanked: it says only how far the next start must look.
Stored WithoutLogMark(Stored files);

// The seconds of every EmpInTime blanked. A clock-in carried out again from
// its history entry, which holds the time to the minute, stores ":00"; the
// clock-out measures from the first five characters only.
Stored WithoutClockInSeconds(Stored files);

// Where two stored sets first differ, for a failure message.
std::string FirstDifference(const Stored& a, const Stored& b);

}  // namespace zv::store_test
