/*
 * Lays out a day test's files, reads them back, and repeats an operation under injected write and
 * sync faults. DaySettings builds the settings bytes in memory and WriteSettings puts them on the
 * fake disc. The sweeps take three callbacks: one lays out the files, one does the work, and one
 * judges what is left. SweepEveryWrite first kills the work around its writes, then hands the same
 * callbacks to FailEachSync once for each kind of sync fault.
 */
#include "testing/day_test_fixture.h"

#include <filesystem>

namespace zv::testing_day {

std::string DaySettings(const std::map<int, std::string>& records) {
  std::string data(kSettingsLength, ' ');
  // Records are 10 bytes wide and numbered from 1, so record 3 starts at byte 20. The site title
  // passes its own width of 35 and so runs on into the three records after its first.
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
  // Applied last, so a caller's record wins over the defaults above.
  for (const auto& [record, text] : records) set(record, text);
  return data;
}

void DayTest::WriteSettings(const std::map<int, std::string>& records) {
  Put(kSettingsFile, DaySettings(records));
}

void DayTest::SetRecord(int record, const std::string& text) {
  // ASSERT leaves only this helper on failure; the calling test carries on.
  ASSERT_TRUE(test_support::Door(files()).WriteRecord(record, text).ok()) << record;
}

std::string DayTest::Record(int record) {
  std::string text;
  EXPECT_TRUE(SettingsFile(files()).Read(record, &text).ok()) << record;
  return text;
}

void DayTest::Put(const std::string& name, const std::string& data) {
  test_support::PutFile(fake, name, data);
}

std::string DayTest::Bytes(const std::string& name) {
  return test_support::FileBytes(fake, name, "(missing)");
}

std::map<std::string, std::string> DayTest::Snapshot() {
  // Keys are paths relative to the data directory. Folders are skipped, so an empty one leaves no
  // trace in the result.
  std::map<std::string, std::string> all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(fake.DataDir())) {
    if (!e.is_regular_file()) continue;
    std::string data;
    EXPECT_TRUE(files().ReadAll(e.path().string(), &data).ok());
    all[std::filesystem::relative(e.path(), fake.DataDir()).string()] = data;
  }
  return all;
}

void DayTest::SweepEveryWrite(const std::function<void()>& lay_out,
                              const std::function<void(TimeClock&)>& work,
                              const std::function<void(const std::string&)>& check) {
  const test_support::SweepRuns runs = test_support::KillAtEveryWrite(
      fake.faulty_files(), lay_out,
      [this, &work] {
        // A new TimeClock for each run keeps memory from a killed run out of the next one.
        TimeClock s(fake);
        work(s);
      },
      check, 50);
  EXPECT_TRUE(runs.finished);
  // Work that wrote nothing would pass the sweep without testing anything, so at least one kill
  // point is demanded.
  EXPECT_GT(runs.kill_points, 0);
  EXPECT_EQ(runs.broken, "");
  // And each write's sync failed as Linux fails it, with and without a
  // power cut after the run: every outcome one a kill could leave.
  for (test_support::SyncFault fault : test_support::kSyncFaults) {
    FailEachSync(
        fault, lay_out,
        [this, &work] {
          TimeClock s(fake);
          work(s);
        },
        check, 50);
  }
}

test_support::SweepRuns DayTest::FailEachSync(test_support::SyncFault fault,
                                              const std::function<void()>& lay_out,
                                              const std::function<void()>& work,
                                              const std::function<void(const std::string&)>& check,
                                              int max_writes) {
  const test_support::SweepRuns runs = test_support::FailSyncAtEveryWrite(
      fake.faulty_files(), fault, lay_out, work,
      [&](const std::string& when) {
        // The fault is lifted and the restart simulated before the check, so that it judges the
        // disc and not the failure still in force.
        fake.faulty_files().Heal();
        fake.faulty_files().ProgramStartsAgain();
        check(when);
      },
      max_writes);
  // The fault's name goes into the message because SweepEveryWrite comes through here once per
  // fault.
  EXPECT_TRUE(runs.finished) << test_support::SyncFaultName(fault);
  EXPECT_EQ(runs.broken, "") << test_support::SyncFaultName(fault);
  return runs;
}

}  // namespace zv::testing_day
