#include "files/store.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "platform/fake_platform.h"
#include "testing/day_test_fixture.h"
#include "testing/installation.h"
#include "testing/kill_harness.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using test_support::WorkOrderRecord;

constexpr const char* kToday = "01-05-2027";

class StoreTest : public ::testing::Test {
 protected:
  StoreTest() { test_support::NewInstallation(platform, "PW", {{1, "Anna"}, {2, "Bruno"}}, ""); }

  void Put(const std::string& name, const std::string& data) {
    test_support::PutFile(platform, name, data);
  }
  std::string Bytes(const std::string& name, const std::string& missing = "") {
    return test_support::FileBytes(platform, name, missing);
  }
  std::string Record(int record) {
    std::string text;
    EXPECT_TRUE(SettingsFile(files()).Read(record, &text).ok()) << record;
    return text;
  }
  std::string Emp(int e, EmployeeField field) { return Record(EmpRecord(e, field)); }
  void SetRecord(int record, const std::string& text) {
    ASSERT_TRUE(test_support::Door(files()).WriteRecord(record, text).ok());
  }
  // Entries past the mark, as a kill after the append leaves them.
  void AppendUnfinished(const std::string& entries) {
    Put(kHistoryFile, Bytes(kHistoryFile));  // the mark at the end so far
    std::string data = Bytes(kHistoryFile) + entries;
    test_support::PutFile(platform, "HISTORY.part", data);
    ASSERT_TRUE(test_support::Door(files()).Rename("HISTORY.part", kHistoryFile).ok());
  }
  // The history length the mark stands for; a mark that stands at the end
  // must also check the last entry.
  int64_t Mark() {
    const std::string record = Record(kLogMarkRecord);
    const std::string history = Bytes(kHistoryFile);
    if (test_support::MarkLength(record) == static_cast<int64_t>(history.size())) {
      EXPECT_EQ(record, test_support::MarkOf(history));
    }
    return test_support::MarkLength(record);
  }
  FileSystem& files() { return platform.Files(); }

  FakePlatform platform{2027, 1, 5, "10:30:00"};
  Store store{platform.Files()};
};

const std::string kOpen =
    WorkOrderRecord("642123", "Anna", " 1-05-2027", " 8:00", " 7", " 1.25", kOpenMarker);
const std::string kClosed =
    WorkOrderRecord("642123", "Anna", " 1-05-2027", " 8:00", " 2", " 3.75", "FORGOT COMMENT!!!");
const std::string kOther = WorkOrderRecord("100", "Bruno", " 1-04-2027", "16:00", " 2", " 1.00", "DONE");

TEST(EventOfEntry, TellsTheKindsApart) {
  const std::string name = Pad("Anna", 10);
  struct Case {
    std::string entry;
    Event::Kind kind;
  };
  const Case cases[] = {
      {kOpen, Event::Kind::kWorkOrder},
      {Pad(ClockingEntry(name, " 1-05-2027", " 8:05", " 1.00", "Clocking in. "), 74) + "\r\n",
       Event::Kind::kClockIn},
      {Pad(ClockingEntry(name, " 1-05-2027", "16:30", " 9.50", "Clocking out. (8.5)"), 74) + "\r\n",
       Event::Kind::kClockOut},
      {MissedClockOutEntry(name, " 1-05-2027", " 7:00", " 9.50") + "\r\n",
       Event::Kind::kMissedClockOut},
      {DailyTimeEntry(name, "01-04-2027", " 2.50") + "\r\n", Event::Kind::kDailyTime},
      {Pad("junk", 74) + "\r\n", Event::Kind::kOther},
      {"short", Event::Kind::kOther},
  };
  for (const Case& c : cases) EXPECT_EQ(EventOfEntry(c.entry).kind, c.kind) << c.entry;
  const Event in = EventOfEntry(cases[1].entry);
  EXPECT_EQ(in.in_time, "08:05:00");
  EXPECT_EQ(in.in_date, "01-05-2027");
}

TEST_F(StoreTest, CommitFilesTheEntryThenTheRecordAndSettleMovesTheMark) {
  Put(kWorkOrderFile, kOther);
  std::vector<std::string> order;
  platform.faulty_files().after = [&](int, const std::string& what) { order.push_back(what); };
  ASSERT_TRUE(store.Commit(WorkOrderEvent(WorkOrder::FromRecord(kOpen), 2, true, 1)).ok());
  // One sync: the entry. The record waits, and so does the mark.
  EXPECT_EQ(order, (std::vector<std::string>{"Append HISTORY", "AppendUnsynced WORKORDE.rs"}));
  EXPECT_EQ(Bytes(kWorkOrderFile), kOther + kOpen);
  EXPECT_EQ(Bytes(kHistoryFile), kOpen);
  EXPECT_EQ(Mark(), 0);

  // Settled: carried out again (nothing to do), synced, then marked.
  order.clear();
  ASSERT_TRUE(store.Settle(kToday).ok());
  // What the mark covers is on the disc before the mark.
  EXPECT_EQ(order, (std::vector<std::string>{"Sync WORKORDE.rs", "SyncFolder", "Sync zvstuff",
                                             "WriteAt zvstuff"}));
  EXPECT_EQ(Bytes(kWorkOrderFile), kOther + kOpen);
  EXPECT_EQ(Mark(), 76);
  order.clear();
  ASSERT_TRUE(store.Settle(kToday).ok());
  EXPECT_TRUE(order.empty());
}

// A close books its time on the holder's day once, however often it is
// carried out again.
TEST_F(StoreTest, ACloseIsBookedOnce) {
  Put(kWorkOrderFile, kOther + kOpen);
  SetRecord(EmpRecord(1, kEmpDayTime), " 1.00");
  const Event close = WorkOrderEvent(WorkOrder::FromRecord(kClosed), 2, false, 1);
  ASSERT_TRUE(store.Commit(close).ok());
  EXPECT_EQ(Emp(1, kEmpDayTime), " 3.50     ");
  EXPECT_EQ(Emp(1, kEmpBookingMark), BookingMark("642123", " 1-05-2027", " 8:00", " 3.75"));
  EXPECT_EQ(Bytes(kWorkOrderFile), kOther + kClosed);

  // Killed after the booking, before the record: the record is written, the
  // hours are not booked again.
  Put(kWorkOrderFile, kOther + kOpen);
  Put(kHistoryFile, "");
  AppendUnfinished(kClosed);
  int finished = 0;
  ASSERT_TRUE(store.Recover(kToday, &finished).ok());
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Emp(1, kEmpDayTime), " 3.50     ");
  EXPECT_EQ(Bytes(kWorkOrderFile), kOther + kClosed);
  EXPECT_EQ(Mark(), 76);

  // Killed before the booking: recovery books it, found by the holder's name.
  SetRecord(EmpRecord(1, kEmpBookingMark), "");
  SetRecord(EmpRecord(1, kEmpDayTime), " 1.00");
  Put(kWorkOrderFile, kOther + kOpen);
  Put(kHistoryFile, "");
  AppendUnfinished(kClosed);
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Emp(1, kEmpDayTime), " 3.50     ");
  EXPECT_EQ(Bytes(kWorkOrderFile), kOther + kClosed);
  // And again: all is done, nothing changes.
  const std::string settings = Bytes(kSettingsFile);
  ASSERT_TRUE(store.Recover(kToday, &finished).ok());
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(Bytes(kSettingsFile), settings);
}

TEST_F(StoreTest, ATotalChangedByHandOrAnOvernightCloseBooksNothing) {
  SetRecord(EmpRecord(1, kEmpDayTime), " 1.00");
  WorkOrder changed = WorkOrder::FromRecord(kOpen);
  changed.woTotal = Pad(" 7.00", 10);
  WorkOrder overnight = WorkOrder::FromRecord(kOpen);
  overnight.woTotal = Pad(" 1.25+", 10);
  overnight.woComment = Pad("Ran overnight, closed. ", 23);
  for (const WorkOrder& after : {changed, overnight}) {
    Put(kWorkOrderFile, kOpen);
    ASSERT_TRUE(store.Commit(WorkOrderEvent(after, 1, false)).ok());
    EXPECT_EQ(Bytes(kWorkOrderFile), after.Record());
    EXPECT_EQ(Emp(1, kEmpDayTime), " 1.00     ");
    // Settled before the file is put back by hand.
    ASSERT_TRUE(store.Settle(kToday).ok());
    EXPECT_EQ(Emp(1, kEmpDayTime), " 1.00     ");
  }
}

TEST_F(StoreTest, RecoveryFinishesEachKindOfEvent) {
  const std::string anna = Pad("Anna", 10);
  const std::string in =
      Pad(ClockingEntry(anna, " 1-05-2027", " 8:05", " 1.00", "Clocking in. "), 74) + "\r\n";
  const std::string out =
      Pad(ClockingEntry(anna, " 1-05-2027", "16:30", " 9.50", "Clocking out. (8.5)"), 74) + "\r\n";
  const std::string missed = MissedClockOutEntry(anna, " 1-05-2027", " 7:00", " 1.00") + "\r\n";

  AppendUnfinished(in);
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Emp(1, kEmpInTime), "08:05:00  ");
  EXPECT_EQ(Emp(1, kEmpInDate), "01-05-2027");

  AppendUnfinished(out);
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Emp(1, kEmpHours), " 9.50     ");
  EXPECT_TRUE(IsBlank(Emp(1, kEmpInTime)));

  SetRecord(EmpRecord(1, kEmpHours), " 1.00");
  SetRecord(EmpRecord(1, kEmpInTime), "08:00:00");
  AppendUnfinished(missed);
  const std::string mark_before = Record(kLogMarkRecord);
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Emp(1, kEmpHours), " 1.00+    ");
  EXPECT_TRUE(IsBlank(Emp(1, kEmpInTime)));
  // Carried out again (a kill before the mark moved): no second "+".
  SetRecord(kLogMarkRecord, mark_before);
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Emp(1, kEmpHours), " 1.00+    ");

  // A new work order whose insertion never happened, or whose append was
  // cut off: the cut-off part is not a damaged file.
  for (const std::string& left : {std::string(), kOpen.substr(0, 30)}) {
    Put(kWorkOrderFile, kOther + left);
    AppendUnfinished(kOpen);
    ASSERT_TRUE(store.Recover(kToday).ok());
    EXPECT_EQ(Bytes(kWorkOrderFile), kOther + kOpen);
  }

  // A daily reset cut short after its entries: every day reset, the date last.
  SetRecord(EmpRecord(2, kEmpDayTime), " 2.50");
  AppendUnfinished(DailyTimeEntry(Pad("Bruno", 10), "01-04-2027", " 2.50") + "\r\n");
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Emp(2, kEmpDayTime), "0.00      ");
  EXPECT_EQ(Record(kLastStartDateRecord), kToday);
  EXPECT_EQ(Mark(), static_cast<int64_t>(Bytes(kHistoryFile).size()));
}

// Each state the log mark can be in beside the history, and what recovery
// does with it. Only what this writer can leave past a true mark is carried
// out (one change whose entries check); every other state is carried out
// not at all, leaves every file as it stands and says why. The history
// starts as one settled entry (kOther), the work order open (kOpen).
TEST_F(StoreTest, WhatRecoveryDoesInEachStateOfTheMark) {
  WorkOrder reopened = WorkOrder::FromRecord(kClosed);
  reopened.woTime = Pad("10:00", 5);
  reopened.woComment = Pad(kReopenMarker, 23);
  ClassifyWorkOrder(reopened);
  const std::string anna = Pad("Anna", 10);
  const std::string clock_in =
      Pad(ClockingEntry(anna, " 1-05-2027", " 8:05", " 1.00", "Clocking in. "), 74) + "\r\n";
  const std::string day1 = DailyTimeEntry(anna, "01-04-2027", " 2.50") + "\r\n";
  const std::string day2 = DailyTimeEntry(Pad("Bruno", 10), "01-04-2027", " 1.00") + "\r\n";
  const std::string junk = std::string(74, '\0') + "\r\n";  // a sector never written
  enum class Ends { kReplayed, kNothingToDo, kTakenAsDone, kTornKept, kRefused };
  struct Case {
    const char* state;
    std::string mark;     // record 16 as it stands
    std::string history;  // the history as it stands
    Ends ends;
    int finished;            // entries carried out again
    std::string history_after;  // kReplayed, kTakenAsDone, kTornKept
  };
  const std::string settled = test_support::MarkOf(kOther);
  const Case cases[] = {
      {"blank (a file from before marks)", "", kOther + kClosed, Ends::kTakenAsDone, 0, kOther + kClosed},
      {"equal", settled, kOther, Ends::kNothingToDo, 0, kOther},
      {"below by one change", settled, kOther + kClosed, Ends::kReplayed, 1, kOther + kClosed},
      {"below by one reset", settled, kOther + day1 + day2, Ends::kReplayed, 2, kOther + day1 + day2},
      {"below by several changes", settled, kOther + kClosed + reopened.Record() + day1, Ends::kRefused, 0, ""},
      {"two changes past", settled, kOther + kClosed + clock_in, Ends::kRefused, 0, ""},
      {"a reset after another change", settled, kOther + kClosed + day1 + day2, Ends::kRefused, 0, ""},
      {"above", test_support::MarkOf(kOther + kClosed), kOther, Ends::kRefused, 0, ""},
      {"above, the history emptied", settled, "", Ends::kRefused, 0, ""},
      {"above, the newest entries kept (not a shortening of ours: no HISTORY.bak)",
       test_support::MarkOf(kOpen + kOther), kOther, Ends::kRefused, 0, ""},
      {"checksum mismatch", settled, kOpen, Ends::kRefused, 0, ""},
      {"checksum mismatch, an entry past", settled, kOpen + kClosed, Ends::kRefused, 0, ""},
      {"below, not whole entries", test_support::MarkOf(kOther + kOther), kOther + kOther.substr(0, 30),
       Ends::kRefused, 0, ""},
      {"a cut-off append past a true mark", settled, kOther + kClosed.substr(0, 40), Ends::kTornKept, 0, kOther},
      {"a cut-off reset past a true mark", settled, kOther + day1 + day2.substr(0, 50), Ends::kTornKept, 0,
       kOther},
      {"a whole entry and a cut-off one past", settled, kOther + kClosed + day1.substr(0, 50), Ends::kRefused, 0, ""},
      {"an entry past that is not ours", settled, kOther + junk, Ends::kRefused, 0, ""},
      {"an older version's count, equal", "76", kOther, Ends::kTakenAsDone, 0, kOther},
      {"an older version's count, one change below", "76", kOther + kClosed, Ends::kReplayed, 1,
       kOther + kClosed},
      {"an older version's \"0\" beside a history", "0", kOther + kClosed, Ends::kTakenAsDone, 0,
       kOther + kClosed},
      {"an older version's count, not whole entries", "76", kOther + kClosed.substr(0, 40), Ends::kRefused, 0, ""},
      {"a record that is no mark", "#ZZ", kOther + kClosed, Ends::kRefused, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Put(kWorkOrderFile, kOpen);
    Put(kHistoryFile, c.history);
    ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryTorn).ok());
    SetRecord(EmpRecord(1, kEmpDayTime), " 1.00");
    SetRecord(EmpRecord(1, kEmpBookingMark), "");
    SetRecord(EmpRecord(2, kEmpDayTime), " 1.00");
    SetRecord(kLastStartDateRecord, "01-04-2027");
    SetRecord(kLogMarkRecord, c.mark);
    const std::string settings = Bytes(kSettingsFile);
    Recovery report;
    const Status s = store.Recover(kToday, &report);
    if (c.ends == Ends::kRefused) {
      EXPECT_TRUE(s.Is(StatusCode::kDamaged)) << s.message();
      EXPECT_EQ(s.message(), kDamagedHistory);
      EXPECT_NE(report.detail, "");
      EXPECT_EQ(Bytes(kHistoryFile), c.history);
      EXPECT_EQ(Bytes(kWorkOrderFile), kOpen);
      EXPECT_EQ(Bytes(kSettingsFile), settings);
      EXPECT_FALSE(files().Exists(kHistoryTorn));
      // And so is every change after it, until the owner mends the files.
      EXPECT_TRUE(store.Commit(WorkOrderEvent(WorkOrder::FromRecord(kClosed), 1, false, 1))
                      .Is(StatusCode::kDamaged));
      EXPECT_EQ(Bytes(kHistoryFile), c.history);
      continue;
    }
    ASSERT_TRUE(s.ok()) << s.message() << " (" << report.detail << ")";
    EXPECT_EQ(report.finished, c.finished);
    EXPECT_EQ(Bytes(kHistoryFile), c.history_after);
    EXPECT_EQ(Record(kLogMarkRecord), test_support::MarkOf(c.history_after));
    const bool replayed = c.ends == Ends::kReplayed;
    const bool closed = replayed && c.history_after.ends_with(kClosed);
    EXPECT_EQ(Bytes(kWorkOrderFile), closed ? kClosed : kOpen);
    EXPECT_EQ(Emp(1, kEmpDayTime), closed ? " 3.50     " : replayed ? "0.00      " : " 1.00     ");
    EXPECT_EQ(Bytes(kHistoryTorn, "(missing)"),
              c.ends == Ends::kTornKept ? c.history.substr(76) : "(missing)");
    EXPECT_EQ(report.notice.empty(), c.ends != Ends::kTornKept && c.mark != "0");
    if (c.ends == Ends::kNothingToDo) {
      EXPECT_EQ(Bytes(kSettingsFile), settings);
    }
    // Done: the next recovery finds nothing to do.
    const std::string after = Bytes(kSettingsFile);
    ASSERT_TRUE(store.Recover(kToday, &report).ok());
    EXPECT_EQ(report.finished, 0);
    EXPECT_EQ(Bytes(kSettingsFile), after);
  }
}

// A reset appends its daily time entries at once, with the mark synced
// right before them: cut off in the middle, all of them go, and the next
// start files them again.
TEST_F(StoreTest, ACutOffResetTakesAllItsEntriesOff) {
  Put(kHistoryFile, kOther);
  const std::string day = DailyTimeEntry(Pad("Anna", 10), "01-04-2027", " 2.50") + "\r\n";
  const std::string day2 = DailyTimeEntry(Pad("Bruno", 10), "01-04-2027", " 1.00") + "\r\n";
  AppendUnfinished(day + day2.substr(0, 50));
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Bytes(kHistoryFile), kOther);
  EXPECT_EQ(Mark(), 76);
}

// A total changed on a record out of its sorted place (a hand edit): the
// change carried out again writes that record, not a second one.
TEST_F(StoreTest, RecoveryFindsARecordOutOfItsSortedPlace) {
  const std::string high = WorkOrderRecord("900", "Bruno", " 1-04-2027", "16:00", " 2", " 1.00", "DONE");
  const std::string low = WorkOrderRecord("50", "Bruno", " 1-04-2027", "16:00", " 2", " 1.00", "DONE");
  // 900 before 50: the sorted lookup of 900 stops at 50, the smaller value.
  Put(kWorkOrderFile, high + low);
  WorkOrder changed = WorkOrder::FromRecord(high);
  changed.woTotal = Pad(" 7.00", 10);
  AppendUnfinished(changed.Record());
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Bytes(kWorkOrderFile), changed.Record() + low);
}

// Without a work-order file there is nothing to look through: the change
// carried out again makes the file with its record.
TEST_F(StoreTest, RecoveryWithoutAWorkOrderFile) {
  ASSERT_TRUE(test_support::Door(files()).Remove(kWorkOrderFile).ok());
  const std::string record = WorkOrderRecord("900", "Bruno", " 1-04-2027", "16:00", " 2", " 1.00", "DONE");
  AppendUnfinished(record);
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Bytes(kWorkOrderFile), record);
}

TEST_F(StoreTest, AWipeOutRemovesEveryRecordOfTheNumberAndKeepsTheCopy) {
  const std::string twice = kOpen + kOther + kOpen;
  Put(kWorkOrderFile, twice);
  const std::string cancelled = Pad("642123", 10) + Pad("CANCELLED", 64) + "\r\n";
  AppendUnfinished(cancelled);
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Bytes(kWorkOrderFile), kOther);
  // Carried out from its entry alone, the wipe-out rewrote the last record
  // of the number, as the dialogue finds it.
  EXPECT_EQ(Bytes(kWorkOrderTemp), kOpen + kOther + cancelled);
}

// The journal gives every record its colour, the cancelled one " 2": that
// record is still a wipe-out. A comment or another colour in its place is
// an ordinary record.
TEST(IsCancelledRecord, TakesTheColourOfTheJournalAndNothingElse) {
  const std::string plain = Pad("642123", 10) + Pad("CANCELLED", 64) + "\r\n";
  std::string coloured = plain;
  coloured.replace(35, 6, Pad(" 2", 6));
  std::string other_colour = plain;
  other_colour.replace(35, 6, Pad(" 13", 6));
  std::string comment = plain;
  comment.replace(51, 4, "DONE");
  EXPECT_TRUE(IsCancelledRecord(plain));
  EXPECT_TRUE(IsCancelledRecord(coloured));
  EXPECT_FALSE(IsCancelledRecord(other_colour));
  EXPECT_FALSE(IsCancelledRecord(comment));
  EXPECT_FALSE(IsCancelledRecord(plain.substr(0, 74) + "\n\n"));
  EXPECT_FALSE(IsCancelledRecord(plain.substr(0, 75)));
}

TEST_F(StoreTest, ACommittedWipeOutWithItsColourRemovesTheNumber) {
  Put(kWorkOrderFile, kOpen + kOther);
  WorkOrder cancelled = WorkOrder::FromRecord(Pad("642123", 10) + Pad("CANCELLED", 64) + "\r\n");
  ClassifyWorkOrder(cancelled);
  ASSERT_EQ(cancelled.woColour, Pad(" 2", 6));
  ASSERT_TRUE(store.Commit(WorkOrderEvent(cancelled, 1, false)).ok());
  EXPECT_EQ(Bytes(kWorkOrderFile), kOther);
  EXPECT_EQ(Bytes(kWorkOrderTemp), cancelled.Record() + kOther);
  EXPECT_EQ(Bytes(kHistoryFile), cancelled.Record());
}

TEST_F(StoreTest, ACutOffAppendIsTakenOffAndAReplacedHistoryIsTrusted) {
  Put(kHistoryFile, kOther);
  AppendUnfinished(kOpen.substr(0, 40));
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Bytes(kHistoryFile), kOther);

  // A history shorter than the mark was put in place as a whole (a
  // shortening): nothing in it is unfinished.
  SetRecord(kLogMarkRecord, "7600");
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Mark(), 76);
  // No mark at all (an older installation): adopted as it stands.
  Put(kWorkOrderFile, "");
  AppendUnfinished(kOpen);
  SetRecord(kLogMarkRecord, "");
  ASSERT_TRUE(store.Recover(kToday).ok());
  EXPECT_EQ(Bytes(kWorkOrderFile), "");
  EXPECT_EQ(Mark(), 152);
}

TEST_F(StoreTest, AmendReplacesTheBegunEntry) {
  Put(kWorkOrderFile, kOpen);
  const Event begun = WorkOrderEvent(WorkOrder::FromRecord(kClosed), 1, false, 1);
  ASSERT_TRUE(store.Begin(begun).ok());
  EXPECT_EQ(Mark(), 0);  // still open for the amendment
  WorkOrder done = WorkOrder::FromRecord(kClosed);
  done.woComment = Pad("FINISHED", 23);
  ClassifyWorkOrder(done);
  ASSERT_TRUE(store.Amend(begun, WorkOrderEvent(done, 1, false, 1)).ok());
  EXPECT_EQ(Bytes(kHistoryFile), done.Record());
  EXPECT_EQ(Bytes(kWorkOrderFile), done.Record());
  ASSERT_TRUE(store.Settle(kToday).ok());
  EXPECT_EQ(Mark(), 76);
  // Booked once, by the close.
  EXPECT_EQ(Emp(1, kEmpDayTime), " 2.50     ");

  // An entry that is no longer the last is not amended.
  EXPECT_FALSE(store.Amend(begun, WorkOrderEvent(done, 1, false, 1)).ok());
}

TEST_F(StoreTest, AFailureChangesNothingAndAnUnreadableTailStopsTheNextChange) {
  Put(kWorkOrderFile, kOpen);
  SetRecord(EmpRecord(1, kEmpDayTime), " 1.00");
  const std::string settings = Bytes(kSettingsFile);
  // The booking is written, the record fails: the booking is put back and
  // the entry taken off.
  FaultyFileSystem& faulty = platform.faulty_files();
  faulty.FailCall(faulty.calls() + 3);
  EXPECT_FALSE(store.Commit(WorkOrderEvent(WorkOrder::FromRecord(kClosed), 1, false, 1)).ok());
  faulty.Heal();
  EXPECT_EQ(Bytes(kSettingsFile), settings);
  EXPECT_EQ(Bytes(kWorkOrderFile), kOpen);
  EXPECT_EQ(Bytes(kHistoryFile), "");

  // An unfinished change that cannot be read is an error, and no new change
  // goes on top of it.
  AppendUnfinished(kClosed);
  faulty.FailReadsFrom(faulty.read_calls() + 1);
  EXPECT_FALSE(store.Commit(WorkOrderEvent(WorkOrder::FromRecord(kOther), 2, true)).ok());
  faulty.HealReads();
  EXPECT_EQ(Bytes(kHistoryFile), kClosed);
  EXPECT_EQ(Bytes(kWorkOrderFile), kOpen);
}

TEST_F(StoreTest, LeftoversOfReplacementsGoAndKeptCopiesStay) {
  for (const char* name : {kWorkOrderNew, kHistoryTemp, kHoursNew, kSettingsNew, kWorkOrderTemp,
                           kHoursTemp}) {
    Put(name, "left");
  }
  ASSERT_TRUE(store.RemoveLeftovers().ok());
  for (const char* name : {kWorkOrderNew, kHistoryTemp, kHoursNew, kSettingsNew}) {
    EXPECT_FALSE(files().Exists(name)) << name;
  }
  EXPECT_EQ(Bytes(kWorkOrderTemp), "left");
  EXPECT_EQ(Bytes(kHoursTemp), "left");
}

class StoreDayTest : public testing_day::DayTest {};

// The daily reset is done, its mark not yet moved. The next change settles
// it first, carrying the reset's entries out again without the system date:
// the date already moved on says it is done, and the change goes ahead.
TEST_F(StoreDayTest, ADailyResetLeftUnsettledDoesNotStopTheNextChange) {
  WriteSettings({{kLastStartDateRecord, kFriday}, {EmpRecord(1, kEmpDayTime), " 3.50"}});
  Put(kHistoryFile, "");
  const std::vector<Event> reset =
      DailyResetEvents({DailyTimeEntry("ANNA", kFriday, " 3.50")}, kToday);
  ASSERT_TRUE(Store(files()).Commit(reset).ok());
  EXPECT_EQ(Record(kLastStartDateRecord), kToday);
  EXPECT_EQ(Record(kLogMarkRecord), test_support::MarkOf(""));

  SetRecord(EmpRecord(1, kEmpDayTime), " 1.00");  // booked since
  const std::string entry = ClockingEntry("ANNA", " 1-11-2027", " 9:00", " 0.00", "Clocking in. ");
  EXPECT_TRUE(Store(files()).Commit(ClockInEvent(1, entry, "09:00:00", kToday)).ok());
  EXPECT_EQ(Record(EmpRecord(1, kEmpInTime)), "09:00:00  ");
  EXPECT_EQ(Record(EmpRecord(1, kEmpDayTime)), " 1.00     ");  // not reset again
  EXPECT_EQ(CountHistory(files()), 2);
  const std::string history = Bytes(kHistoryFile);
  EXPECT_EQ(Record(kLogMarkRecord), test_support::MarkOf(history.substr(0, 76)));
  EXPECT_TRUE(Store(files()).Settle(kToday).ok());
  EXPECT_EQ(Record(kLogMarkRecord), test_support::MarkOf(history));
}

// Two slots with one name: the change is done for the slot that made it,
// also when it is carried out again from its entry alone (the entry holds
// the name only). The slot is written down before the entry.
TEST_F(StoreTest, TwoSlotsWithOneNameEachGetTheirOwnChange) {
  SetRecord(EmpRecord(2, kEmpName), "Anna");  // slot 1 is Anna too
  SetRecord(EmpRecord(1, kEmpDayTime), " 1.00");
  SetRecord(EmpRecord(2, kEmpDayTime), " 2.00");
  const std::string anna = Pad("Anna", 10);
  const std::string clock_in =
      Pad(ClockingEntry(anna, " 1-05-2027", " 8:05", " 1.00", "Clocking in. "), 74) + "\r\n";
  // Killed right after the entry: every write after the append is refused
  // (the undo too), so the entry stays past the mark with nothing done.
  auto killed_after_the_entry = [&](const Event& event) {
    FaultyFileSystem& faulty = platform.faulty_files();
    bool appended = false;
    faulty.after = [&](int, const std::string& what) { appended = appended || what == "Append HISTORY"; };
    faulty.before = [&](int, const std::string&) {
      return appended ? Status::Error("Killed") : Status::OK();
    };
    EXPECT_FALSE(store.Commit(event).ok());
    faulty.after = nullptr;
    faulty.Heal();
    faulty.ProgramStartsAgain();
  };

  // A close by the second Anna.
  Put(kWorkOrderFile, kOther + kOpen);
  killed_after_the_entry(WorkOrderEvent(WorkOrder::FromRecord(kClosed), 2, false, 2));
  EXPECT_EQ(Bytes(kWorkOrderFile), kOther + kOpen);
  ASSERT_EQ(Bytes(kHistoryFile), kClosed);
  int finished = 0;
  ASSERT_TRUE(store.Recover(kToday, &finished).ok());
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Emp(1, kEmpDayTime), " 1.00     ");
  EXPECT_EQ(Emp(2, kEmpDayTime), " 4.50     ");
  EXPECT_EQ(Emp(2, kEmpBookingMark), BookingMark("642123", " 1-05-2027", " 8:00", " 3.75"));

  // A clock-in of the second Anna, and the slot renamed before the start
  // that finishes it: still her change.
  killed_after_the_entry(ClockInEvent(2, clock_in, "08:05:12", kToday));
  SetRecord(EmpRecord(2, kEmpName), "Anne");
  ASSERT_TRUE(store.Recover(kToday, &finished).ok());
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(IsBlank(Emp(1, kEmpInTime)));
  EXPECT_EQ(Emp(2, kEmpInTime), "08:05:00  ");
  EXPECT_EQ(Mark(), 152);
}

// The amendment rewrites the last entry in place, and a power cut can tear
// that one write at a 512-byte sector boundary: a sector of the new entry
// beside one of the old. The redo record, synced before the rewrite, lets
// the next start finish it; a redo record torn itself fails its check, the
// entry of Begin is then untouched, and that is what is carried out.
TEST_F(StoreTest, AnAmendmentTornInsideItsWriteIsFinished) {
  std::string settled;
  for (int n = 0; n < 6; ++n) settled += kOther;  // the begun entry: bytes 456-531
  Put(kHistoryFile, settled);
  Put(kWorkOrderFile, kOther + kOpen);
  SetRecord(EmpRecord(1, kEmpDayTime), " 1.00");
  const Event begun = WorkOrderEvent(WorkOrder::FromRecord(kClosed), 2, false, 1);
  ASSERT_TRUE(store.Begin(begun).ok());
  WorkOrder done = WorkOrder::FromRecord(kClosed);
  done.woComment = Pad("FINISHED", 23);
  ClassifyWorkOrder(done);
  const Event amended = WorkOrderEvent(done, 2, false, 1);
  const std::string history = Bytes(kHistoryFile), orders = Bytes(kWorkOrderFile),
                    settings = Bytes(kSettingsFile);
  constexpr int64_t kAt = 456, kSector = 512;
  auto write_raw = [&](const std::string& name, int64_t at, const std::string& bytes) {
    std::fstream file(platform.DataPath(name), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(at);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  const std::string old_entry = kClosed, new_entry = done.Record();
  const size_t split = static_cast<size_t>(kSector - kAt);
  struct Tear {
    const char* name;
    const char* torn_call;  // the write the power cut tears
    int64_t at;
    std::string bytes;     // what of it reached the disc
    std::string finished;  // the last entry after the next start
  };
  const std::string redo_at_start = settings.substr((kAmendRedoRecord - 1) * 10, 100);
  const Tear tears[] = {
      {"the entry's first sector new, its second old", "WriteAt HISTORY", kAt,
       new_entry.substr(0, split), new_entry},
      {"the entry's second sector new, its first old", "WriteAt HISTORY", kAt + static_cast<int64_t>(split),
       new_entry.substr(split), new_entry},
      {"the redo record cut short", "WriteAt zvstuff", (kAmendRedoRecord - 1) * 10,
       std::string(40, 'x'), old_entry},
  };
  for (const Tear& tear : tears) {
    SCOPED_TRACE(tear.name);
    Put(kHistoryFile, history);
    Put(kWorkOrderFile, orders);
    Put(kSettingsFile, settings);  // the mark as Begin left it, before the entry
    FaultyFileSystem& faulty = platform.faulty_files();
    bool cut = false;
    faulty.before = [&](int, const std::string& what) {
      if (cut || what != tear.torn_call) return cut ? Status::Error("Power cut") : Status::OK();
      cut = true;
      write_raw(what == "WriteAt HISTORY" ? kHistoryFile : kSettingsFile, tear.at, tear.bytes);
      return Status::Error("Power cut");
    };
    EXPECT_FALSE(store.Amend(begun, amended).ok());
    faulty.Heal();
    ASSERT_TRUE(cut);
    const std::string torn = Bytes(kHistoryFile);
    EXPECT_NE(torn.substr(kAt), new_entry);
    ASSERT_TRUE(store.Recover(kToday).ok());
    EXPECT_EQ(Bytes(kHistoryFile), settled + tear.finished);
    EXPECT_EQ(Bytes(kWorkOrderFile), kOther + tear.finished);
    EXPECT_EQ(Emp(1, kEmpDayTime), " 3.50     ");  // booked once, by the close
    EXPECT_TRUE(IsBlank(Bytes(kSettingsFile).substr((kAmendRedoRecord - 1) * 10, 100)));
    EXPECT_EQ(Mark(), static_cast<int64_t>(settled.size()) + 76);
  }
}

// A stat of the history that fails is an error, never a length of 0: taken
// for 0, the mark would move back and the next start would carry an old
// entry out again.
TEST_F(StoreTest, AFailedStatOfTheHistoryStopsRecoveryAndChanges) {
  Put(kWorkOrderFile, kOther + kOpen);
  Put(kHistoryFile, kOther);
  AppendUnfinished(kClosed);
  const std::string settings = Bytes(kSettingsFile);
  FaultyFileSystem& faulty = platform.faulty_files();
  faulty.before_stat = [](const std::string& name) {
    return name == kHistoryFile ? Status::Error(StatusCode::kIOError, "Input/output error") : Status::OK();
  };
  EXPECT_TRUE(store.Recover(kToday).Is(StatusCode::kIOError));
  const std::string anna = Pad("Anna", 10);
  EXPECT_FALSE(store.Commit(ClockInEvent(1, ClockingEntry(anna, " 1-05-2027", " 8:05", " 1.00", "Clocking in. "),
                                         "08:05:00", kToday))
                   .ok());
  faulty.before_stat = nullptr;
  EXPECT_EQ(Bytes(kSettingsFile), settings);
  EXPECT_EQ(Bytes(kHistoryFile), kOther + kClosed);
  EXPECT_EQ(Bytes(kWorkOrderFile), kOther + kOpen);
  // The next start, the stat working: the change is carried out, once.
  faulty.ProgramStartsAgain();
  int finished = 0;
  ASSERT_TRUE(store.Recover(kToday, &finished).ok());
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Bytes(kWorkOrderFile), kOther + kClosed);
  EXPECT_EQ(Mark(), 152);
}

// The close by the second of two slots with one name, killed or cut by a
// power cut before and after each of its writes (its settle included): the
// next start leaves it undone, or done once on the second slot, never on the
// first.
TEST_F(StoreTest, TwoSlotsWithOneNameThroughEveryKillPoint) {
  using test_support::KillPoint;
  using test_support::RunEnd;
  using test_support::Stop;
  FaultyFileSystem& faulty = platform.faulty_files();
  int points = 0;
  for (Stop stop : {Stop::kKill, Stop::kPowerCut}) {
    for (KillPoint point : {KillPoint::kBeforeWrite, KillPoint::kAfterWrite}) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(test_support::KillPointName(point, n) +
                     (stop == Stop::kPowerCut ? ", power cut" : ", kill"));
        ASSERT_LT(n, 50);
        Put(kWorkOrderFile, kOther + kOpen);
        Put(kHistoryFile, kOther);
        SetRecord(EmpRecord(2, kEmpName), "Anna");
        SetRecord(EmpRecord(1, kEmpDayTime), " 1.00");
        SetRecord(EmpRecord(2, kEmpDayTime), " 2.00");
        SetRecord(EmpRecord(1, kEmpBookingMark), "");
        SetRecord(EmpRecord(2, kEmpBookingMark), "");
        SetRecord(kChangeSlotRecord, "");
        const RunEnd end = test_support::RunKilledAt(
            faulty, n, point,
            [&] {
              if (!store.Commit(WorkOrderEvent(WorkOrder::FromRecord(kClosed), 2, false, 2)).ok()) _exit(3);
              if (!store.Settle(kToday).ok()) _exit(3);
            },
            stop);
        if (end == RunEnd::kFinished) break;
        ASSERT_EQ(end, RunEnd::kKilled);
        ++points;
        faulty.ProgramStartsAgain();
        ASSERT_TRUE(store.Recover(kToday).ok());
        const bool done = Bytes(kWorkOrderFile) == kOther + kClosed;
        EXPECT_EQ(Bytes(kWorkOrderFile), done ? kOther + kClosed : kOther + kOpen);
        EXPECT_EQ(Emp(1, kEmpDayTime), " 1.00     ");
        EXPECT_EQ(Emp(2, kEmpDayTime), done ? " 4.50     " : " 2.00     ");
        EXPECT_EQ(Bytes(kHistoryFile), done ? kOther + kClosed : kOther);
      }
    }
  }
  EXPECT_GT(points, 8);
}

}  // namespace
}  // namespace zv
