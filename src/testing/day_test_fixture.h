// Test fixture for the operations that begin and end a day: an installation
// on FakePlatform (a 3000-byte settings file with names and a site title)
// and helpers to lay out its files and look at them. The platform's
// FaultyFileSystem (fake.faulty_files()) lets a test watch and fail every
// write as it happens.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "console/program_state.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"
#include "testing/installation.h"
#include "testing/kill_harness.h"
#include "testing/file_door.h"

namespace zv::testing_day {

// The settings file of the day tests: every record blank except the site
// title, LastStartDate today (01-11-2027), the names ANNA (1), BOB (2), CARL
// (8) and ZED (33), hours " 0.00" and day's time "0.00" in every slot, and
// then `records` on top.
inline std::string DaySettings(const std::map<int, std::string>& records) {
  std::string data(kSettingsLength, ' ');
  auto set = [&data](int record, const std::string& text, size_t width = 10) {
    SetField(data, static_cast<size_t>(record - 1) * 10, width, text);
  };
  set(kSiteNameRecord, "ACME MACHINE SHOP", 35);
  set(kLastStartDateRecord, "01-11-2027");
  set(EmpRecord(1, kEmpName), "ANNA");
  set(EmpRecord(2, kEmpName), "BOB");
  set(EmpRecord(8, kEmpName), "CARL");
  set(EmpRecord(33, kEmpName), "ZED");
  for (int e = 1; e <= kEmployees; ++e) {
    set(EmpRecord(e, kEmpHours), " 0.00");
    set(EmpRecord(e, kEmpDayTime), "0.00");
  }
  for (const auto& [record, text] : records) set(record, text);
  return data;
}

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
  void WriteSettings(const std::map<int, std::string>& records) {
    Put(kSettingsFile, DaySettings(records));
  }
  void SetRecord(int record, const std::string& text) {
    ASSERT_TRUE(test_support::Door(files()).WriteRecord(record, text).ok()) << record;
  }
  std::string Record(int record) {
    std::string text;
    EXPECT_TRUE(SettingsFile(files()).Read(record, &text).ok()) << record;
    return text;
  }

  // A file of the data directory or, by its absolute path, of a drive.
  void Put(const std::string& name, const std::string& data) {
    test_support::PutFile(fake, name, data);
  }
  // The bytes of a file; "(missing)" when there is none.
  std::string Bytes(const std::string& name) {
    return test_support::FileBytes(fake, name, "(missing)");
  }

  // Every file below the data directory with its bytes.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(fake.DataDir())) {
      if (!e.is_regular_file()) continue;
      std::string data;
      EXPECT_TRUE(files().ReadAll(e.path().string(), &data).ok());
      all[std::filesystem::relative(e.path(), fake.DataDir()).string()] = data;
    }
    return all;
  }

  // The kill sweep of `work` (run on a fresh State): killed just before,
  // then just after, each of its writes, `lay_out` ahead of each run and
  // `check` behind it; every run must be killed or get to its end.
  void SweepEveryWrite(const std::function<void()>& lay_out,
                       const std::function<void(State&)>& work,
                       const std::function<void(const std::string&)>& check) {
    const test_support::SweepRuns runs = test_support::KillAtEveryWrite(
        fake.faulty_files(), lay_out,
        [this, &work] {
          State s(fake);
          work(s);
        },
        check, 50);
    EXPECT_TRUE(runs.finished);
    EXPECT_GT(runs.kill_points, 0);
    EXPECT_EQ(runs.broken, "");
    // And each write's sync failed as Linux fails it, with and without a
    // power cut after the run: every outcome one a kill could leave.
    for (test_support::SyncFault fault : test_support::kSyncFaults) {
      const test_support::SweepRuns failed = test_support::FailSyncAtEveryWrite(
          fake.faulty_files(), fault, lay_out,
          [this, &work] {
            State s(fake);
            work(s);
          },
          [&](const std::string& when) {
            fake.faulty_files().Heal();
            check(when);
          },
          50);
      EXPECT_TRUE(failed.finished) << test_support::SyncFaultName(fault);
      EXPECT_EQ(failed.broken, "") << test_support::SyncFaultName(fault);
    }
  }

  FakePlatform fake{2027, 1, 11, "08:00:00"};
  State state{fake};
  ScreenGrid& screen = fake.Screen();
};

}  // namespace zv::testing_day
