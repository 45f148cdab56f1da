// The installation the clocking tests run on: a settings file made as a new
// installation makes it, in the fake platform's data directory, and a TimeClock
// loaded from it as start-up loads it, with journal and clock lines printed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "clocking/time_clock.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"
#include "testing/file_door.h"
#include "testing/installation.h"

namespace zv::clocking_test {

// Slots 1-3 are named, in mixed case as a shop types them; slot 4 is empty.
inline const std::map<int, std::string> kStaff = {{1, "Anna"}, {2, "Bruno"}, {3, "Carla"}};

class Installation {
 public:
  // 5 January 2027 at `hhmmss`; journal and clock lines printed (option J).
  explicit Installation(const std::string& hhmmss = "08:00:00",
                        const std::map<int, std::string>& names = kStaff);
  // A CallAt check still waiting was due after the code under test returned.
  ~Installation() { EXPECT_EQ(platform.ChecksLeft(), 0u) << "a CallAt check never ran"; }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  // Names, last numbers, clock status and macros, as start-up takes them.
  void LoadEmployees();

  std::string Setting(int employee, EmployeeField field);
  void SetSetting(int employee, EmployeeField field, const std::string& text);

  // Replaces the work-order file with these records (as a test's starting
  // point) and sets WorkOrderCount and ListPosition as start-up does.
  void WriteWorkOrders(const std::vector<std::string>& records);
  void WriteFile(const std::string& name, const std::string& data);

  // Every byte of a data file; "" when it is missing.
  std::string Bytes(const std::string& name) { return test_support::FileBytes(platform, name); }
  std::string WorkOrders() { return Bytes(kWorkOrderFile); }
  std::string History() { return Bytes(kHistoryFile); }
  std::string WorkOrderAt(int position);

  // What the main loop does once a command's screen is on the terminal:
  // the last change settled.
  void Settle();

  // A time of day on the test's day, as an epoch for scripting keys.
  double At(const std::string& hhmmss) const { return platform.At(hhmmss); }

  FakePlatform platform;
  TimeClock state;
};

}  // namespace zv::clocking_test
