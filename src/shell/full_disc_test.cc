// A day on a disc that fills up: the first start of the week (the daily
// reset), a clock-in, a new work order, the half-hour save and the
// clock-out, with the disc full from each write call of the day in turn.
// The writes that need no new space (in place, cutting back, renaming) are
// done; a change that needs space is not done, is put back whole and is
// told on the screen; nothing stored before is lost; and the next start,
// with room on the disc again, finishes what the day left.
#include <gtest/gtest.h>

#include "clocking/work_order_prompt.h"
#include "platform/keys.h"
#include "shell/main_screen.h"
#include "shell/start_up.h"
#include "testing/child_process.h"
#include "testing/store_operations.h"

namespace zv::store_test {
namespace {

constexpr const char* kFull = "Disk full";

// The steps of the day, in order, with what each told on row 3.
enum Step { kStart, kClockIn, kOpen, kHalfHour, kClockOut, kSteps };
constexpr const char* kStepNames[] = {"start", "clock-in", "new work order", "half-hour save",
                                      "clock-out"};

class FullDiscTest : public StoreOperationTest {
 protected:
  void LayOutDay() {
    for (const auto& e : std::filesystem::directory_iterator(fake.DataDir())) {
      std::filesystem::remove_all(e.path());
    }
    SettingsFor(fake, {{kLastStartDateRecord, kFriday},
                       {EmpRecord(1, kEmpHours), " 12.5"},
                       {EmpRecord(1, kEmpDayTime), " 3.50"},
                       {EmpRecord(33, kEmpDayTime), " 1.25"}});
    PutWorkOrders(fake, {ClosedBy("100", "BOB")});
    Put(kHoursFile, "");
    fake.SetEpoch(fake.At("07:00:00"));
    fake.StopAt(fake.At("12:00:00"));
  }

  // The day, run in a child with the disc full from its write call
  // `full_from` (0: never); row 3 after each step, one line each.
  std::vector<std::string> RunDay(int full_from) {
    const std::string said = InChild([&] {
      FaultyFileSystem& files = fake.faulty_files();
      const int base = files.calls();
      if (full_from > 0) files.FillDiscFrom(base + full_from);
      std::string rows;
      auto step = [&](double at, const std::function<void(TimeClock&)>& run, TimeClock& s) {
        fake.SetEpoch(std::max(fake.Epoch(), at));
        screen.Locate(3, 1);
        screen.BlankTo(80);
        run(s);
        rows += screen.RowTrimmed(3) + "\n";
      };
      TimeClock s(fake);
      // Start-up clears the screen at its end: row 3 as its passes left it
      // is read during its pauses.
      std::string start_row;
      fake.CallAt(fake.At("07:00:01"), [&] { start_row = screen.RowTrimmed(3); });
      StartUp(s.console, s.config, s.roster, s.main_screen, "/q");
      rows += start_row + "\n";
      s.config.JournalSwitch = Switch::kOn;
      s.config.ClockPrintSwitch = Switch::kOn;
      auto prompt = [&](const Keystrokes& key, double at) {
        return [&, key, at](TimeClock& st) {
          fake.Press(key, at);
          st.main_screen.CommandCode = 1;
          WorkOrderPrompt(st.console, st.config, st.roster, st.main_screen, 1);
        };
      };
      step(fake.At("07:01:00"), prompt(keys::kHome, fake.At("07:01:01")), s);
      step(fake.At("07:05:00"), prompt("642123\r", fake.At("07:05:01")), s);
      step(
          fake.At("07:30:00"),
          [](TimeClock& st) { HalfHourTick(st.console, st.config, st.main_screen); }, s);
      step(fake.At("10:30:00"), prompt(keys::kHome, fake.At("10:30:01")), s);
      return rows + std::to_string(files.calls() - base);
    });
    std::vector<std::string> rows;
    size_t from = 0;
    for (size_t at; (at = said.find('\n', from)) != std::string::npos; from = at + 1) {
      rows.push_back(said.substr(from, at - from));
    }
    rows.push_back(said.substr(from));  // the write calls of the day
    return rows;
  }

  static int Count(const std::string& history, const std::string& text) {
    int n = 0;
    for (size_t at = 0; at + 76 <= history.size(); at += 76) {
      n += history.substr(at, 76).find(text) != std::string::npos;
    }
    return n;
  }
  std::string Setting(const Stored& files, int record) {
    return TrimLeft(TrimRight(SettingsRecordOf(files.settings, record)));
  }
};

TEST_F(FullDiscTest, EveryWriteOfTheDayOnAFullDisc) {
  LayOutDay();
  const Stored before = Read();
  const std::vector<std::string> clear_day = RunDay(0);
  ASSERT_EQ(clear_day.size(), static_cast<size_t>(kSteps) + 1);
  for (int i = 0; i < kSteps; ++i) EXPECT_EQ(clear_day[i].find(kFull), std::string::npos);
  const int writes = std::stoi(clear_day.back());
  ASSERT_GT(writes, 5);
  const std::string hours_after_day = Setting(Read(), EmpRecord(1, kEmpHours));
  ASSERT_NE(hours_after_day, "12.5");

  for (int full_from = 1; full_from <= writes + 1; ++full_from) {
    SCOPED_TRACE("disc full from write " + std::to_string(full_from));
    LayOutDay();
    const std::vector<std::string> rows = RunDay(full_from);
    ASSERT_EQ(rows.size(), static_cast<size_t>(kSteps) + 1) << "the day did not run to its end";
    const Stored day = Read();
    EXPECT_EQ(Unsound(day), "");
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    // Nothing filed before is lost; what the day filed follows it.
    ASSERT_EQ(day.history.substr(0, before.history.size()), before.history);

    // Each change is there with its entry, or neither is and the screen
    // told why.
    const int daily = Count(day.history, "Daily Chargable Time");
    const int in = Count(day.history, "Clocking in.");
    const int out = Count(day.history, "Clocking out.");
    const int opened = Count(day.history, "642123    ANNA");
    const bool done[] = {daily == 2, in == 1, opened == 1, true, out == 1};
    EXPECT_TRUE(daily == 0 || daily == 2) << daily;
    EXPECT_LE(in, 1);
    EXPECT_LE(out, 1);
    EXPECT_LE(opened, 1);
    for (int i = 0; i < kSteps; ++i) {
      EXPECT_EQ(rows[i].find(kFull) != std::string::npos, !done[i])
          << kStepNames[i] << " said \"" << rows[i] << "\"";
    }

    // The records agree with the entries.
    EXPECT_EQ(Setting(day, kLastStartDateRecord), daily ? kToday : kFriday);
    EXPECT_EQ(Setting(day, EmpRecord(1, kEmpDayTime)), daily ? "0.00" : "3.50");
    EXPECT_EQ(Setting(day, EmpRecord(33, kEmpDayTime)), daily ? "0.00" : "1.25");
    EXPECT_EQ(IsBlank(SettingsRecordOf(day.settings, EmpRecord(1, kEmpInTime))), in == out);
    EXPECT_EQ(Setting(day, EmpRecord(1, kEmpHours)), out ? hours_after_day : "12.5");
    EXPECT_EQ(day.work_orders.find("642123    ANNA") != std::string::npos, opened == 1);
    // The half-hour save writes in place: a full disc does not stop it.
    EXPECT_EQ(Setting(day, EmpRecord(1, kEmpLastOrder)), "642123");

    // The next start, with room again, files the day's time that was left.
    fake.SetEpoch(fake.At("10:35:00"));
    TimeClock s(fake);
    StartUp(s.console, s.config, s.roster, s.main_screen, "/q");
    const Stored next = Read();
    EXPECT_EQ(Count(next.history, "Daily Chargable Time"), 2);
    EXPECT_EQ(next.history.substr(0, day.history.size()), day.history);
    EXPECT_EQ(next.history.size(), day.history.size() + (daily ? 0 : 2 * 76));
    EXPECT_EQ(Setting(next, kLastStartDateRecord), kToday);
    EXPECT_EQ(Setting(next, EmpRecord(1, kEmpDayTime)), "0.00");
    EXPECT_EQ(next.work_orders, day.work_orders);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace zv::store_test
