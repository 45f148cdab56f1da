/*
 * Runs each of the three passes that settle an earlier day against a fake installation whose clock
 * stands at 08:00 on Monday 01-11-2027. A test lays out settings or work-order records, calls one
 * pass, and compares the stored bytes with what it expects, along with the message row, the
 * printer output and the tones where they matter. Failures are made by refusing writes: a pass
 * commits its history entries ahead of the records, so a refused entry must leave the records as
 * they were for a later run to settle.
 */
#include "shell/close_out.h"

#include <gtest/gtest.h>

#include "console/sound_cues.h"
#include "testing/day_test_fixture.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using testing_day::DayTest;
using test_support::WorkOrderRecord;

class CloseOutTest : public DayTest {
 protected:
  // Read back from the file, so the text comes padded to the record's ten characters: "0.00" is
  // seen with six blanks behind it.
  std::string DayTime(int e) { return Record(EmpRecord(e, kEmpDayTime)); }
};

// An entry needs both a name and a time above zero. ANNA's 3.50 and ZED's 1.25+ qualify, the plus
// neither stopping the number from being read nor getting lost in the entry; BOB's 0.00 and the
// nameless slot 5 do not.
TEST_F(CloseOutTest, NewDayFilesTheDayTimeUnderTheLastStartDate) {
  // Started last on Friday; today is Monday.
  WriteSettings({{kLastStartDateRecord, kFriday},
                 {EmpRecord(1, kEmpDayTime), " 3.50"},
                 {EmpRecord(2, kEmpDayTime), "0.00"},
                 {EmpRecord(5, kEmpDayTime), " 2.00"},  // no name in slot 5
                 {EmpRecord(33, kEmpDayTime), " 1.25+"}});
  DailyReset(state.console);
  EXPECT_EQ(Bytes(kHistoryFile),
            "ANNA      \x0f          1-08-2027            3.50     Daily Chargable Time   \r\n"
            "ZED       \x0f          1-08-2027            1.25+    Daily Chargable Time   \r\n");
  // The reset covers every slot, filed or not: the 2.00 in slot 5 is cleared although no entry was
  // made for it.
  for (int e = 1; e <= kEmployees; ++e) EXPECT_EQ(DayTime(e), "0.00      ") << e;
  EXPECT_EQ(Record(kLastStartDateRecord), kToday);

  // A second start on the same day files nothing and keeps today's time.
  SetRecord(EmpRecord(1, kEmpDayTime), " 1.00");
  const std::string history = Bytes(kHistoryFile);
  // The date record now equals today, so the pass returns before it collects entries. Without that
  // check the 1.00 would be filed and reset in the middle of its own day.
  DailyReset(state.console);
  EXPECT_EQ(Bytes(kHistoryFile), history);
  EXPECT_EQ(DayTime(1), " 1.00     ");
}

TEST_F(CloseOutTest, DayTimeThatCannotBeFiledIsNotReset) {
  WriteSettings({{kLastStartDateRecord, kFriday}, {EmpRecord(1, kEmpDayTime), " 3.50"}});
  fake.faulty_files().FailWritesAfter(0);
  DailyReset(state.console);
  EXPECT_EQ(Bytes(kHistoryFile), "(missing)");
  EXPECT_EQ(DayTime(1), " 3.50     ");
  EXPECT_EQ(Record(kLastStartDateRecord), kFriday);
  EXPECT_NE(screen.RowTrimmed(3).find("Disk full"), std::string::npos) << screen.RowTrimmed(3);

  // The next start files it, once.
  fake.faulty_files().Heal();
  // The date record still says Friday, so the first call sees a new day, files the 3.50 and stores
  // today's date. The second call finds that date and returns, which keeps the count at one.
  DailyReset(state.console);
  DailyReset(state.console);
  EXPECT_EQ(CountHistory(files()), 1);
  EXPECT_EQ(DayTime(1), "0.00      ");
}

TEST_F(CloseOutTest, MissedClockOutsAreSettledOnPaper) {
  for (const Switch print : {Switch::kOn, Switch::kOff}) {
    SCOPED_TRACE(print == Switch::kOn ? "ClockPrintSwitch on" : "ClockPrintSwitch off");
    WriteSettings({{EmpRecord(1, kEmpInTime), "16:00:00"},
                   {EmpRecord(1, kEmpInDate), kFriday},
                   {EmpRecord(1, kEmpHours), " 12.5"},
                   {EmpRecord(2, kEmpInTime), "07:30:00"},
                   {EmpRecord(2, kEmpInDate), kToday},
                   {EmpRecord(33, kEmpInTime), "09:00:00"},
                   {EmpRecord(33, kEmpInDate), "01-10-2027"},
                   {EmpRecord(33, kEmpHours), " 3.25+"}});
    // Entries are appended, so those of the first round would otherwise still stand in front of
    // the second's. In the first round there is no history yet, and the removal must succeed all
    // the same.
    ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryFile).ok());
    state.roster.Employees[8].ClockedIn = true;  // whatever memory held, the file decides
    state.config.ClockPrintSwitch = print;
    fake.printed.clear();
    fake.tones.clear();
    SettleMissedClockOuts(state.console, state.config, state.roster);

    EXPECT_FALSE(state.roster.Employees[1].ClockedIn);
    EXPECT_TRUE(state.roster.Employees[2].ClockedIn);
    EXPECT_FALSE(state.roster.Employees[8].ClockedIn);
    EXPECT_FALSE(state.roster.Employees[33].ClockedIn);
    // Settling adds one plus to whatever the hours hold: 12.5 becomes 12.5+, and ZED's 3.25+,
    // already marked once, becomes 3.25++. The history entries below carry the hours as they stood
    // before this plus.
    EXPECT_EQ(Record(EmpRecord(1, kEmpHours)), " 12.5+    ");
    EXPECT_EQ(Record(EmpRecord(1, kEmpInTime)), std::string(10, ' '));
    EXPECT_EQ(Record(EmpRecord(2, kEmpInTime)), "07:30:00  ");
    EXPECT_EQ(Record(EmpRecord(33, kEmpHours)), " 3.25++   ");
    // Date and time are those of the settling, Monday at 8:00, not of the forgotten clock-in.
    EXPECT_EQ(Bytes(kHistoryFile),
              "ANNA      Notice!    1-11-2027 8:00       12.5     Was not clocked out!!  \r\n"
              "ZED       Notice!    1-11-2027 8:00       3.25+    Was not clocked out!!  \r\n");
    EXPECT_EQ(fake.printed, print == Switch::kOn ? "ANNA        Notice!  1-11-2027    8:00  Was not clocked out!\r\n"
                                     "ZED         Notice!  1-11-2027    8:00  Was not clocked out!\r\n"
                                   : "");
    const auto pip = CueTones(Cue::kPip);
    // One pip for each employee settled, ANNA and ZED, whether or not the notice is printed.
    EXPECT_EQ(fake.tones.size(), 2 * pip.size());
  }
}

// The employee must stay clocked in both in memory and in the file: the clock-in time and date
// left there are what the next start recognises the missed clock-out by.
TEST_F(CloseOutTest, MissedClockOutThatCannotBeFiledStaysClockedIn) {
  SetRecord(EmpRecord(1, kEmpInTime), "16:00:00");
  SetRecord(EmpRecord(1, kEmpInDate), kFriday);
  SetRecord(EmpRecord(1, kEmpHours), " 12.5");
  fake.faulty_files().FailWritesAfter(0);
  SettleMissedClockOuts(state.console, state.config, state.roster);
  EXPECT_TRUE(state.roster.Employees[1].ClockedIn);
  EXPECT_EQ(Record(EmpRecord(1, kEmpInTime)), "16:00:00  ");
  EXPECT_EQ(Record(EmpRecord(1, kEmpHours)), " 12.5     ");
  EXPECT_NE(screen.RowTrimmed(3).find("Disk full"), std::string::npos);
}

// A7, 100 and 101 are closed. 102 is passed over for its date, 103 and 104 because their comments
// do not count as open.
TEST_F(CloseOutTest, WorkOrdersLeftOpenOvernightAreClosed) {
  const std::string reopened = kReopenMarker;
  const std::string records[] = {
      WorkOrderRecord("A7", "ANNA", " 1-08-2027", "16:00", " 7", " 0.00", kOpenMarker),
      WorkOrderRecord("100", "BOB", " 1-08-2027", "15:00", " 7", " 12.5", kOpenMarker),
      WorkOrderRecord("101", "ANNA", "12-31-2026", " 9:00", " 7", " 3.25+", reopened),
      WorkOrderRecord("102", "BOB", kToday10, " 7:05", " 7", " 1.00", kOpenMarker),  // opened today
      WorkOrderRecord("103", "ZED", " 1-08-2027", "11:00", " 14", " 2.00", "waiting for parts"),
      // Its comment was changed while it was open.
      WorkOrderRecord("104", "ZED", " 1-08-2027", "11:00", " 7", " 2.00", "\x0f\x0f\x0fREOPENED"),
  };
  std::string file;
  for (const auto& r : records) file += r;
  Put(kWorkOrderFile, file);
  state.config.JournalSwitch = Switch::kOn;
  CloseOvernightWorkOrders(state.console, state.config, state.main_screen);

  std::string closed[3];
  // The total is read as a number and written anew with one plus, so 0.00 turns into 0+ and the
  // 3.25+ of order 101 keeps a single plus, unlike an employee's hours. Date and time stay those
  // of the opening.
  closed[0] =
      WorkOrderRecord("A7", "ANNA", " 1-08-2027", "16:00", " 2", " 0+", "Ran overnight, closed. ");
  closed[1] = WorkOrderRecord("100", "BOB", " 1-08-2027", "15:00", " 2", " 12.5+",
                              "Ran overnight, closed. ");
  closed[2] = WorkOrderRecord("101", "ANNA", "12-31-2026", " 9:00", " 2", " 3.25+",
                              "Ran overnight, closed. ");
  EXPECT_EQ(Bytes(kWorkOrderFile), closed[0] + closed[1] + closed[2] + records[3] + records[4] + records[5]);
  // The history entry of a closed order is the same bytes as its new record, in file order.
  EXPECT_EQ(Bytes(kHistoryFile), closed[0] + closed[1] + closed[2]);
  // Counts all the records in the file, not just the three closed.
  EXPECT_EQ(state.main_screen.WorkOrderCount, 6);
  // One journal line for each.
  ASSERT_EQ(std::count(fake.printed.begin(), fake.printed.end(), '\n'), 3) << fake.printed;
  EXPECT_EQ(fake.printed.substr(0, 10), "A7        ");
}

// The entry is refused before the record is touched, so both files stay as they were and the order
// is still open for the next start.
TEST_F(CloseOutTest, OvernightCloseThatCannotBeWrittenChangesNothing) {
  const std::string open =
      WorkOrderRecord("100", "BOB", " 1-08-2027", "15:00", " 7", " 12.5", kOpenMarker);
  Put(kWorkOrderFile, open);
  fake.faulty_files().FailWritesAfter(0);
  CloseOvernightWorkOrders(state.console, state.config, state.main_screen);
  EXPECT_EQ(Bytes(kWorkOrderFile), open);
  EXPECT_EQ(Bytes(kHistoryFile), "(missing)");
  EXPECT_NE(screen.RowTrimmed(3).find("Disk full"), std::string::npos);
}

}  // namespace
}  // namespace zv
