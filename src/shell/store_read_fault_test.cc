// Every operation that changes the data files, with one of its read calls
// failing, for each read it does in turn. A failed read must never be taken
// for data: the operation writes nothing on a guess, so the files afterwards
// are those before or of one complete ending (the change was stored before
// the read failed), and when it could not do what was asked it says so in
// plain words on row 3. The next start then finds nothing to undo.
#include <gtest/gtest.h>

#include "clocking/work_order_prompt.h"
#include "files/store.h"
#include "files/time_text.h"
#include "platform/keys.h"
#include "shell/close_out.h"
#include "shell/main_screen.h"
#include "shell/start_up.h"
#include "testing/child_process.h"
#include "testing/store_operations.h"

namespace zv::store_test {
namespace {

constexpr const char* kFault = "Read fault";

class StoreReadFaultTest : public StoreOperationTest {
 protected:
  struct Ending {
    std::string name;
    Stored files;        // as the operation leaves them
    Stored after_start;  // and as the next start leaves them
  };

  std::vector<Ending> Endings(const Operation& op) {
    std::vector<Ending> endings;
    LayOut(op);
    Stored before = Read();
    NextStart(op);
    endings.push_back({"not done", before, Read()});
    std::vector<Script> scripts = {op.run};
    scripts.insert(scripts.end(), op.endings.begin(), op.endings.end());
    for (size_t i = 0; i < scripts.size(); ++i) {
      LayOut(op);
      EXPECT_EQ(test_support::RunInChild([&] { RunHere(scripts[i]); }),
                test_support::RunEnd::kFinished);
      Stored files = Read();
      NextStart(op);
      endings.push_back({i == 0 ? "done" : "other ending", files, Read()});
    }
    // A pass of several changes goes on after one that fails: the files as
    // the pass leaves them when a write of one change is refused (the change
    // put back and told, the others done), with the log at its end.
    for (int n = 1;; ++n) {
      LayOut(op);
      const std::string ran = InChild([&] {
        FaultyFileSystem& files = fake.faulty_files();
        const int base = files.calls();
        files.FailCall(base + n);
        RunHere(op.run);
        const bool ran = files.calls() - base >= n;
        // As the main screen leaves the pass once it is over: settled.
        files.Heal();
        (void)Store(fake.Files()).Settle(SystemDate(fake.Now()));  // as the main screen: told later
        return ran ? std::string("ran") : std::string("-");
      });
      if (ran != "ran") break;
      Stored files = Read();
      std::string mark;
      EXPECT_TRUE(SettingsFile(fake.Files()).Read(kLogMarkRecord, &mark).ok());
      if (test_support::MarkLength(mark) != HistoryLength(fake.Files())) continue;
      bool known = false;
      for (const Ending& e : endings) known = known || WithoutLogMark(e.files) == WithoutLogMark(files);
      if (known) continue;
      NextStart(op);
      endings.push_back({"one change refused", files, Read()});
    }
    return endings;
  }

  // Runs the operation in a child with read call `n` of the operation (the
  // loading of the state not counted) failing, then settles as the main
  // screen does; "-" when the operation did fewer reads, else row 3 as it
  // left the screen.
  std::string RunFailingRead(const Operation& op, int n) {
    return InChild([&] {
      TimeClock s(fake);
      LoadAsStartUpDoes(s);
      FaultyFileSystem& files = fake.faulty_files();
      const int base = files.read_calls();
      files.FailReadCall(base + n, kFault);
      op.run(s, fake);
      const bool read_enough = files.read_calls() - base >= n;
      // The main screen's settle after the command, on a disc that reads again.
      files.before_read = nullptr;
      SettleLastChange(s.console);
      return read_enough ? "3:" + fake.Screen().RowTrimmed(3) : std::string("-");
    });
  }

  // Fails each read of each operation of `family` in turn.
  void FailEachRead(const std::string& family) {
    int operations = 0;
    for (const Operation& op : kOperations) {
      if (op.family != family) continue;
      ++operations;
      SCOPED_TRACE(op.name);
      const std::vector<Ending> endings = Endings(op);
      int reads = 0, told = 0, done_all_the_same = 0;
      for (int n = 1;; ++n) {
        SCOPED_TRACE("read " + std::to_string(n) + " fails");
        ASSERT_LT(n, 200) << "the operation never stops reading";
        LayOut(op);
        const std::string row3 = RunFailingRead(op, n);
        if (row3 == "-") break;
        ASSERT_TRUE(row3.starts_with("3:")) << row3;  // the child ran to its end
        ++reads;
        const Stored now = Read();
        const Ending* matched = nullptr;
        for (const Ending& e : endings) {
          if (WithoutLogMark(now) == WithoutLogMark(e.files)) matched = &e;
        }
        if (matched == nullptr) {
          ADD_FAILURE() << "written on a guess: " << FirstDifference(now, endings[1].files);
          continue;
        }
        // Not done as asked: the screen says why.
        const bool as_asked = now == endings[1].files;
        if (as_asked) {
          ++done_all_the_same;
        } else {
          EXPECT_NE(row3.find(kFault), std::string::npos)
              << "ended as \"" << matched->name << "\" with row 3: " << row3.substr(2);
          ++told;
        }
        NextStart(op);
        EXPECT_EQ(Read(), matched->after_start) << FirstDifference(Read(), matched->after_start);
      }
      EXPECT_GT(reads, 0);
      std::printf("read faults: %-38s reads %2d  told on row 3 %2d  done all the same %2d\n",
                  op.name, reads, told, done_all_the_same);
    }
    EXPECT_GT(operations, 0);
  }
};

TEST_F(StoreReadFaultTest, Opening) { FailEachRead("opening"); }
TEST_F(StoreReadFaultTest, Closing) { FailEachRead("closing"); }
TEST_F(StoreReadFaultTest, Clocking) { FailEachRead("clocking"); }
TEST_F(StoreReadFaultTest, CloseOutPasses) { FailEachRead("close-out"); }

// The missed clock-out pass that cannot read the settings leaves the clock
// status in memory unknown ("out" for all). Bob, clocked in this morning,
// then clocks out: the stored clock-in time decides, not the memory, and he
// is clocked out once, with one entry.
TEST_F(StoreReadFaultTest, ClockStatusComesFromTheFileAfterAPassThatCouldNotReadIt) {
  const Operation& missed = kOperations[8];
  ASSERT_EQ(std::string(missed.name), "missed clock-outs");
  LayOut(missed);
  const std::string history = Bytes(kHistoryFile);
  TimeClock s(fake);
  LoadClockSettings(s.console, s.config, s.roster, s.main_screen);
  fake.faulty_files().FailReadCall(fake.faulty_files().read_calls() + 1);
  SettleMissedClockOuts(s.console, s.config, s.roster);
  EXPECT_EQ(screen.RowTrimmed(3), "Reading the settings: Read fault.");
  EXPECT_FALSE(s.roster.Employees[2].ClockedIn);

  fake.SetEpoch(fake.At("10:30:00"));
  fake.StopAt(fake.At("11:00:00"));
  fake.Press(keys::kHome, fake.At("10:30:01"));
  fake.CallAt(fake.At("10:30:02"), [&] {
    EXPECT_EQ(screen.RowText(1).substr(11, 13), "CLOCKING OUT.");
  });
  s.main_screen.CommandCode = 2;
  WorkOrderPrompt(s.console, s.config, s.roster, s.main_screen, 2);
  EXPECT_EQ(Bytes(kHistoryFile),
            history + ClockingEntry("BOB", " 1-11-2027", "10:30", " 3.00", "Clocking out. (3)") + "\r\n");
  EXPECT_EQ(Record(EmpRecord(2, kEmpHours)), " 3.00     ");
  EXPECT_EQ(Record(EmpRecord(2, kEmpInTime)), std::string(10, ' '));
  EXPECT_FALSE(s.roster.Employees[2].ClockedIn);
}


// A new work order killed after its entry was filed; the next start cannot
// read the history to finish it and says so. Anna types the number again:
// the store finishes the first open before the second, and the file holds
// the work order once, in its place.
TEST_F(StoreReadFaultTest, AnOpenLeftUnfinishedIsNotInsertedTwice) {
  const Operation& open = kOperations[0];
  ASSERT_EQ(std::string(open.name), "open a new work order in the middle");
  LayOut(open);
  // Write 1 is the new file, out of sight; write 2 the entry.
  ASSERT_EQ(test_support::RunKilledAt(fake.faulty_files(), 2, test_support::KillPoint::kAfterWrite,
                                      [&] { RunHere(open.run); }),
            test_support::RunEnd::kKilled);
  ASSERT_EQ(Entries(Read()), 4u);  // the entry, past the log mark

  FaultyFileSystem& files = fake.faulty_files();
  files.before_read = [](int, const std::string& what) {
    return what == "ReadAt HISTORY" ? Status::Error(kFault) : Status::OK();
  };
  TimeClock s(fake);
  std::string said;
  fake.CallAt(fake.At("10:30:00"), [&] { said = screen.RowText(20).substr(9); });
  fake.Press(" ", fake.At("10:30:01"));  // the key the message waits for
  StartUp(s.console, s.config, s.roster, s.main_screen, "/q");
  files.HealReads();
  EXPECT_EQ(TrimRight(said), "The last change could not be finished: Read fault.");

  fake.SetEpoch(fake.At("10:31:00"));
  RunHere(AtPrompt(kAnna, {{"250\r", 1}}));
  const Stored now = Read();
  size_t found = 0;
  for (size_t at = 0; at < now.work_orders.size(); at += 76) {
    found += now.work_orders.compare(at, 10, Pad("250", 10)) == 0;
  }
  EXPECT_EQ(found, 1u) << now.work_orders;
  EXPECT_EQ(now.work_orders.substr(2 * 76, 10), Pad("250", 10));
}

// The same for a clock-in: Carl presses Home again after the start that
// could not finish his first one. He is clocked in once, with one entry, and
// the second press is refused in plain words.
TEST_F(StoreReadFaultTest, AClockInLeftUnfinishedIsNotFiledTwice) {
  const Operation& clock_in = kOperations[6];
  ASSERT_EQ(std::string(clock_in.name), "clock in");
  LayOut(clock_in);
  ASSERT_EQ(test_support::RunKilledAt(fake.faulty_files(), 1, test_support::KillPoint::kAfterWrite,
                                      [&] { RunHere(clock_in.run); }),
            test_support::RunEnd::kKilled);
  FaultyFileSystem& files = fake.faulty_files();
  files.before_read = [](int, const std::string& what) {
    return what == "ReadAt HISTORY" ? Status::Error(kFault) : Status::OK();
  };
  TimeClock s(fake);
  fake.Press(" ", fake.At("10:30:01"));
  StartUp(s.console, s.config, s.roster, s.main_screen, "/q");
  files.HealReads();

  fake.SetEpoch(fake.At("10:31:00"));
  std::string said;
  fake.CallAt(fake.At("10:31:02"), [&] { said = screen.RowTrimmed(3); });
  RunHere(AtPrompt(kCarl, {{keys::kHome, 1}}));
  const Stored now = Read();
  size_t entries = 0;
  for (size_t at = 0; at < now.history.size(); at += 76) {
    entries += now.history.substr(at, 76).find("Clocking in.") != std::string::npos;
  }
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(Record(EmpRecord(kCarl, kEmpInTime)), "10:30:00  ");
  EXPECT_EQ(said, "Could not clock in: CARL is clocked in already.");
}

}  // namespace
}  // namespace zv::store_test
