#include "office/office_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "files/history_file.h"
#include "files/hours_export.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"
#include "testing/installation.h"
#include "testing/kill_harness.h"
#include "testing/file_door.h"

namespace zv::office {
namespace {

using nlohmann::json;
using test_support::PutFile;
using test_support::WorkOrderRecord;

std::string Entry(const std::string& text) { return Pad(text, 74) + "\r\n"; }

// A small shop on Tuesday 2027-01-05 at 10:30: Anna in since 8:00 with a work
// order open since 8:05; a name with markup and one with a control byte;
// Monday's hours filed.
class OfficeDataTest : public ::testing::Test {
 protected:
  OfficeDataTest() {
    test_support::NewInstallation(fake, "123", {{1, "Anna"}, {2, "<b>Bo</b>"}, {3, "Ca\x01t"}}, "Shop");
    SetRecord(EmpRecord(1, kEmpInTime), "08:00:00");
    SetRecord(EmpRecord(1, kEmpInDate), "01-05-2027");
    SetRecord(EmpRecord(1, kEmpDayTime), " 1.25");
    PutFile(fake, kWorkOrderFile,
            WorkOrderRecord("500", "<b>Bo</b>", " 1-04-2027", "14:00", " 13", " 3.00", "finished") +
                WorkOrderRecord("642123", "Anna", " 1-05-2027", " 8:05", " 7", " 1.50", kOpenMarker));
    PutFile(fake, kHistoryFile, KnownHistory());
  }
  static std::string KnownHistory() {
    return Entry(ClockingEntry("<b>Bo</b>", " 1-04-2027", " 7:00", " 0.00", "Clocking in. ")) +
           WorkOrderRecord("500", "<b>Bo</b>", " 1-04-2027", "14:00", " 7", " 0.00", kOpenMarker) +
           WorkOrderRecord("500", "<b>Bo</b>", " 1-04-2027", "14:00", " 13", " 3.00", "finished") +
           Entry(ClockingEntry("<b>Bo</b>", " 1-04-2027", "17:30", " 10.5", "Clocking out. (10.5)")) +
           Entry(ClockingEntry("Ca\x01t", " 1-04-2027", " 9:00", " 0.00", "Clocking in. ")) +
           Entry(DailyTimeEntry("<b>Bo</b>", "01-04-2027", " 3.00")) +
           Entry(MissedClockOutEntry("Ca\x01t", " 1-05-2027", " 7:00", " 0.00+")) +
           Entry(ClockingEntry("Anna", " 1-05-2027", " 8:00", " 0.00", "Clocking in. ")) +
           WorkOrderRecord("642123", "Anna", " 1-05-2027", " 8:05", " 7", " 1.50", kOpenMarker) +
           Pad("77", 10) + Pad("CANCELLED", 64) + "\r\n";
  }
  void SetRecord(int record, const std::string& text) {
    ASSERT_TRUE(test_support::Door(fake.Files()).WriteRecord(record, text).ok());
  }
  FakePlatform fake{2027, 1, 5, "10:30:00"};
  OfficeData data{fake.DataDir()};
  Moment now{2027, 1, 5, 10, 30};
};

TEST_F(OfficeDataTest, NowTellsWhoIsInTheOpenWorkOrdersAndTodaysEvents) {
  json j;
  ASSERT_TRUE(data.Now(now, &j).ok());
  ASSERT_EQ(j["in"].size(), 1u) << j.dump();
  EXPECT_EQ(j["in"][0]["name"], "Anna");
  EXPECT_EQ(j["in"][0]["since"], "08:00:00");
  EXPECT_EQ(j["in"][0]["date"], "2027-01-05");
  ASSERT_EQ(j["open"].size(), 1u);
  EXPECT_EQ(j["open"][0]["number"], "642123");
  EXPECT_EQ(j["open"][0]["holder"], "Anna");
  EXPECT_EQ(j["open"][0]["so_far"], "3.92");  // 1.50 before, 8:05 to 10:30 today
  // Back to the daily times that began the day, newest first.
  ASSERT_EQ(j["today"].size(), 4u) << j["today"].dump();
  EXPECT_EQ(j["today"][0]["kind"], "cancelled");
  EXPECT_EQ(j["today"][0]["work_order"], "77");
  EXPECT_EQ(j["today"][1]["comment"], "OPENED");
  EXPECT_EQ(j["today"][2]["kind"], "in");
  EXPECT_EQ(j["today"][3]["kind"], "missed");
  EXPECT_EQ(j["today"][3]["employee"], "Ca\xE2\x98\xBAt");  // code 1 is the PC's smiling face
}

TEST_F(OfficeDataTest, HoursOfAWeekPerEmployeeAndDay) {
  json j;
  ASSERT_TRUE(data.Hours(MondayOf(20270105), now, &j).ok());
  EXPECT_EQ(j["monday"], "2027-01-04");
  ASSERT_EQ(j["employees"].size(), 3u) << j.dump();
  const json& bo = j["employees"][0];
  EXPECT_EQ(bo["name"], "<b>Bo</b>");
  EXPECT_EQ(bo["days"][0]["periods"][0], (json{{"in", "7:00"}, {"out", "17:30"}, {"hours", "10.50"}, {"note", ""}}));
  EXPECT_EQ(bo["days"][0]["clocked"], "10.50");
  EXPECT_EQ(bo["days"][0]["chargeable"], "3.00");
  EXPECT_EQ(bo["clocked"], "10.50");
  const json& cat = j["employees"][1];
  EXPECT_EQ(cat["days"][0]["periods"][0]["note"], "Was not clocked out");
  const json& anna = j["employees"][2];
  EXPECT_EQ(anna["days"][1]["periods"][0]["note"], "still in");
  EXPECT_EQ(anna["days"][1]["chargeable"], "1.25");  // today's, from the settings
  EXPECT_TRUE(anna["days"][1]["so_far"].get<bool>());
  EXPECT_EQ(j["clocked"], "10.50");
  EXPECT_EQ(j["chargeable"], "4.25");
  json other;
  ASSERT_TRUE(data.Hours(MondayOf(20270112), now, &other).ok());
  EXPECT_TRUE(other["employees"].empty());
}

TEST_F(OfficeDataTest, WorkOrdersSearchedAndOnesStory) {
  json j;
  ASSERT_TRUE(data.WorkOrders("42", 0, &j).ok());
  ASSERT_EQ(j["work_orders"].size(), 1u);
  EXPECT_EQ(j["work_orders"][0]["number"], "642123");
  EXPECT_EQ(j["work_orders"][0]["colour"], 7);
  ASSERT_TRUE(data.WorkOrders("", 0, &j).ok());
  EXPECT_EQ(j["matches"], 2u);
  EXPECT_EQ(j["work_orders"][0]["colour"], 13);
  ASSERT_TRUE(data.WorkOrderStory("500", &j).ok());
  ASSERT_EQ(j["story"].size(), 2u);
  EXPECT_EQ(j["story"][0]["comment"], "OPENED");
  EXPECT_EQ(j["story"][1]["comment"], "finished");
  EXPECT_EQ(j["total"], "3.00");
  ASSERT_TRUE(data.WorkOrderStory("77", &j).ok());
  EXPECT_TRUE(j["record"].is_null());
  ASSERT_EQ(j["story"].size(), 1u);
  EXPECT_EQ(j["story"][0]["kind"], "cancelled");
  EXPECT_EQ(j["story"][0]["date"], "2027-01-05");  // the day of the entry before
}

TEST_F(OfficeDataTest, HistoryFilteredAndPagedNewestFirst) {
  struct Case {
    HistoryFilter filter;
    std::vector<int> entries;  // numbers, newest first
  };
  const std::vector<Case> cases = {
      {{}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {{"<B>BO</B>", "", 0, 0}, {6, 4, 3, 2, 1}},
      {{"", "500", 0, 0}, {3, 2}},
      {{"", "", 20270105, 20270105}, {10, 9, 8, 7}},
      {{"anna", "", 20270105, 0}, {9, 8}},
      {{"", "", 0, 20270104}, {6, 5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    json j;
    ASSERT_TRUE(data.History(c.filter, 0, &j).ok());
    std::vector<int> got;
    for (const json& e : j["entries"]) got.push_back(e["n"].get<int>());
    EXPECT_EQ(got, c.entries) << c.filter.employee << c.filter.work_order << c.filter.first;
    EXPECT_EQ(j["matches"], c.entries.size());
  }
  std::string many;
  for (int i = 0; i < 250; ++i) many += Entry(ClockingEntry("Anna", " 1-06-2027", " 8:00", " 0.00", "Clocking in. "));
  PutFile(fake, kHistoryFile, KnownHistory() + many);
  json j;
  ASSERT_TRUE(data.History({}, 2, &j).ok());
  EXPECT_EQ(j["pages"], 3u);
  ASSERT_EQ(j["entries"].size(), 60u);
  EXPECT_EQ(j["entries"][0]["n"], 60);
  EXPECT_EQ(j["entries"][59]["n"], 1);
}

// An append the clock has begun but not finished (or a cut-off one that the
// next start takes off) is not there yet: only whole entries are read.
TEST_F(OfficeDataTest, AHalfWrittenEntryOrRecordIsNotShown) {
  PutFile(fake, kHistoryFile,
          KnownHistory() + Entry(ClockingEntry("Anna", " 1-05-2027", "10:29", " 2.5", "Clocking out. (2.5)")).substr(0, 40));
  PutFile(fake, kWorkOrderFile,
          WorkOrderRecord("500", "<b>Bo</b>", " 1-04-2027", "14:00", " 13", " 3.00", "finished") + "642123    Ann");
  json j;
  ASSERT_TRUE(data.History({}, 0, &j).ok());
  EXPECT_EQ(j["matches"], 10u);
  ASSERT_TRUE(data.Now(now, &j).ok());
  EXPECT_EQ(j["entries"], 10u);
  EXPECT_TRUE(j["open"].empty());
  ASSERT_TRUE(data.WorkOrders("", 0, &j).ok());
  EXPECT_EQ(j["matches"], 1u);
  std::string csv;
  ASSERT_TRUE(data.Csv(20270101, 20270131, &csv).ok());
  EXPECT_EQ(csv.find("10:29"), std::string::npos);
}

TEST_F(OfficeDataTest, AMissingOrDamagedFileIsAnErrorNeverEmpty) {
  PutFile(fake, kSettingsFile, "short");
  json j;
  EXPECT_FALSE(data.Now(now, &j).ok());
  EXPECT_FALSE(data.Hours(20270104, now, &j).ok());
  OfficeData nowhere(fake.DataDir() + "/missing");
  EXPECT_FALSE(nowhere.Now(now, &j).ok());
}

// The entries the shortening took off are in the archive, in front of the
// history: the pages read both as one sequence, and a shortening cut off
// after its append (the archive mark still set) shows nothing twice.
TEST_F(OfficeDataTest, TheArchiveAndTheHistoryAreOneSequence) {
  const std::string history = KnownHistory();
  PutFile(fake, kHistoryArchive, history.substr(0, 4 * 76));
  PutFile(fake, kHistoryFile, history.substr(4 * 76));
  json j;
  ASSERT_TRUE(data.History({}, 0, &j).ok());
  EXPECT_EQ(j["matches"], 10u);
  EXPECT_EQ(j["entries"][9]["n"], 1);
  EXPECT_EQ(j["entries"][9]["employee"], "<b>Bo</b>");
  ASSERT_TRUE(data.WorkOrderStory("500", &j).ok());
  EXPECT_EQ(j["story"].size(), 2u);
  ASSERT_TRUE(data.Hours(20270104, now, &j).ok());
  EXPECT_EQ(j["employees"][0]["days"][0]["clocked"], "10.50");  // in and out across the two files
  std::string csv;
  ASSERT_TRUE(data.Csv(20270104, 20270104, &csv).ok());
  EXPECT_NE(csv.find("clocked,<b>Bo</b>,2027-01-04,7:00,17:30,10.5"), std::string::npos) << csv;

  // Cut off after the append: the archive holds two entries more than its
  // mark, and the history still holds them.
  PutFile(fake, kHistoryArchive, history.substr(0, 6 * 76));
  SetRecord(kHistoryArchiveMarkRecord, std::to_string(4 * 76));
  ASSERT_TRUE(data.History({}, 0, &j).ok());
  EXPECT_EQ(j["matches"], 10u);
}

// Stopped after the shortening renamed its new history into place, before
// it moved the marks: the archive holds the entries that went (past its
// mark), the history is the copy's tail. The next start keeps both; so
// does the view, and shows every entry once.
TEST_F(OfficeDataTest, AHistoryReplacedBeforeItsMarksMovedIsReadWithTheWholeArchive) {
  const std::string history = KnownHistory();
  const std::string old = history.substr(4 * 76);
  PutFile(fake, kHistoryArchive, history.substr(0, 6 * 76));
  PutFile(fake, kHistoryBak, old);
  PutFile(fake, kHistoryFile, history.substr(6 * 76));
  SetRecord(kLogMarkRecord, test_support::MarkOf(old));
  SetRecord(kHistoryArchiveMarkRecord, std::to_string(4 * 76));
  json j;
  ASSERT_TRUE(data.History({}, 0, &j).ok());
  ASSERT_EQ(j["matches"], 10u);
  for (size_t k = 0; k < 10; ++k) EXPECT_EQ(j["entries"][k]["n"], 10 - k);
  // Without the copy to prove it by, the start would cut the archive back
  // to its mark: so does the view.
  ASSERT_TRUE(test_support::Door(fake.Files()).Remove(kHistoryBak).ok());
  ASSERT_TRUE(data.History({}, 0, &j).ok());
  EXPECT_EQ(j["matches"], 8u);
}

// A shortening stopped at every write, killed or by a power cut: before
// any start has looked at the folder, the history's pages and the CSV hold
// every entry once, in order (each entry of this history is a work order
// numbered by its place).
TEST_F(OfficeDataTest, AShorteningStoppedAtAnyWriteShowsEveryEntryOnce) {
  const std::string archive = test_support::History(1, 30);
  const std::string history = test_support::History(31, 180);
  auto lay_out = [&] {
    PutFile(fake, kHistoryArchive, archive);
    PutFile(fake, kHistoryFile, history);
    PutFile(fake, kHistoryBak, "the backup of an earlier shortening");
    SetRecord(kHistoryArchiveMarkRecord, "");
    ASSERT_TRUE(test_support::Door(fake.Files()).Remove(kHistoryTemp).ok());
  };
  auto shorten = [&] { (void)Store(fake.Files()).ReplaceHistory(90, "01-05-2027"); };
  auto check = [&](const std::string& when) {
    SCOPED_TRACE(when);
    for (int page : {0, 1}) {
      json j;
      ASSERT_TRUE(data.History({}, page, &j).ok());
      ASSERT_EQ(j["matches"], 180u);
      const int newest = 180 - page * kHistoryPageSize;
      ASSERT_EQ(j["entries"].size(), static_cast<size_t>(std::min(newest, kHistoryPageSize)));
      for (size_t k = 0; k < j["entries"].size(); ++k) {
        EXPECT_EQ(j["entries"][k]["work_order"], std::to_string(newest - static_cast<int>(k)));
      }
    }
    std::string office, exported;
    ASSERT_TRUE(data.Csv(20270108, 20270108, &office).ok());
    ASSERT_TRUE(ExportHours(fake.Files(), fake.Pauses(), 20270108, 20270108, &exported).ok());
    EXPECT_EQ(office, exported);
    EXPECT_EQ(std::count(office.begin(), office.end(), '\n'), 181);
  };
  for (test_support::Stop stop : {test_support::Stop::kKill, test_support::Stop::kPowerCut}) {
    const test_support::SweepRuns runs =
        test_support::KillAtEveryWrite(fake.faulty_files(), lay_out, shorten, check, 50, stop);
    EXPECT_TRUE(runs.finished);
    EXPECT_EQ(runs.broken, "");
    EXPECT_GT(runs.kill_points, 0);
  }
}

// The CSV of a span is the export's, byte for byte, over an archive whose
// last entry is a daily reset and a history that begins with the missed
// clock-out of a clock-in in the archive; a span that begins inside the
// history still pairs it (its line is the day before, out of the span).
TEST_F(OfficeDataTest, TheCsvOfASpanIsTheExportsOverArchiveAndHistory) {
  const std::string history = KnownHistory();
  PutFile(fake, kHistoryArchive, history.substr(0, 6 * 76));
  PutFile(fake, kHistoryFile, history.substr(6 * 76));
  struct Case {
    int first, last;
    std::string csv;
  } cases[] = {
      {20270104, 20270105,
       "kind,employee,date,in,out,hours,work order,total,mark,comment\r\n"
       "work order,<b>Bo</b>,2027-01-04,14:00,,,500,0.00,,OPENED\r\n"
       "work order,<b>Bo</b>,2027-01-04,14:00,,,500,3.00,,finished\r\n"
       "clocked,<b>Bo</b>,2027-01-04,7:00,17:30,10.5,,,,\r\n"
       "daily time,<b>Bo</b>,2027-01-04,,,3.00,,,,\r\n"
       "missed clock-out,Ca\xE2\x98\xBAt,2027-01-04,9:00,,,,,short,Was not clocked out\r\n"
       "work order,Anna,2027-01-05,8:05,,,642123,1.50,,OPENED\r\n"
       "cancelled,,2027-01-05,,,,77,,,CANCELLED\r\n"},
      {20270105, 20270105,
       "kind,employee,date,in,out,hours,work order,total,mark,comment\r\n"
       "work order,Anna,2027-01-05,8:05,,,642123,1.50,,OPENED\r\n"
       "cancelled,,2027-01-05,,,,77,,,CANCELLED\r\n"},
      {20270106, 20270131, "kind,employee,date,in,out,hours,work order,total,mark,comment\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    std::string office, exported;
    ASSERT_TRUE(data.Csv(c.first, c.last, &office).ok());
    ASSERT_TRUE(ExportHours(fake.Files(), fake.Pauses(), c.first, c.last, &exported).ok());
    EXPECT_EQ(office, exported);
    EXPECT_EQ(office, c.csv);
  }
}

TEST(OfficeDays, WeeksBeginOnMonday) {
  EXPECT_EQ(MondayOf(20270105), 20270104);
  EXPECT_EQ(MondayOf(20270104), 20270104);
  EXPECT_EQ(MondayOf(20270103), 20261228);
  EXPECT_EQ(AddDays(20261228, 6), 20270103);
  EXPECT_EQ(AddDays(20240228, 1), 20240229);
  EXPECT_EQ(IsoDay(20270105), "2027-01-05");
}

// The clock punching through the store while the office view reads: every
// answer holds whole entries only, and never fewer than an answer before it.
TEST(OfficeDataLive, AFolderBeingWrittenByTheStoreIsReadConsistently) {
  FakePlatform fake{2027, 1, 5, "08:00:00"};
  test_support::NewInstallation(fake, "123", {{1, "Anna"}, {2, "Bo"}}, "Shop");
  PutFile(fake, kHistoryFile, "");
  std::atomic<bool> done{false};
  constexpr int kPunches = 400;
  std::thread clock([&] {
    auto files = NewPosixFileSystem(fake.DataDir());
    Store store(*files);
    for (int i = 0; i < kPunches; ++i) {
      const int slot = 1 + i % 2;
      const std::string name = slot == 1 ? "Anna" : "Bo";
      const bool in = i % 4 < 2;
      const std::string entry =
          in ? ClockingEntry(name, " 1-05-2027", " 8:00", " 0.00", "Clocking in. ")
             : ClockingEntry(name, " 1-05-2027", " 9:00", " 1.00", "Clocking out. (1)");
      const Status s = store.Commit(in ? ClockInEvent(slot, entry, "08:00:00", "01-05-2027")
                                       : ClockOutEvent(slot, entry));
      if (!s.ok()) ADD_FAILURE() << s.message();
      if (i % 7 == 0) {
        EXPECT_TRUE(store.Settle("01-05-2027").ok());
      }
    }
    done = true;
  });
  OfficeData data(fake.DataDir());
  size_t seen = 0;
  int answers = 0;
  while (!done || answers < 3) {
    json j;
    ASSERT_TRUE(data.History({}, 0, &j).ok());
    const size_t count = j["matches"];
    EXPECT_GE(count, seen);
    seen = count;
    for (const json& e : j["entries"]) {
      EXPECT_TRUE(e["kind"] == "in" || e["kind"] == "out") << e.dump();
      EXPECT_TRUE(e["employee"] == "Anna" || e["employee"] == "Bo") << e.dump();
    }
    json now;
    ASSERT_TRUE(data.Now({2027, 1, 5, 9, 0}, &now).ok());
    EXPECT_LE(now["in"].size(), 2u);
    ++answers;
  }
  clock.join();
  json j;
  ASSERT_TRUE(data.History({}, 0, &j).ok());
  EXPECT_EQ(j["matches"], static_cast<size_t>(kPunches));
}

}  // namespace
}  // namespace zv::office
