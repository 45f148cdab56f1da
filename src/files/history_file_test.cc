/*
 * Checks how history entries are laid out and how the history and hours files change on disc, on a
 * fake platform whose writes can be made to fail. The file tests write through test_support::Door
 * and then mostly compare raw bytes, because padding, cuts and line ends are what must stay fixed.
 * A failure has to be armed after the setup writes, which would otherwise fail as well.
 */
#include "files/history_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"
#include "testing/file_door.h"

namespace zv {
namespace {

class HistoryFileTest : public ::testing::Test {
 protected:
  std::string Bytes(const std::string& name) {
    std::string data;
    EXPECT_TRUE(files().ReadAll(name, &data).ok()) << name;
    return data;
  }
  // ASSERT_TRUE returns from this helper alone: after a failed setup the test is marked failed but
  // runs on.
  void WriteBytes(const std::string& name, const std::string& data) {
    ASSERT_TRUE(test_support::Door(files()).Replace(name, data, "setup.tmp").ok());
  }
  std::vector<std::string> DataFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(platform.DataDir())) {
      names.push_back(e.path().filename().string());
    }
    // A directory iterator gives no fixed order, so the names are sorted before a test compares
    // the list.
    std::sort(names.begin(), names.end());
    return names;
  }
  FileSystem& files() { return platform.Files(); }

  // GoogleTest builds a new fixture for each test, so each has its own platform, with no hook or
  // failure left armed by another.
  FakePlatform platform{2027, 1, 5, "08:00:00"};
};

TEST(HistoryEntries, LayoutsAreExactly74Characters) {
  // The name stands at 0, the date at 20, the time at 30, the total at 41 and the text at 51,
  // whose 23 characters end the entry at 74. Padded and unpadded arguments must land in the same
  // columns. A daily entry's date loses its leading zero: "01-05-2027" becomes " 1-05-2027", while
  // "12-31-2026" stays.
  struct Case {
    std::string entry;
    std::string expected;
  } cases[] = {
      {ClockingEntry("ANNA      ", " 1-05-2027", "16:30", " 12.75    ", "Clocking out. (8.5)"),
       "ANNA                 1-05-202716:30       12.75    Clocking out. (8.5)    "},
      {ClockingEntry("ANNA", " 1-05-2027", " 8:00", " 4.25", "Clocking in. "),
       "ANNA                 1-05-2027 8:00       4.25     Clocking in.           "},
      {MissedClockOutEntry("JOE       ", " 1-06-2027", " 7:45", " 3.25+    "),
       "JOE       Notice!    1-06-2027 7:45       3.25+    Was not clocked out!!  "},
      {DailyTimeEntry("JOE       ", "01-05-2027", " 6.50     "),
       "JOE       \x0f          1-05-2027            6.50     Daily Chargable Time   "},
      {DailyTimeEntry("JOE", "12-31-2026", " 0.02"),
       "JOE       \x0f         12-31-2026            0.02     Daily Chargable Time   "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.entry.size(), 74u);
    EXPECT_EQ(c.entry, c.expected);
  }
  // Text that would run past column 74 is cut.
  EXPECT_EQ(ClockingEntry("A", "D", "T", "H", std::string(40, 'x')).size(), 74u);
}

TEST_F(HistoryFileTest, AppendAddsWholeEntries) {
  // A missing history counts as no entries, yet asking for its last entry is kNotFound.
  EXPECT_EQ(CountHistory(files()), 0);
  int64_t length = 0;
  std::string last;
  EXPECT_TRUE(LastHistoryEntry(files(), &length, &last).Is(StatusCode::kNotFound));

  WorkOrder order;
  order.woNumber = Pad("642123", 10);
  order.woComment = Pad("FINISHED", 23);
  const std::string record = order.Record();
  ASSERT_TRUE(test_support::Door(files()).AppendHistory({record}).ok());
  ASSERT_TRUE(test_support::Door(files()).AppendHistory({"short text"}).ok());
  ASSERT_TRUE(test_support::Door(files()).AppendHistory({std::string(80, 'y')}).ok());

  const std::string bytes = Bytes(kHistoryFile);
  // The record brings its own line end and goes in unchanged; the short text is padded and the 80
  // characters are cut, both to 74, before a line end is added. Three entries of 76 bytes make the
  // 228 checked below.
  EXPECT_EQ(bytes, record + Pad("short text", 74) + "\r\n" + std::string(74, 'y') + "\r\n");
  EXPECT_EQ(HistoryLength(files()), 228);
  EXPECT_EQ(CountHistory(files()), 3);
  ASSERT_TRUE(LastHistoryEntry(files(), &length, &last).ok());
  EXPECT_EQ(length, 228);
  EXPECT_EQ(last, std::string(74, 'y') + "\r\n");
}

TEST_F(HistoryFileTest, SeveralEntriesGoInOneAppend) {
  WorkOrder order;
  order.woNumber = Pad("77", 10);
  const std::string record = order.Record();
  int writes = 0;
  platform.faulty_files().after = [&writes](int, const std::string&) { ++writes; };
  // An empty list succeeds without a write, and so does not create the file either.
  ASSERT_TRUE(test_support::Door(files()).AppendHistory(std::vector<std::string>{}).ok());
  EXPECT_EQ(writes, 0);
  EXPECT_FALSE(files().Exists(kHistoryFile));
  ASSERT_TRUE(test_support::Door(files()).AppendHistory({"one", record, std::string(80, 'z')}).ok());
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(Bytes(kHistoryFile),
            Pad("one", 74) + "\r\n" + record + std::string(74, 'z') + "\r\n");

  // A failed append adds none of them.
  const std::string before = Bytes(kHistoryFile);
  // 0 lets no further write through; reading still works, so the bytes can be compared without
  // healing first.
  platform.faulty_files().FailWritesAfter(0);
  EXPECT_FALSE(test_support::Door(files()).AppendHistory(std::vector<std::string>{"two", "three"}).ok());
  EXPECT_EQ(Bytes(kHistoryFile), before);
}

TEST_F(HistoryFileTest, AFullDiscDuringAnAppendLeavesEveryEntry) {
  ASSERT_TRUE(test_support::Door(files()).AppendHistory({"first"}).ok());
  ASSERT_TRUE(test_support::Door(files()).AppendHistory({"second"}).ok());
  const std::string before = Bytes(kHistoryFile);
  platform.faulty_files().FailWritesAfter(0);
  Status s = test_support::Door(files()).AppendHistory({"third"});
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.message(), "Disk full");
  platform.faulty_files().Heal();
  EXPECT_EQ(Bytes(kHistoryFile), before);
  // The same entry goes in once writes work again and is counted once: three entries, not four.
  ASSERT_TRUE(test_support::Door(files()).AppendHistory({"third"}).ok());
  EXPECT_EQ(CountHistory(files()), 3);
}

TEST_F(HistoryFileTest, EveryCutLengthLoadsWithoutCrashing) {
  const std::string whole = Pad("one", 74) + "\r\n" + Pad("two", 74) + "\r\n" +
                            Pad("three", 74) + "\r\n";
  // The upper bound is included, so the uncut file is tried too. At 100 bytes one whole entry
  // counts, but 24 bytes are left over and the last entry comes back empty; at 152 bytes there are
  // two, and the last is "two", from byte 76.
  for (size_t length = 0; length <= whole.size(); ++length) {
    WriteBytes(kHistoryFile, whole.substr(0, length));
    const int count = static_cast<int>(length / 76);
    EXPECT_EQ(HistoryLength(files()), static_cast<int64_t>(length));
    EXPECT_EQ(CountHistory(files()), count) << length;
    // The last entry only where the file is whole entries.
    int64_t read_length = -1;
    std::string last;
    // Ok even at length 0: an empty file differs here from a missing one.
    ASSERT_TRUE(LastHistoryEntry(files(), &read_length, &last).ok()) << length;
    EXPECT_EQ(read_length, static_cast<int64_t>(length));
    const bool whole_entries = count > 0 && length % 76 == 0;
    EXPECT_EQ(last, whole_entries ? whole.substr(76 * (count - 1), 76) : "") << length;
  }
}

TEST_F(HistoryFileTest, FilingPutsTheNewestReportFirst) {
  ASSERT_TRUE(test_support::Door(files()).FileHoursReport({"first", "", "report"}).ok());
  EXPECT_EQ(Bytes(kHoursFile), "first\r\n\r\nreport\r\n");
  EXPECT_EQ(Bytes(kHoursTemp), "");  // the file was missing: created empty

  ASSERT_TRUE(test_support::Door(files()).FileHoursReport({"second"}).ok());
  EXPECT_EQ(Bytes(kHoursFile), "second\r\nfirst\r\n\r\nreport\r\n");
  // The copy stays one filing behind: it holds the reports as they stood before this one.
  EXPECT_EQ(Bytes(kHoursTemp), "first\r\n\r\nreport\r\n");
  EXPECT_EQ(DataFiles(), (std::vector<std::string>{"HOURS", "HOURS.tmp"}));
}

TEST_F(HistoryFileTest, FilingUsesTheHoursFileOfAnOlderInstallation) {
  WriteBytes("hours", "old report\r\nlast line without end");
  ASSERT_TRUE(test_support::Door(files()).FileHoursReport({"new"}).ok());
  // A last line without an end gets one in the new file, while the copy keeps the old bytes
  // exactly.
  EXPECT_EQ(Bytes("hours"), "new\r\nold report\r\nlast line without end\r\n");
  EXPECT_EQ(Bytes(kHoursTemp), "old report\r\nlast line without end");
  std::vector<std::string> names = DataFiles();
  EXPECT_EQ(std::count(names.begin(), names.end(), "HOURS"), 0);  // no second file
}

TEST_F(HistoryFileTest, AFailedFilingKeepsTheOldReports) {
  const std::string old = "older\r\nreports\r\n";
  // Filing writes twice: with 0 writes allowed the copy fails, with 1 only the replacement does.
  for (int writes = 0; writes < 2; ++writes) {
    WriteBytes(kHoursFile, old);
    // Removed in each round, so that the copy compared after the loop comes from the last one. In
    // the first round there is none yet, and Remove must still answer ok.
    ASSERT_TRUE(test_support::Door(files()).Remove(kHoursTemp).ok());
    platform.faulty_files().FailWritesAfter(writes);
    EXPECT_FALSE(test_support::Door(files()).FileHoursReport({"new"}).ok()) << writes;
    platform.faulty_files().Heal();
    EXPECT_EQ(Bytes(kHoursFile), old) << writes;
  }
  // The copy went through, the replacement did not: the copy is whole too.
  EXPECT_EQ(Bytes(kHoursTemp), old);
}

}  // namespace
}  // namespace zv
