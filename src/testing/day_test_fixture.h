// Test fixture for the operations that begin and end a day: an installation
// on FakePlatform (a 3000-byte settings file with names and a site title)
// and helpers to lay out its files and look at them. The platform's
// FaultyFileSystem (fake.faulty_files()) lets a test watch and fail every
// write as it happens.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "clocking/time_clock.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"
#include "testing/file_door.h"
#include "testing/installation.h"
#include "testing/kill_harness.h"

namespace zv::testing_day {

// The settings file of the day tests: every record blank except the site
// title, LastStartDate today (01-11-2027), the names ANNA (1), BOB (2), CARL
// (8) and ZED (33), hours " 0.00" and day's time "0.00" in every slot, and
// then `records` on top.
std::string DaySettings(const std::map<int, std::string>& records);

// Monday 11 January 2027; the Friday before is 01-08-2027.
class DayTest : public ::testing::Test {
 protected:
  static constexpr const char* kToday = "01-11-2027";
  static constexpr const char* kToday10 = " 1-11-2027";  // as a date text
  static constexpr const char* kFriday = "01-08-2027";
  static constexpr const char* kSite = "ACME MACHINE SHOP";

  DayTest() { WriteSettings({}); }
  // A CallAt check still waiting was due after the code under test returned.
  void TearDown() override { EXPECT_EQ(fake.ChecksLeft(), 0u) << "a CallAt check never ran"; }

  FileSystem& files() { return fake.Files(); }

  // A fresh settings file (DaySettings above) with `records` on top.
  void WriteSettings(const std::map<int, std::string>& records);
  void SetRecord(int record, const std::string& text);
  std::string Record(int record);

  // A file of the data directory or, by its absolute path, of a drive.
  void Put(const std::string& name, const std::string& data);
  // The bytes of a file; "(missing)" when there is none.
  std::string Bytes(const std::string& name);

  // Every file below the data directory with its bytes.
  std::map<std::string, std::string> Snapshot();

  // The kill sweep of `work` (run on a fresh TimeClock): killed just before,
  // then just after, each of its writes, `lay_out` ahead of each run and
  // `check` behind it; every run must be killed or get to its end.
  void SweepEveryWrite(const std::function<void()>& lay_out,
                       const std::function<void(TimeClock&)>& work,
                       const std::function<void(const std::string&)>& check);

  // Fails the sync of each of `work`'s writes in turn as `fault` says, with
  // and without a power cut after the run (test_support::
  // FailSyncAtEveryWrite); `check` judges each run on the disc as a new
  // start of the program finds it. Every run must get to its end; the runs,
  // for the suite's own figures.
  test_support::SweepRuns FailEachSync(test_support::SyncFault fault,
                                       const std::function<void()>& lay_out,
                                       const std::function<void()>& work,
                                       const std::function<void(const std::string&)>& check,
                                       int max_writes);

  FakePlatform fake{2027, 1, 11, "08:00:00"};
  TimeClock state{fake};
  ScreenGrid& screen = fake.Screen();
};

}  // namespace zv::testing_day
