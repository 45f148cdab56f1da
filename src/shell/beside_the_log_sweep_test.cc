// The changes beside the log (a name, the password, the clearing and the
// filing of the clocked hours, the half-hour save, the history shortening)
// stopped at every write as a kill and as a power cut stops them, cut
// inside every write a sector at a time, and with the sync of every write
// failing (once, EIO once, EIO from then on; each with and without a power
// cut after the run). After the restart that follows, the files must hold
// the state before or the state after, whole; no clocked hour may be lost
// (hours cleared without the report that holds them filed) or paid twice
// (the report filed twice); and a run that got to its end must have said
// on the screen what the files then hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "maintenance/employee_names.h"
#include "maintenance/hours_report.h"
#include "maintenance/maintenance_menu.h"
#include "maintenance/shorten_history.h"
#include "platform/keys.h"
#include "shell/main_screen.h"
#include "testing/day_test_fixture.h"
#include "testing/kill_harness.h"

namespace zv {
namespace {

using testing_day::DayTest;

constexpr const char* kOlderReport = "an older report\r\n";

// The files after a restart, as the judge sees them.
struct Files {
  std::string settings, hours, history, backup;
  bool recovered = false;
  bool settled = false;  // the log mark stands at the history's end
};

enum class Verdict { kBefore, kAfter, kLost, kPaidTwice, kOther };

struct Counts {
  int runs = 0, lost = 0, paid_twice = 0, other = 0, screen_wrong = 0;
};

class BesideTheLogSweep : public DayTest {
 protected:
  struct Operation {
    std::string name;
    std::function<void()> lay_out;
    // Runs the change; true when the screen said it was done.
    std::function<bool(TimeClock&)> work;
    std::function<Verdict(const Files&)> judge;
  };

  // The verdict of a change that writes the settings file alone: it holds
  // the bytes from before the change or those after it, nothing else.
  static std::function<Verdict(const Files&)> SettingsAre(const std::string& before,
                                                          const std::string& after) {
    return [&before, &after](const Files& f) {
      return f.settings == before ? Verdict::kBefore
                                  : (f.settings == after ? Verdict::kAfter : Verdict::kOther);
    };
  }

  // One file per test process: ctest runs the sweeps side by side.
  BesideTheLogSweep() {
    said_ = ::testing::TempDir() + "beside-the-log-said-" + std::to_string(::getpid());
  }

  // ANNA 12.50 and BOB 3.25 hours, last cleared on 1-04; an older report
  // filed; a history of `entries` entries, all settled.
  void LayOut(int entries = 3, const std::map<int, std::string>& records = {}) {
    std::map<int, std::string> all = {{EmpRecord(1, kEmpHours), " 12.50"},
                                      {EmpRecord(2, kEmpHours), " 3.25"},
                                      {kHoursClearedTimeRecord, " 8:15:00"},
                                      {kHoursClearedDateRecord, " 1-04-2027"},
                                      {kPasswordRecord, StoredPassword("OWNR")}};
    for (const auto& [record, text] : records) all[record] = text;
    WriteSettings(all);
    Put(kHoursFile, kOlderReport);
    Put(kHistoryFile, test_support::History(1, entries));  // sets the mark to its length
    for (const char* gone : {kHoursTemp, kHoursNew, kSettingsNew, kHistoryTemp, kHistoryBak}) {
      std::remove(fake.DataPath(gone).c_str());
    }
    std::remove(said_.c_str());
  }

  void LoadEmployees(TimeClock& s) {
    std::string data;
    ASSERT_TRUE(SettingsFile(files()).ReadAll(&data).ok());
    for (int e = 1; e <= kEmployees; ++e) {
      s.roster.Employees[e].EmpName = SettingsRecordOf(data, EmpRecord(e, kEmpName));
      s.roster.Employees[e].ClockedIn = !IsBlank(SettingsRecordOf(data, EmpRecord(e, kEmpInTime)));
    }
    s.config.Password = Pad("OWNR", 10);
  }
  void Script(const std::vector<Keystrokes>& keys) {
    fake.SetEpoch(fake.At("10:00:00"));
    double at = fake.Epoch();
    for (const Keystrokes& k : keys) fake.Press(k, at += 1);
  }

  // The next start, on a file system of its own.
  Files Restart() {
    Files after;
    std::unique_ptr<FileSystem> again = NewPosixFileSystem(fake.DataDir());
    Store store(*again);
    after.recovered = store.Recover(kToday).ok() && store.RemoveLeftovers().ok();
    after.settled = store.CheckSettled().ok();
    auto read = [&](const char* name) {
      std::string data;
      return again->ReadAll(name, &data).ok() ? data : std::string("(missing)");
    };
    after.settings = read(kSettingsFile);
    after.hours = read(kHoursFile);
    after.history = read(kHistoryFile);
    after.backup = read(kHistoryBak);
    return after;
  }

  // Runs `op` in the child; the screen's word goes to a file beside.
  std::function<void()> Child(const Operation& op) {
    return [this, &op] {
      TimeClock s(fake);
      LoadEmployees(s);
      const bool done = op.work(s);
      // Stopped changes: a write or sync failed, and a power cut may take
      // back what the run did; the program says so on every screen after.
      const bool stopped = !fake.Files().ChangesStopped().ok();
      std::ofstream(said_) << (done ? "done" : "not-done") << ' ' << (stopped ? "stopped" : "going");
    };
  }

  void Judge(const Operation& op, const std::string& when, Counts* counts) {
    ++counts->runs;
    const Files after = Restart();
    std::string said, stopped;
    std::ifstream(said_) >> said >> stopped;
    const Verdict v = after.recovered ? op.judge(after) : Verdict::kOther;
    switch (v) {
      case Verdict::kLost: ++counts->lost; break;
      case Verdict::kPaidTwice: ++counts->paid_twice; break;
      case Verdict::kOther: ++counts->other; break;
      default: break;
    }
    // After a stop, a power cut may take back a step the screen called
    // done (a rename whose folder did not sync): the stop was told instead.
    const bool cut_after_stop = stopped == "stopped" && when.ends_with("then a power cut");
    const bool wrong = !cut_after_stop && ((said == "done" && v != Verdict::kAfter) ||
                                           (said == "not-done" && v == Verdict::kAfter));
    if (wrong) ++counts->screen_wrong;
    EXPECT_TRUE(v == Verdict::kBefore || v == Verdict::kAfter) << op.name << ": " << when;
    EXPECT_FALSE(wrong) << op.name << ": " << when << ": the screen said " << said;
  }

  void Sweep(const Operation& op) {
    Counts kill, cut, torn, synced;
    FaultyFileSystem& faulty = fake.faulty_files();
    auto check = [&](Counts* c) {
      return [&, c](const std::string& when) { Judge(op, when, c); };
    };
    test_support::SweepRuns runs =
        test_support::KillAtEveryWrite(faulty, op.lay_out, Child(op), check(&kill));
    EXPECT_TRUE(runs.finished) << op.name;
    EXPECT_EQ(runs.broken, "") << op.name;
    runs = test_support::KillAtEveryWrite(faulty, op.lay_out, Child(op), check(&cut), 100,
                                          test_support::Stop::kPowerCut);
    EXPECT_EQ(runs.broken, "") << op.name;
    runs = test_support::CutInsideEveryWrite(faulty, op.lay_out, Child(op), check(&torn));
    EXPECT_EQ(runs.broken, "") << op.name;
    for (test_support::SyncFault fault :
         {test_support::SyncFault::kOnce, test_support::SyncFault::kEio,
          test_support::SyncFault::kEioFromThen}) {
      runs = test_support::FailSyncAtEveryWrite(faulty, fault, op.lay_out, Child(op), check(&synced));
      EXPECT_EQ(runs.broken, "") << op.name;
    }
    auto line = [&](const char* how, const Counts& c) {
      std::printf("beside the log: %-22s %-12s runs %3d  losses %d  paid twice %d  other %d  screen wrong %d\n",
                  op.name.c_str(), how, c.runs, c.lost, c.paid_twice, c.other, c.screen_wrong);
    };
    line("killed", kill);
    line("power cut", cut);
    line("torn", torn);
    line("failed sync", synced);
    EXPECT_GT(kill.runs, 0) << op.name;
  }

  // The settings file of the state before and after an uninterrupted run.
  void Outcomes(const Operation& op, std::string* before, std::string* after) {
    op.lay_out();
    *before = Bytes(kSettingsFile);
    TimeClock s(fake);
    LoadEmployees(s);
    ASSERT_TRUE(op.work(s)) << op.name << ": an uninterrupted run did not say it was done";
    *after = Bytes(kSettingsFile);
    ASSERT_NE(*before, *after) << op.name;
  }

  std::string said_;
};

TEST_F(BesideTheLogSweep, ANewName) {
  std::string before, after;
  Operation op{"a new name", [this] { LayOut(); },
               [this](TimeClock& s) {
                 Script({"1", "A", "n", "n", "e", keys::kEnter, keys::kEsc});
                 EmployeeNames(s.console, s.config, s.roster);
                 return s.roster.Employees[1].EmpName == Pad("Anne", 10);
               },
               SettingsAre(before, after)};
  Outcomes(op, &before, &after);
  Sweep(op);
}

TEST_F(BesideTheLogSweep, ANewPassword) {
  std::string before, after;
  Operation op{"a new password", [this] { LayOut(); },
               [this](TimeClock& s) {
                 fake.SetEpoch(fake.At("10:00:00"));
                 fake.Type("NEW7\r", fake.At("10:00:01"));
                 ChangeMaintenancePassword(s.console, s.config, s.main_screen);
                 return s.config.Password == Pad("NEW7", 10);
               },
               SettingsAre(before, after)};
  Outcomes(op, &before, &after);
  Sweep(op);
}

TEST_F(BesideTheLogSweep, TheLastNumbersSaved) {
  std::string before, after;
  Operation op{"the half-hour save", [this] { LayOut(); },
               [](TimeClock& s) {
                 for (int e = 1; e <= kEmployees; ++e)
                   s.main_screen.LastEntry[e] = Pad(std::to_string(640000 + e), 10);
                 return SaveLastOrders(s.console, s.config, s.main_screen);
               },
               [&](const Files& f) {
                 if (f.settings == before) return Verdict::kBefore;
                 if (f.settings == after) return Verdict::kAfter;
                 // A write torn at a sector leaves each number old or new,
                 // every other record as it was: no harm, the next save
                 // writes them all.
                 std::string mixed = f.settings;
                 for (int e = 1; e <= kEmployees; ++e) {
                   const size_t at = static_cast<size_t>(EmpRecord(e, kEmpLastOrder) - 1) * 10;
                   if (mixed.compare(at, 10, after, at, 10) == 0)
                     mixed.replace(at, 10, before, at, 10);
                 }
                 return mixed == before ? Verdict::kBefore : Verdict::kOther;
               }};
  Outcomes(op, &before, &after);
  Sweep(op);
}

// The hours cleared only with the report that holds them filed, and never
// the report filed twice.
class HoursSweep : public BesideTheLogSweep {
 protected:
  Verdict JudgeHours(const Files& f) const {
    const bool filed = f.hours == filed_;
    const bool twice = f.hours.size() > filed_.size() && f.hours.ends_with(filed_);
    if (twice) return Verdict::kPaidTwice;
    if (f.settings == cleared_) return filed ? Verdict::kAfter : Verdict::kLost;
    if (f.settings != before_) return Verdict::kOther;
    if (f.hours == kOlderReport) return Verdict::kBefore;
    // Filed and not cleared: the hours stand and the report holds them;
    // the filing alone is what F does.
    return filed ? (clearing_ ? Verdict::kBefore : Verdict::kAfter) : Verdict::kOther;
  }
  std::string before_, cleared_, filed_;
  bool clearing_ = true;
};

TEST_F(HoursSweep, TheClearing) {
  Operation op{"the clearing", [this] { LayOut(); },
               [this](TimeClock& s) {
                 Script({"C", "Y", keys::kEsc});
                 ClockedHoursReport(s.console, s.config, s.roster);
                 // The line of the last clearing shows today's.
                 return screen.RowTrimmed(6).find(kToday10) != std::string::npos;
               },
               [this](const Files& f) { return JudgeHours(f); }};
  Outcomes(op, &before_, &cleared_);
  filed_ = Bytes(kHoursFile);
  ASSERT_NE(filed_.find("ANNA        12.50"), std::string::npos);
  Sweep(op);
}

TEST_F(HoursSweep, TheFiling) {
  clearing_ = false;
  Operation op{"the filing", [this] { LayOut(); },
               [this](TimeClock& s) {
                 Script({"F", keys::kEsc});
                 ClockedHoursReport(s.console, s.config, s.roster);
                 return Bytes(kHoursFile) != kOlderReport;
               },
               [this](const Files& f) { return JudgeHours(f); }};
  op.lay_out();
  before_ = Bytes(kSettingsFile);
  cleared_ = "(never)";
  {
    TimeClock s(fake);
    LoadEmployees(s);
    ASSERT_TRUE(op.work(s));
  }
  filed_ = Bytes(kHoursFile);
  Sweep(op);
}

TEST_F(BesideTheLogSweep, TheShortening) {
  const std::string whole = test_support::History(1, 120);
  const std::string kept = whole.substr(whole.size() - 90 * kHistoryEntryLength);
  Operation op{"the shortening",
               [this] {
                 LayOut(120, {{kHistoryLimitRecord, "100"}});
               },
               [this](TimeClock& s) {
                 ShortenHistory(s.console);
                 return screen.RowTrimmed(20).find("not shortened") == std::string::npos;
               },
               [&](const Files& f) {
                 if (!f.settled) return Verdict::kOther;
                 if (f.history == whole) return Verdict::kBefore;
                 if (f.history == kept && f.backup == whole) {
                   return Verdict::kAfter;
                 }
                 return Verdict::kOther;
               }};
  op.lay_out();
  {
    TimeClock s(fake);
    LoadEmployees(s);
    ASSERT_TRUE(op.work(s));
    ASSERT_EQ(Bytes(kHistoryFile), kept);
  }
  Sweep(op);
}

}  // namespace
}  // namespace zv
