#include "zvb/removal.h"

#include <gtest/gtest.h>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "platform/keys.h"
#include "testing/zvb_test_fixture.h"
#include "zvb/archive.h"

namespace zv {
namespace {

using test_support::History;

// Today is Monday 11 January 2027.
const char* const kOld = "12-11-2026";     // 31 days ago
const char* const kThirty = "12-12-2026";  // 30 days ago: not older than 30 days
const char* const kRecent = " 1-04-2027";  // 7 days ago
const char* const kLong = " 6-30-2026";    // 195 days ago

class RemovalTest : public zvb_test::ZvbTest {
 protected:
  RemovalTest() {
    orders_ = {
        Order("A100", kOld, "SHIPPED"),                  // 1: shipped
        Order("101", kRecent, "shipped to customer"),    // 2: shipped, recent
        Order("102", kOld, "Finished, shipped"),         // 3: finished first
        Order("103", kOld, "FORGOT COMMENT!!!"),         // 4: forgotten
        Order("104", kLong, kOpenMarker),                // 5: open
        Order("105", kThirty, "SHIPPED UPS"),            // 6: shipped, 30 days
        Order("106", kLong, "Ran overnight, closed. "),  // 7: forgotten
        Order("107", "no date", "SHIPPED"),           // 8: shipped, no date
        Order("108", kLong, "parts shipped"),            // 9: parts first
        Order("109", kLong, "waiting, shipped later"),   // 10: shipped
        Order("110", kRecent, "FORGOT COMMENT!!!"),      // 11: forgotten, recent
    };
    Put(kWorkOrderFile, Orders());
    Put(kArchiveFile, Order("1", " 1-05-2026", "SHIPPED"));  // an earlier removal's
    Put(kHistoryFile, History(1, 5));
  }

  std::string Orders() const {
    std::string data;
    for (const std::string& r : orders_) data += r;
    return data;
  }
  // The records at these positions (1-based), in their order.
  std::string At(const std::vector<int>& positions) const {
    std::string data;
    for (int p : positions) data += orders_[static_cast<size_t>(p - 1)];
    return data;
  }
  std::string Except(const std::vector<int>& positions) const {
    std::string data;
    for (size_t i = 0; i < orders_.size(); ++i) {
      if (std::find(positions.begin(), positions.end(), static_cast<int>(i + 1)) == positions.end()) {
        data += orders_[i];
      }
    }
    return data;
  }

  std::vector<std::string> orders_;
};

// The rule of each function, the age, what goes to the archive (in file
// order, byte for byte) and that the rest keeps its order.
TEST_F(RemovalTest, ArchivesWhatTheRuleTakesAndKeepsTheRestInOrder) {
  struct Case {
    char key;
    std::string typed;  // before Enter; "" takes the 30 days offered
    std::vector<int> going;
    int undated;
  };
  const Case cases[] = {
      {'S', "", {1, 10}, 1},
      {'s', "5", {1, 2, 6, 10}, 1},
      {'S', "200", {}, 1},
      {'F', "", {4, 7}, 0},
      {'f', "0", {4, 7, 11}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " " + c.typed);
    Put(kWorkOrderFile, Orders());
    const std::string archive_before = Bytes(kArchiveFile);
    const std::string history_before = Bytes(kHistoryFile);
    const std::string mark_before = Record(kLogMarkRecord);
    TypeIn(1, c.typed + keys::kEnter.text());
    TypeIn(3, "y");
    const FunctionEnd end = Run(c.key);

    EXPECT_EQ(Bytes(kArchiveFile), archive_before + At(c.going));
    EXPECT_EQ(Bytes(kWorkOrderFile), Except(c.going));
    EXPECT_EQ(Bytes(kHistoryFile), history_before);  // removals file no entries
    EXPECT_EQ(Record(kLogMarkRecord), mark_before);
    EXPECT_TRUE(IsBlank(Record(kArchiveMarkRecord)));
    EXPECT_FALSE(files().Exists(kWorkOrderNew));
    if (c.going.empty()) {
      EXPECT_EQ(end, FunctionEnd::kNoChange);
      EXPECT_TRUE(ScreenHas("None of the 11 work orders in the file is more than 200 days old"))
          << ScreenText();
      continue;
    }
    EXPECT_EQ(end, FunctionEnd::kChanged);
    const int n = static_cast<int>(c.going.size());
    EXPECT_EQ(Row(13), "  " + std::to_string(n) + " work orders of the 11 in the file go, the first of them:");
    EXPECT_EQ(Row(14), " W.ORDER   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS");
    EXPECT_EQ(Row(15), TrimRight(ScreenLine(orders_[static_cast<size_t>(c.going[0] - 1)])));
    EXPECT_EQ(Row(17), c.undated ? "  1 work order of this kind stays: its date does not read as a date." : "");
    EXPECT_EQ(Row(20), "  " + std::to_string(n) + " work orders moved to WORKORDE.arc; " +
                           std::to_string(11 - n) + " left in the file.");
    Put(kArchiveFile, archive_before);
  }
}

TEST_F(RemovalTest, ScreenStatesTheRule) {
  TypeIn(1, keys::kEsc);
  EXPECT_EQ(Run('F'), FunctionEnd::kNoChange);
  // The frame as wide as the name needs, centred like the menu's.
  EXPECT_EQ(Row(1), std::string(22, ' ') + "\xC9" + std::string(32, '\xCD') + "\xBB");
  EXPECT_EQ(Row(2), "                      \xBA      Zentrova Maintenance      \xBA");
  EXPECT_EQ(Row(3), "                      \xBA  REMOVE FORGOTTEN WORK ORDERS  \xBA");
  EXPECT_EQ(screen.At(3, 30).fg, 14);
  EXPECT_EQ(screen.At(3, 30).bg, 5);
  EXPECT_EQ(Row(6), "  comment is \"FORGOT COMMENT!!!\" (closed, no comment typed) or \"Ran");
  EXPECT_EQ(Row(7), "  overnight, closed. \" (still open when the next day started).");
  EXPECT_EQ(Row(11), "  Remove those more than how many days old? 30");
}

TEST_F(RemovalTest, EscTheTimeOutOrNoYChangeNothing) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, Keystrokes>> keys;
    double took;  // seconds until it leaves
  };
  const Case cases[] = {
      {"Esc at the days", {{1, keys::kEsc}}, 1},
      {"nothing typed", {}, 60},
      {"the days typed, then nothing", {{1, "4"}, {50, "5"}}, 110},
      {"Esc at the question", {{1, keys::kEnter}, {2, keys::kEsc}}, 2},
      {"N at the question", {{1, keys::kEnter}, {2, "n"}}, 2},
      {"no key at the question", {{1, keys::kEnter}}, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Snapshot();
    for (const auto& [at, key] : c.keys) PressIn(at, key);
    const double start = fake.Epoch();
    EXPECT_EQ(Run('S'), FunctionEnd::kNoChange);
    EXPECT_NEAR(fake.Epoch() - start, c.took, 0.01);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(RemovalTest, ADamagedFileIsRefused) {
  struct Case {
    const char* file;
    std::string data;
    const char* said;
  };
  const Case cases[] = {
      {kWorkOrderFile, Orders() + "torn",
       "  The file WORKORDE.rs is damaged: its 840 bytes are not a whole number of"},
      {kArchiveFile, Order("1", kOld, "SHIPPED") + "torn",
       "  The archive WORKORDE.arc is damaged: its 80 bytes are not a whole number of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Put(kWorkOrderFile, Orders());
    Put(kArchiveFile, "");
    Put(c.file, c.data);
    const auto before = Snapshot();
    TypeIn(1, keys::kEnter);
    TypeIn(2, "Y");
    EXPECT_EQ(Run('S'), FunctionEnd::kRefused);
    EXPECT_EQ(Row(20), c.said);
    EXPECT_EQ(Row(21), "  76-byte records.");
    EXPECT_EQ(Row(22), "  Nothing has been changed.");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(fake.KeysLeft(), 0u);  // the Y went to "Hit any key to go back."
  }
}

// Each write of a removal failing in turn: the files are as they were, or
// (the mark not cleared at the end) the removal is done and the mark is
// harmless.
TEST_F(RemovalTest, AFailedWriteChangesNothing) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    Put(kWorkOrderFile, Orders());
    Put(kArchiveFile, "");
    SetRecord(kArchiveMarkRecord, "");
    const auto before = Snapshot();
    fake.faulty_files().FailCall(fake.faulty_files().calls() + n);
    TypeIn(1, keys::kEnter);
    TypeIn(2, "Y");
    const FunctionEnd end = Run('F');
    fake.faulty_files().Heal();
    // A failed write of a data file (the mark, the archive) stops changes
    // for the rest of the run; a new work-order file that never took the
    // name (write 3) leaves the disc as it was known.
    EXPECT_EQ(files().ChangesStopped().ok(), n == 3);
    fake.faulty_files().ProgramStartsAgain();
    if (n < 4) {
      EXPECT_EQ(end, FunctionEnd::kFailed);
      EXPECT_EQ(Row(20), "  The work orders could not be removed: Disk full.");
      EXPECT_EQ(Row(21), "  Nothing has been removed.");
      EXPECT_EQ(Snapshot(), before);
    } else {
      EXPECT_EQ(end, FunctionEnd::kChanged);
      EXPECT_EQ(Bytes(kArchiveFile), At({4, 7}));
      ASSERT_TRUE(FinishRemoval(files()).ok());
      EXPECT_EQ(Bytes(kWorkOrderFile), Except({4, 7}));
      EXPECT_EQ(Bytes(kArchiveFile), At({4, 7}));
      EXPECT_TRUE(IsBlank(Record(kArchiveMarkRecord)));
    }
  }
}

// The work-order file cannot be replaced, and the archive cannot be put
// back either: the next run finishes the removal, and archives nothing twice.
TEST_F(RemovalTest, ARemovalThatCannotBePutBackIsFinishedNextTime) {
  Put(kArchiveFile, "");
  fake.faulty_files().FailFrom(fake.faulty_files().calls() + 3);
  TypeIn(1, keys::kEnter);
  TypeIn(2, "Y");
  EXPECT_EQ(Run('F'), FunctionEnd::kFailed);
  EXPECT_EQ(Row(20), "  The work orders could not be removed: Disk full.");
  EXPECT_EQ(Row(21), "  They are in WORKORDE.arc already; ZVb.exe takes them out of the file when it");
  EXPECT_EQ(Row(22), "  next starts.");
  fake.faulty_files().Heal();
  EXPECT_EQ(Bytes(kWorkOrderFile), Orders());
  EXPECT_EQ(Bytes(kArchiveFile), At({4, 7}));

  TypeIn(1, keys::kEnter);
  TypeIn(2, "Y");
  // Settled first: nothing of this kind is left to remove.
  EXPECT_EQ(Run('F'), FunctionEnd::kNoChange);
  EXPECT_EQ(Bytes(kWorkOrderFile), Except({4, 7}));
  EXPECT_EQ(Bytes(kArchiveFile), At({4, 7}));
}

TEST_F(RemovalTest, RefusedWhileAnotherClockRuns) {
  const auto before = Snapshot();
  int asked = 0;
  session.ChangeRefused = [&]() -> std::optional<std::string> {
    if (++asked > 1) return "A time clock runs on this folder.";
    return std::nullopt;
  };
  TypeIn(1, keys::kEnter);
  TypeIn(2, "Y");
  // At the start it did not yet; by the "Y" it does.
  EXPECT_EQ(Run('S'), FunctionEnd::kRefused);
  EXPECT_EQ(Row(20), "  A time clock runs on this folder.");
  EXPECT_EQ(Snapshot(), before);

  session.ChangeRefused = [] { return std::string("A time clock runs on this folder."); };
  TypeIn(1, keys::kEnter);
  EXPECT_EQ(Run('F'), FunctionEnd::kRefused);
  EXPECT_EQ(Row(3), "                      \xBA  REMOVE FORGOTTEN WORK ORDERS  \xBA");
  EXPECT_EQ(Row(11), "");  // no question asked
  EXPECT_EQ(Snapshot(), before);
}

// The file changed between the count and the "Y" (by hand, or a program
// that does not look at the lock): what was counted is not what would go.
TEST_F(RemovalTest, AFileChangedMeanwhileIsLeftAlone) {
  TypeIn(1, keys::kEnter);
  TypeIn(5, "Y");
  const std::string changed = Except({1});
  fake.CallAt(fake.Epoch() + 3, [&] { Put(kWorkOrderFile, changed); });
  EXPECT_EQ(Run('S'), FunctionEnd::kRefused);
  EXPECT_EQ(Row(20), "  The WORKORDE.rs file has changed since it was read.");
  EXPECT_EQ(Bytes(kWorkOrderFile), changed);
  EXPECT_EQ(Bytes(kArchiveFile), Order("1", " 1-05-2026", "SHIPPED"));
}

// What the clock left unfinished is done before the count: here the entry of
// a work order shipped just before a kill.
TEST_F(RemovalTest, TheClocksUnfinishedChangeIsFinishedFirst) {
  const std::string history = History(1, 5);
  const std::string shipped = Order("102", kOld, "SHIPPED");
  Put(kHistoryFile, history + shipped);
  SetRecord(kLogMarkRecord, test_support::MarkOf(history));
  TypeIn(1, keys::kEnter);
  TypeIn(2, "Y");
  EXPECT_EQ(Run('S'), FunctionEnd::kChanged);
  EXPECT_EQ(Bytes(kArchiveFile), Order("1", " 1-05-2026", "SHIPPED") + At({1}) + shipped + At({10}));
  EXPECT_EQ(Record(kLogMarkRecord), test_support::MarkOf(Bytes(kHistoryFile)));
  EXPECT_EQ(Bytes(kHistoryFile).size(), history.size() + 76);
}

TEST(RemovalRule, Comments) {
  struct Case {
    const char* comment;
    bool shipped, forgotten;
  };
  const Case cases[] = {
      {"SHIPPED", true, false},          {"shipped", true, false},
      {"sent, SHIPPED today", true, false}, {"Finished, shipped", false, false},
      {"PARTS SHIPPED", false, false},   {"FORGOT COMMENT!!!", false, true},
      {"Ran overnight, closed. ", false, true}, {"forgot comment!!!", false, false},
      {"SHIPPED, FORGOT COMMENT", true, false}, {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    const std::string comment = Pad(c.comment, 23);
    EXPECT_EQ(RuleTakesComment(RemovalRule::kShipped, comment), c.shipped);
    EXPECT_EQ(RuleTakesComment(RemovalRule::kForgotten, comment), c.forgotten);
  }
}

}  // namespace
}  // namespace zv
