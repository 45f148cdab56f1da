#include "files/store.h"

#include <gtest/gtest.h>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "testing/day_test_fixture.h"

namespace zv {
namespace {

using testing_day::DayTest;

class StoreTest : public DayTest {};

// The daily reset is done but its log mark could not be moved. The next
// change carries the reset's entries out again, without the system date:
// the date already moved on says it is done, and the change goes ahead.
TEST_F(StoreTest, ADailyResetLeftUnmarkedDoesNotStopTheNextChange) {
  WriteSettings({{kLastStartDateRecord, kFriday}, {EmpRecord(1, kEmpDayTime), " 3.50"}});
  Put(kHistoryFile, "");
  const std::vector<Event> reset =
      DailyResetEvents({DailyTimeEntry("ANNA", kFriday, " 3.50")}, kToday);
  // Its writes: the entry, the day's times, the date, the mark.
  fake.faulty_files().FailCall(fake.faulty_files().calls() + 4, "Write fault");
  ASSERT_TRUE(Store(files()).Commit(reset).ok());
  fake.faulty_files().Heal();
  EXPECT_EQ(Record(kLastStartDateRecord), kToday);
  EXPECT_EQ(Record(kLogMarkRecord), "0         ");

  SetRecord(EmpRecord(1, kEmpDayTime), " 1.00");  // booked since
  const std::string entry = ClockingEntry("ANNA", " 1-11-2027", " 9:00", " 0.00", "Clocking in. ");
  EXPECT_TRUE(Store(files()).Commit(ClockInEvent(1, entry, "09:00:00", kToday)).ok());
  EXPECT_EQ(Record(EmpRecord(1, kEmpInTime)), "09:00:00  ");
  EXPECT_EQ(Record(EmpRecord(1, kEmpDayTime)), " 1.00     ");  // not reset again
  EXPECT_EQ(CountHistory(files()), 2);
  EXPECT_EQ(Record(kLogMarkRecord), "152       ");
}

}  // namespace
}  // namespace zv
