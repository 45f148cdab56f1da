#include "zvb/archive.h"

#include <gtest/gtest.h>

#include "files/settings_file.h"
#include "files/text.h"
#include "testing/file_door.h"
#include "testing/zvb_test_fixture.h"

namespace zv {
namespace {

class ArchiveTest : public zvb_test::ZvbTest {
 protected:
  // The records differ in their bytes, which matters because FinishRemoval matches whole records
  // by their bytes and not by number.
  const std::string a = Order("1", " 1-02-2026", "SHIPPED");
  const std::string b = Order("2", " 1-02-2026", "SHIPPED");
  const std::string c = Order("3", " 1-02-2026", "FINISHED");
  const std::string d = Order("4", " 1-02-2026", "FORGOT COMMENT!!!");
  const std::string earlier = Order("9", " 1-02-2025", "SHIPPED");  // archived long ago
};

// What a kill at each point of a removal leaves, and what the next run
// makes of it: every record once in the file or in the archive.
TEST_F(ArchiveTest, FinishRemovalTakesUpWhereAKillStopped) {
  struct Case {
    const char* what;
    std::string mark, archive, orders;
    std::string archive_after, orders_after;
  };
  // The mark is the archive's length before the removal: one record, so "76".
  const std::string l = std::to_string(earlier.size());
  // Inside the append the archive holds 76 + 76 + 30 = 182 bytes; the 106 past the mark leave 30
  // over, so it is cut back to 76. In the case of the same record twice, one archived copy takes
  // out one copy, the first, and the second stays.
  const Case cases[] = {
      {"killed before the append", l, earlier, a + c + b, earlier, a + c + b},
      {"killed inside the append", l, earlier + b + d.substr(0, 30), a + c + b + d, earlier,
       a + c + b + d},
      {"killed after the append", l, earlier + a + b, a + c + b + d, earlier + a + b, c + d},
      {"killed after the rename", l, earlier + a + b, c + d, earlier + a + b, c + d},
      {"one of them changed since by the clock", l, earlier + a + b,
       Order("1", " 1-11-2027", "taken up again") + c + b, earlier + a + b,
       Order("1", " 1-11-2027", "taken up again") + c},
      {"the same record twice in the file, once archived", l, earlier + a, a + c + a, earlier + a,
       c + a},
      {"an archive put back by hand, shorter", "500", earlier, a + c, earlier, a + c},
      {"no mark of ours in the record", "abc", earlier + a, a + c, earlier + a, a + c},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetRecord(kArchiveMarkRecord, k.mark);
    Put(kArchiveFile, k.archive);
    Put(kWorkOrderFile, k.orders);
    ASSERT_TRUE(FinishRemoval(files()).ok());
    EXPECT_EQ(Bytes(kArchiveFile), k.archive_after);
    EXPECT_EQ(Bytes(kWorkOrderFile), k.orders_after);
    EXPECT_TRUE(IsBlank(Record(kArchiveMarkRecord)));
    EXPECT_FALSE(files().Exists(kWorkOrderNew));
  }
}

TEST_F(ArchiveTest, NoMarkNoWrite) {
  // Both files are torn, yet the call succeeds: with a blank mark FinishRemoval returns before it
  // looks at either length.
  Put(kArchiveFile, earlier + "torn");
  Put(kWorkOrderFile, a + "torn");
  const int calls = fake.faulty_files().calls();
  ASSERT_TRUE(FinishRemoval(files()).ok());
  EXPECT_EQ(fake.faulty_files().calls(), calls);
}

// A damaged work-order file cannot be finished: the mark stays for a run
// after the file is mended (or restored).
TEST_F(ArchiveTest, ADamagedFileKeepsTheMark) {
  // "0" is a mark that is set, unlike a blank: the whole archive counts as the batch of the
  // cut-off removal.
  SetRecord(kArchiveMarkRecord, "0");
  Put(kArchiveFile, a);
  Put(kWorkOrderFile, a + c + "torn");
  Status s = FinishRemoval(files());
  EXPECT_EQ(s.message(),
            "The file WORKORDE.rs is damaged: its 156 bytes are not a whole number of 76-byte records");
  EXPECT_EQ(Record(kArchiveMarkRecord), Pad("0", 10));
  EXPECT_EQ(Bytes(kWorkOrderFile), a + c + "torn");
}

TEST_F(ArchiveTest, ArchiveAndRemoveAppendsAndKeepsTheOrder) {
  Put(kArchiveFile, earlier);
  Put(kWorkOrderFile, a + b + c + d);
  bool unfinished = true;
  ASSERT_TRUE(ArchiveAndRemove(files(), a + b + c + d, {2, 4}, &unfinished).ok());
  EXPECT_FALSE(unfinished);
  EXPECT_EQ(Bytes(kArchiveFile), earlier + b + d);
  EXPECT_EQ(Bytes(kWorkOrderFile), a + c);
  EXPECT_TRUE(IsBlank(Record(kArchiveMarkRecord)));
  // A first removal makes the archive.
  ASSERT_TRUE(test_support::Door(files()).Remove(kArchiveFile).ok());
  ASSERT_TRUE(ArchiveAndRemove(files(), a + c, {1}, &unfinished).ok());
  EXPECT_EQ(Bytes(kArchiveFile), a);
  EXPECT_EQ(Bytes(kWorkOrderFile), c);
}

// The folder's sync behind the rename of the new work-order file fails:
// the records are out of the file (so the removal is reported done, with
// the failure), changes stop, and the mark stays, so that the next run
// takes them out again when a power cut brought the old file back.
TEST_F(ArchiveTest, AFailedFolderSyncAfterTheRenameIsDoneAndFinishedByTheNextRun) {
  for (bool power_cut : {false, true}) {
    SCOPED_TRACE(power_cut ? "then a power cut" : "no power cut");
    Put(kArchiveFile, earlier);
    Put(kWorkOrderFile, a + b + c + d);
    SetRecord(kArchiveMarkRecord, "");
    FaultyFileSystem& faulty = fake.faulty_files();
    faulty.ProgramStartsAgain();
    faulty.RememberUnsynced(true);
    faulty.before = [](int, const std::string& what) {
      return what == "Replace " + std::string(kWorkOrderFile)
                 ? Status::Error(StatusCode::kNotDurable, "Not ready")
                 : Status::OK();
    };
    bool unfinished = false;
    const Status s = ArchiveAndRemove(files(), a + b + c + d, {2, 4}, &unfinished);
    EXPECT_TRUE(s.Is(StatusCode::kNotDurable)) << s.message();
    EXPECT_FALSE(files().ChangesStopped().ok());
    EXPECT_EQ(Bytes(kWorkOrderFile), a + c);
    EXPECT_EQ(Bytes(kArchiveFile), earlier + b + d);
    EXPECT_FALSE(IsBlank(Record(kArchiveMarkRecord)));
    faulty.Heal();
    if (power_cut) {
      faulty.PowerCut();
      EXPECT_EQ(Bytes(kWorkOrderFile), a + b + c + d);
    }
    faulty.RememberUnsynced(false);
    faulty.ProgramStartsAgain();
    ASSERT_TRUE(FinishRemoval(files()).ok());
    EXPECT_EQ(Bytes(kWorkOrderFile), a + c);
    EXPECT_EQ(Bytes(kArchiveFile), earlier + b + d);
    EXPECT_TRUE(IsBlank(Record(kArchiveMarkRecord)));
  }
}

}  // namespace
}  // namespace zv
