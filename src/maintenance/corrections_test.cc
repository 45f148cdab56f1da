#include "maintenance/corrections.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "console/sound_cues.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/keys.h"
#include "testing/day_test_fixture.h"
#include "testing/file_door.h"

namespace zv {
namespace {

using test_support::CueCount;
using test_support::Played;
using test_support::WorkOrderRecord;
using testing_day::DayTest;

TEST(CorrectedTotalText, TheNumberFormOfATypedTotal) {
  struct Case {
    float typed;
    const char* text;
  } cases[] = {
      {5, "5.00"},     {12.5f, "12.5"},   {0.5f, "0.50"},  {0.25f, "0.25"},
      {0, "0.00"},     {3.456f, "3.46"},  {7, "7.00"},     {100, "100.00"},
      {999.99f, "999.99"}, {1.5f, "1.50"}, {40, "40.00"},
      // An exact half of a hundredth goes to the even neighbour.
      {0.125f, "0.12"}, {2.375f, "2.38"},
      // Only a whole number typed gets ".00"; one that rounds to a whole
      // number is written as that number.
      {0.999f, "1"},    {2.999f, "3"},
  };
  for (const Case& c : cases) EXPECT_EQ(CorrectedTotalText(c.typed), c.text) << c.typed;
}

// The corrections on the day fixture's installation, with the maintenance
// screen's colours and the journal on.
class CorrectionTest : public DayTest {
 protected:
  CorrectionTest() {
    screen.SetColor(14, 5);
    state.config.JournalSwitch = Switch::kOn;
  }
  void Orders(const std::string& records) { test_support::WriteWorkOrders(fake, state, records); }
  double At(const std::string& hhmmss) const { return fake.At(hhmmss); }
  std::string From(int row, int col) {
    const std::string text = screen.RowTrimmed(row);
    return text.size() < static_cast<size_t>(col - 1) ? "" : text.substr(static_cast<size_t>(col - 1));
  }
};

std::string Finished(const std::string& number, const std::string& total) {
  return WorkOrderRecord(number, "ANNA", " 1-11-2027", " 7:00", " 13", total, "FINISHED");
}
std::string Open(const std::string& number) {
  return WorkOrderRecord(number, "BOB", " 1-11-2027", " 7:30", " 7", " 0.00",
                         std::string(3, '\x0f') + " OPENED " + std::string(3, '\x0f'));
}

// --- Changing a total

TEST_F(CorrectionTest, ATypedTotalTakesTheSixCharactersAfterTheBlank) {
  struct Case {
    const char* answer;
    const char* before;  // woTotal, 10 bytes
    const char* after;   // nullptr: refused
    const char* shown;   // bytes 42-47 as the question shows them
  } cases[] = {
      {"7", " 12.50    ", " 7.00     ", "12.50"},
      // A "+" behind a six-character total stays; one inside is overwritten.
      {"7", " 123.75+  ", " 7.00  +  ", "123.75"},
      {"7", " 12.50+   ", " 7.00     ", "12.50+"},
      {"0", " 12.50    ", " 0.00     ", "12.50"},
      {"3.456", " 1.00     ", " 3.46     ", "1.00"},
      {"999.99", " 1.00     ", " 999.99   ", "1.00"},
      {" 5 hours", " 1.00     ", " 5.00     ", "1.00"},
      {".5", " 1.00     ", " 0.50     ", "1.00"},
      {"-1", " 12.50    ", nullptr, "12.50"},
      {"1000", " 12.50    ", nullptr, "12.50"},
      {"", " 12.50    ", nullptr, "12.50"},
      // A typo is no total of 0.
      {"abc", " 12.50    ", nullptr, "12.50"},
      {".", " 12.50    ", nullptr, "12.50"},
      {" - ", " 12.50    ", nullptr, "12.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.answer + "\" over \"" + c.before + "\"");
    const std::string other = Finished("100", " 4.00");
    const std::string before = Finished("642123", c.before);
    Orders(other + before);
    ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryFile).ok());
    fake.printed.clear();
    fake.tones.clear();
    const double t = fake.Epoch();
    fake.Type("642123\r", t + 1);
    fake.Type(std::string(c.answer) + "\r", t + 2);
    fake.CallAt(t + 1.5, [&] {
      EXPECT_EQ(From(11, 15), std::string("Total Time is now ") + c.shown + " hours.  What should it be?");
      EXPECT_EQ(screen.At(11, 33).fg, 15);
    });
    EXPECT_TRUE(ChangeTotalTime(state.console, state.config, state.main_screen));

    if (c.after == nullptr) {
      EXPECT_EQ(From(13, 15), "Bad time, nothing done.");
      EXPECT_EQ(screen.At(13, 15).fg, 28);
      EXPECT_EQ(Bytes(kWorkOrderFile), other + before);
      EXPECT_EQ(Bytes(kHistoryFile), "(missing)");
      EXPECT_EQ(fake.printed, "");
      continue;
    }
    std::string after = before;
    after.replace(41, 10, c.after);
    EXPECT_EQ(Bytes(kWorkOrderFile), other + after);
    EXPECT_EQ(Bytes(kHistoryFile), after);
    EXPECT_EQ(fake.printed, PrinterLine(after) + "\r\n");
    EXPECT_EQ(From(13, 37), "Done!");
    const std::string shown = TrimRight(std::string(c.after).substr(1, 6));
    EXPECT_EQ(screen.RowText(11).substr(14 + 18 + std::string(c.shown).size() + 28, shown.size() + 1),
              shown + " ");
  }
}

// "What should it be?" left alone gives up a minute after its last key
// (false: the menu goes back to the clock), with nothing written or printed.
TEST_F(CorrectionTest, ANewTotalLeftAloneGivesUpAfterAMinute) {
  const std::string record = Finished("642123", " 12.50");
  Orders(record);
  ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryFile).ok());
  fake.printed.clear();
  const double t = fake.Epoch();
  fake.Type("642123\r", t + 1);
  fake.Press("7", t + 30);  // half typed, then left
  EXPECT_FALSE(ChangeTotalTime(state.console, state.config, state.main_screen));
  EXPECT_NEAR(fake.Epoch(), t + 90, 0.01);
  EXPECT_EQ(Bytes(kWorkOrderFile), record);
  EXPECT_EQ(Bytes(kHistoryFile), "(missing)");
  EXPECT_EQ(fake.printed, "");
  EXPECT_EQ(From(13, 15), "");
}

TEST_F(CorrectionTest, TheTotalOfTheFirstRecordWithTheNumberIsChangedAndItsColourFollowsTheComment) {
  // The same number twice (a file no clock made, but one the scan may meet),
  // the first with a colour its comment does not give.
  const std::string first =
      WorkOrderRecord("642123", "ANNA", " 1-11-2027", " 7:00", " 7", " 1.00", "SHIPPED");
  const std::string second = Finished("642123", " 2.00");
  Orders(first + second);
  fake.Type("642123\r", At("08:00:01"));
  fake.Type("8\r", At("08:00:02"));
  ChangeTotalTime(state.console, state.config, state.main_screen);
  std::string changed = first;
  changed.replace(35, 6, Pad(" 4", 6));
  changed.replace(41, 10, Pad(" 8.00", 10));
  EXPECT_EQ(Bytes(kWorkOrderFile), changed + second);
  EXPECT_EQ(state.main_screen.WorkOrderCount, 2);
}

TEST_F(CorrectionTest, AnOpenWorkOrdersTotalChangedBooksNothingOnTheDay) {
  SetRecord(EmpRecord(2, kEmpDayTime), "1.25");
  Orders(Open("642123"));
  fake.Type("642123\r", At("08:00:01"));
  fake.Type("6\r", At("08:00:02"));
  ChangeTotalTime(state.console, state.config, state.main_screen);
  WorkOrder order;
  ASSERT_TRUE(WorkOrderFile(files()).Read(1, &order).ok());
  EXPECT_EQ(order.woTotal, Pad(" 6.00", 10));
  EXPECT_TRUE(order.IsOpen());
  EXPECT_EQ(Record(EmpRecord(2, kEmpDayTime)), Pad("1.25", 10));
}

TEST_F(CorrectionTest, AnAbandonedNumberOrOneNotThereChangesNothing) {
  Orders(Finished("642123", " 1.00"));
  // Esc at the number.
  fake.Press(keys::kEsc, At("08:00:01"));
  ChangeTotalTime(state.console, state.config, state.main_screen);
  EXPECT_EQ(From(9, 34), "BAD NUMBER!");
  // A number that is not in the file: no question.
  fake.Type("642124\r", At("08:00:02"));
  ChangeTotalTime(state.console, state.config, state.main_screen);
  EXPECT_EQ(From(11, 27), "Not found!");
  EXPECT_EQ(screen.At(11, 27).fg, 28);
  EXPECT_EQ(From(3, 30).substr(0, 19), "CHANGE A TOTAL TIME");
  EXPECT_TRUE(Played(fake.tones, Cue::kBad));
  EXPECT_EQ(Bytes(kWorkOrderFile), Finished("642123", " 1.00"));
  EXPECT_EQ(Bytes(kHistoryFile), "(missing)");
  EXPECT_EQ(fake.KeysLeft(), 0u);
}

TEST_F(CorrectionTest, ATotalThatCannotBeWrittenIsShownAndLeavesTheFile) {
  Orders(Finished("642123", " 1.00"));
  fake.Type("642123\r", At("08:00:01"));
  fake.Type("3\r", At("08:00:02"));
  fake.faulty_files().FailWritesAfter(0);
  ChangeTotalTime(state.console, state.config, state.main_screen);
  EXPECT_EQ(From(13, 15), "Nothing changed: Disk full.");
  EXPECT_EQ(Bytes(kWorkOrderFile), Finished("642123", " 1.00"));
  EXPECT_EQ(fake.printed, "");
}

// --- Wiping out

TEST_F(CorrectionTest, AWipeOutRemovesEveryRecordOfTheNumber) {
  struct Case {
    const char* name;
    std::vector<std::string> records;  // "X" marks the one wiped out
    const char* progress;
  } cases[] = {
      {"the only one", {"X"}, "Saved 0 work orders  ( 0 %)"},
      {"held twice", {"A", "X", "B", "X"}, "Saved 2 work orders  ( 50 %)"},
      {"the last of three", {"A", "B", "X"}, "Saved 2 work orders  ( 67 %)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file, kept;
    int n = 0;
    for (const std::string& r : c.records) {
      const std::string record =
          r == "X" ? Finished("642123", " 1.00") : Finished(std::to_string(100 + n), " 2.00");
      file += record;
      if (r != "X") kept += record;
      ++n;
    }
    Orders(file);
    ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryFile).ok());
    fake.printed.clear();
    fake.tones.clear();
    std::vector<std::string> row12;
    fake.on_present = [&] { row12.push_back(From(12, 25)); };
    const double t = fake.Epoch();
    fake.Type("642123\r", t + 1);
    WipeOutWorkOrder(state.console, state.config, state.main_screen);
    fake.on_present = nullptr;

    const std::string cancelled =
        Pad("642123", 10) + Pad("CANCELLED", 25) + Pad(" 2", 6) + Pad("", 33) + "\r\n";
    // The copy is the file as the wipe-out left it before the removal: its
    // last record of the number (the one it found) rewritten as cancelled.
    std::string copy = file;
    copy.replace(copy.rfind(Pad("642123", 10)), 76, cancelled);
    EXPECT_EQ(Bytes(kWorkOrderFile), kept);
    EXPECT_EQ(Bytes(kWorkOrderTemp), copy);
    EXPECT_EQ(Bytes(kHistoryFile), cancelled);
    EXPECT_EQ(fake.printed, PrinterLine(cancelled) + "\r\n");
    EXPECT_EQ(state.main_screen.WorkOrderCount, static_cast<int>(kept.size() / 76));
    EXPECT_NE(std::find(row12.begin(), row12.end(), c.progress), row12.end())
        << "no progress line " << c.progress;
    EXPECT_EQ(From(12, 25), "work order CANCELLED.");
    EXPECT_EQ(screen.At(12, 25).fg, 15);
    EXPECT_EQ(CueCount(fake.tones, Cue::kCancelled), 1);
    EXPECT_NEAR(fake.Epoch(), t + 4, 0.01);  // the 3 seconds after it
  }
}

TEST_F(CorrectionTest, AWipeOutOfANumberNotThereOrAbandonedChangesNothing) {
  SetRecord(kItemWordRecord, "job");
  state.config.ItemWord = "job";
  const std::string file = Finished("100", " 1.00") + Finished("642123", " 1.00");
  Orders(file);
  fake.Type("642124\r", At("08:00:01"));
  fake.CallAt(At("08:00:02"), [&] {
    EXPECT_EQ(From(3, 29).substr(0, 14), "WIPE OUT A JOB");
    EXPECT_EQ(From(10, 20), "Wipe out which job? 642124");
    EXPECT_EQ(From(12, 25), "JOB NOT FOUND.");
    EXPECT_EQ(screen.At(12, 25).fg, 31);
  });
  WipeOutWorkOrder(state.console, state.config, state.main_screen);
  EXPECT_NEAR(fake.Epoch(), At("08:00:06"), 0.01);
  EXPECT_TRUE(Played(fake.tones, Cue::kBad));
  // Esc at the number: nothing at all.
  fake.Press(keys::kEsc, At("08:00:07"));
  WipeOutWorkOrder(state.console, state.config, state.main_screen);
  EXPECT_NEAR(fake.Epoch(), At("08:00:07"), 0.01);
  EXPECT_EQ(Bytes(kWorkOrderFile), file);
  EXPECT_EQ(Bytes(kWorkOrderTemp), "(missing)");
  EXPECT_EQ(Bytes(kHistoryFile), "(missing)");
  EXPECT_EQ(fake.printed, "");

  // An empty file: nothing to look for.
  Orders("");
  fake.Type("642123\r", At("08:00:08"));
  WipeOutWorkOrder(state.console, state.config, state.main_screen);
  EXPECT_NEAR(fake.Epoch(), At("08:00:08"), 0.01);
  EXPECT_EQ(Bytes(kHistoryFile), "(missing)");
}

TEST_F(CorrectionTest, AWipeOutThatFailsIsShownAndLeavesTheFileAsItWas) {
  const std::string file = Finished("100", " 1.00") + Finished("642123", " 1.00");
  Orders(file);
  Put(kHistoryFile, Finished("100", " 1.00"));
  fake.Type("642123\r", At("08:00:01"));
  // The history entry (1) and the copy (2) go ahead; the new file cannot be
  // put in place (3); the entry is taken off again.
  fake.faulty_files().FailCall(fake.faulty_files().calls() + 3);
  WipeOutWorkOrder(state.console, state.config, state.main_screen);
  EXPECT_EQ(From(12, 25), "Nothing wiped out: Disk full.");
  EXPECT_EQ(Bytes(kWorkOrderFile), file);
  EXPECT_EQ(Bytes(kHistoryFile), Finished("100", " 1.00"));
  EXPECT_EQ(fake.printed, "");
  EXPECT_EQ(state.main_screen.WorkOrderCount, 2);
}

// The folder's sync after a rename of the wipe-out fails: the wipe-out is
// done (its CANCELLED entry filed) and shown as done; changes stop, and the
// next start finishes it from its entry. A failed sync behind the copy
// leaves the removal itself to that start: no record goes before its copy
// is surely on the disc.
TEST_F(CorrectionTest, AWipeOutWhoseFolderSyncFailsIsDone) {
  struct Case {
    const char* renamed;
    bool removed_at_once;
  };
  for (const Case& c : {Case{"Replace WORKORDE.tmp", false}, Case{"Replace WORKORDE.rs", true}}) {
    const char* renamed = c.renamed;
    SCOPED_TRACE(renamed);
    const std::string file = Finished("100", " 1.00") + Finished("642123", " 1.00");
    Orders(file);
    Put(kHistoryFile, Finished("100", " 1.00"));
    fake.faulty_files().ProgramStartsAgain();
    fake.printed.clear();
    fake.faulty_files().before = [renamed](int, const std::string& what) {
      return what == renamed ? Status::Error(StatusCode::kNotDurable, "Not ready") : Status::OK();
    };
    fake.Type("642123\r", fake.Epoch() + 1);
    WipeOutWorkOrder(state.console, state.config, state.main_screen);
    fake.faulty_files().Heal();
    const std::string cancelled =
        Pad("642123", 10) + Pad("CANCELLED", 25) + Pad(" 2", 6) + Pad("", 33) + "\r\n";
    EXPECT_EQ(From(12, 25), "work order CANCELLED.");
    EXPECT_EQ(Bytes(kWorkOrderFile), c.removed_at_once ? Finished("100", " 1.00") : file);
    EXPECT_EQ(Bytes(kHistoryFile), Finished("100", " 1.00") + cancelled);
    EXPECT_EQ(fake.printed, PrinterLine(cancelled) + "\r\n");
    EXPECT_FALSE(files().ChangesStopped().ok());
    // The next start.
    fake.faulty_files().ProgramStartsAgain();
    ASSERT_TRUE(Store(files()).Recover("01-11-2027").ok());
    EXPECT_EQ(Bytes(kWorkOrderFile), Finished("100", " 1.00"));
    EXPECT_EQ(Bytes(kWorkOrderTemp), Finished("100", " 1.00") + cancelled);
  }
}

}  // namespace
}  // namespace zv
