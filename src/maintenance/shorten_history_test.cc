#include "maintenance/shorten_history.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/sound_cues.h"
#include "files/log_mark.h"
#include "testing/day_test_fixture.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using testing_day::DayTest;
using test_support::History;
using test_support::HistoryEntry;

class ShortenHistoryTest : public DayTest {
 protected:
  std::string Row20() { return TrimRight(screen.RowText(20).substr(14)); }
};

TEST_F(ShortenHistoryTest, KeepsTheNewestNineTenthsOfTheLimit) {
  struct Case {
    const char* limit;  // HistoryLimit as stored
    int entries;
    int kept;  // == entries: left alone
  } cases[] = {
      {"100", 100, 100},   {"100", 101, 90},   {"", 101, 90},       {"lots", 150, 90},
      {"1000", 1001, 900}, {"115", 116, 103},  {"115", 115, 115},   {"50", 101, 90},
      {"2500.7", 2501, 2250}, {"50000", 10000, 10000}, {"50000", 10001, 9000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("limit \"") + c.limit + "\", " + std::to_string(c.entries));
    const std::string old = History(1, c.entries);
    Put(kHistoryFile, old);
    ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryBak).ok());
    ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryArchive).ok());
    SetRecord(kHistoryLimitRecord, c.limit);
    fake.tones.clear();
    screen.Clear();
    ShortenHistory(state.console);

    const std::string now = Bytes(kHistoryFile);
    if (c.kept == c.entries) {
      EXPECT_TRUE(now == old);
      EXPECT_EQ(Bytes(kHistoryBak), "(missing)");
      EXPECT_EQ(Bytes(kHistoryArchive), "(missing)");
      EXPECT_TRUE(fake.tones.empty());
      EXPECT_EQ(Row20(), "");
      continue;
    }
    EXPECT_EQ(now.size(), static_cast<size_t>(c.kept) * 76);
    EXPECT_TRUE(now == History(c.entries - c.kept + 1, c.entries));
    EXPECT_EQ(now.substr(0, 76), HistoryEntry(c.entries - c.kept + 1));
    EXPECT_TRUE(Bytes(kHistoryBak) == old);
    // What went is in the archive, oldest first: nothing is lost.
    EXPECT_TRUE(Bytes(kHistoryArchive) == History(1, c.entries - c.kept));
    EXPECT_EQ(Record(kHistoryArchiveMarkRecord), std::string(10, ' '));
    EXPECT_EQ(Bytes(kHistoryTemp), "(missing)");
    EXPECT_EQ(Row20(), "The HISTORY file is being shortened to " + std::to_string(c.kept) + " records.");
    EXPECT_EQ(screen.At(20, 15).fg, 15);
    const auto cue = CueTones(Cue::kCloseNew);
    EXPECT_EQ(fake.tones.size(), cue.size());
  }
}

TEST_F(ShortenHistoryTest, AnOlderBackupIsReplaced) {
  Put(kHistoryBak, "an older backup");
  Put(kHistoryTemp, "a half-written file of a run that was cut short");
  const std::string old = History(1, 101);
  Put(kHistoryFile, old);
  ShortenHistory(state.console);
  EXPECT_EQ(Bytes(kHistoryBak), old);
  EXPECT_EQ(Bytes(kHistoryFile), History(12, 101));
}

// A history that claims far more than the disc holds of it (a sparse or
// damaged file: 76 MB here, of which only the first entries are written, as
// long as the log mark can count; a 2 GB one the start-up refuses before)
// is not copied to a backup of that size: it is not shortened, and the
// screen says why.
TEST_F(ShortenHistoryTest, ASparseHistoryIsNotCopied) {
  constexpr int64_t kClaimed = int64_t{76} * 1000000;
  Put(kHistoryFile, History(1, 200));
  std::filesystem::resize_file(fake.DataDir() + "/" + kHistoryFile, kClaimed);
  // Nothing unfinished: the mark stands at the end (the last entry a hole).
  SetRecord(kLogMarkRecord, LogMarkText(kClaimed, std::string(76, '\0')));
  ShortenHistory(state.console);
  EXPECT_EQ(Row20(), "The HISTORY file was not shortened: HISTORY is a sparse or damaged");
  EXPECT_EQ(files().Size(kHistoryFile), kClaimed);
  EXPECT_EQ(Bytes(kHistoryBak), "(missing)");
  EXPECT_EQ(Bytes(kHistoryTemp), "(missing)");
  EXPECT_EQ(files().Size(std::string(kHistoryBak) + ".zv-copy"), -1);
}

TEST_F(ShortenHistoryTest, DamagedHistoryIsReportedAndLeftAlone) {
  const std::string damaged = History(1, 200) + "xyz";
  Put(kHistoryFile, damaged);
  const double start = fake.Epoch();
  ShortenHistory(state.console);
  EXPECT_EQ(Row20(), "Error in HISTORY file, use the backup.");
  EXPECT_EQ(screen.At(20, 15).fg, 15);
  EXPECT_NEAR(fake.Epoch() - start, 60, 0.01);
  EXPECT_EQ(Bytes(kHistoryFile), damaged);
  EXPECT_EQ(Bytes(kHistoryBak), "(missing)");

  // A key ends the wait.
  fake.Press("x", fake.Epoch() + 7);
  const double again = fake.Epoch();
  ShortenHistory(state.console);
  EXPECT_NEAR(fake.Epoch() - again, 7, 0.01);
}

// Each shortening appends to the archive what it took off: archive and
// history together are every entry, in order.
TEST_F(ShortenHistoryTest, TheArchiveGrowsByWhatEachShorteningTakesOff) {
  Put(kHistoryFile, History(1, 101));
  ShortenHistory(state.console);
  Put(kHistoryFile, History(12, 101) + History(102, 112));  // 101 entries again
  ShortenHistory(state.console);
  EXPECT_TRUE(Bytes(kHistoryArchive) == History(1, 22));
  EXPECT_TRUE(Bytes(kHistoryFile) == History(23, 112));
}

// An archive that is not whole entries is not appended to: the history
// stays as it was, and so does the archive.
TEST_F(ShortenHistoryTest, ADamagedArchiveStopsTheShortening) {
  const std::string old = History(1, 101);
  Put(kHistoryFile, old);
  Put(kHistoryArchive, History(1, 3) + "xy");
  ShortenHistory(state.console);
  EXPECT_EQ(Bytes(kHistoryFile), old);
  EXPECT_EQ(Bytes(kHistoryArchive), History(1, 3) + "xy");
  EXPECT_EQ(Row20().rfind("The HISTORY file was not shortened: HISTORY.arc is damaged: 230 by", 0), 0u)
      << Row20();
}

// A limit read on a guess (100) would cut a long history to 90 entries.
TEST_F(ShortenHistoryTest, AnUnreadableLimitShortensNothing) {
  SetRecord(kHistoryLimitRecord, "5000");
  const std::string history = History(1, 3000);
  Put(kHistoryFile, history);
  fake.faulty_files().before_read = [](int, const std::string& what) {
    return what == "ReadAt zvstuff" ? Status::Error("Read fault") : Status::OK();
  };
  ShortenHistory(state.console);
  fake.faulty_files().before_read = nullptr;
  EXPECT_EQ(Bytes(kHistoryFile), history);
  EXPECT_EQ(Bytes(kHistoryBak), "(missing)");
  EXPECT_EQ(Row20(), "HISTORY not shortened: zvstuff: Read fault.");
}

// An entry past the log mark is a change not yet carried out, or not yet
// synced: shortening would move the mark past it for good. It is finished
// first; when that cannot be done, nothing is shortened.
TEST_F(ShortenHistoryTest, AnUnfinishedChangeIsFinishedFirstOrKeepsTheHistory) {
  const std::string history = History(1, 101);
  Put(kHistoryFile, history.substr(0, 100 * 76));
  ASSERT_TRUE(test_support::Door(files()).Append(kHistoryFile, history.substr(100 * 76)).ok());  // past the mark
  fake.faulty_files().before_read = [](int, const std::string& what) {
    return what == "ReadAt HISTORY" ? Status::Error("Read fault") : Status::OK();
  };
  ShortenHistory(state.console);
  fake.faulty_files().before_read = nullptr;
  EXPECT_EQ(Bytes(kHistoryFile), history);
  EXPECT_EQ(Bytes(kHistoryBak), "(missing)");
  EXPECT_EQ(Row20(), "The HISTORY file was not shortened: Read fault.");

  // Readable: the change (work order 101) is carried out, then the history
  // shortened behind it.
  ShortenHistory(state.console);
  EXPECT_EQ(Bytes(kHistoryFile), history.substr(11 * 76));
  EXPECT_EQ(Bytes(kWorkOrderFile), history.substr(100 * 76));
  EXPECT_EQ(Record(kLogMarkRecord), test_support::MarkOf(history.substr(11 * 76)));
}

TEST_F(ShortenHistoryTest, MissingHistoryIsCreatedEmpty) {
  const auto before = Snapshot();
  ShortenHistory(state.console);
  auto after = Snapshot();
  EXPECT_EQ(after[kHistoryFile], "");
  after.erase(kHistoryFile);
  EXPECT_EQ(after, before);
}

// A full disc at any write of the shortening leaves the history as it was
// and says why on row 20.
TEST_F(ShortenHistoryTest, AFailedWriteLeavesTheHistoryAsItWas) {
  const std::string old = History(1, 101);
  int writes = 0;
  Put(kHistoryFile, old);
  fake.faulty_files().after = [&writes](int, const std::string&) { ++writes; };
  ShortenHistory(state.console);
  fake.faulty_files().after = nullptr;
  // The archive mark, the append to the archive, the copy to HISTORY.bak,
  // the replacement, the log mark with the archive mark blanked.
  ASSERT_EQ(writes, 5);

  const std::string archived = Bytes(kHistoryArchive);
  for (int fail = 1; fail <= 4; ++fail) {
    SCOPED_TRACE(fail);
    Put(kHistoryFile, old);
    // What an earlier run that crashed may have left.
    Put(kHistoryTemp, "half a new history");
    ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryBak).ok());
    fake.faulty_files().FailCall(fake.faulty_files().calls() + fail);
    ShortenHistory(state.console);
    fake.faulty_files().Heal();
    EXPECT_EQ(Bytes(kHistoryFile), old);
    EXPECT_EQ(Row20(), "The HISTORY file was not shortened: Disk full.");
    EXPECT_EQ(Bytes(kHistoryTemp), "(missing)");
    // Nothing went to the archive, and no mark of it is left.
    EXPECT_TRUE(Bytes(kHistoryArchive) == archived);
    EXPECT_EQ(Record(kHistoryArchiveMarkRecord), std::string(10, ' '));
  }
}

}  // namespace
}  // namespace zv
