// A failed write or sync of a data file stops changes until the program
// starts again, and the start after it finishes the last change from its
// history entry: the sequences where taking a failed sync for done, or a
// failed change for undone, booked hours twice or made a refused punch
// happen after all.
#include <gtest/gtest.h>

#include "files/store.h"
#include "shell/main_screen.h"
#include "shell/start_up.h"
#include "testing/store_operations.h"

namespace zv::store_test {
namespace {

const Operation& Op(std::string_view name) {
  for (const Operation& op : kOperations) {
    if (op.name == name) return op;
  }
  throw std::runtime_error("no operation " + std::string(name));
}

class ChangesStoppedTest : public StoreOperationTest {
 protected:
  // The files after `op` ran undisturbed (or not at all) and the next start.
  Stored Outcome(const Operation& op, bool run) {
    LayOut(op);
    if (run) RunHere(op.run);
    NextStart(op);
    return Read();
  }
  // Write call `what` (its name as the hooks see it), the first one, fails
  // with `failure`.
  void FailFirst(const std::string& what, Status failure) {
    fake.faulty_files().before = [what, failure, done = false](int, const std::string& call) mutable {
      if (done || call != what) return Status::OK();
      done = true;
      return failure;
    };
  }
};

// The close's records are written behind its synced entry; the settle
// syncs them. That sync fails, as Linux fails it (the pages are clean, the
// data not on the disc): the next pass's settle must not succeed and move
// the mark past the close, or a power cut brings back the record from
// before it and the next close books its time again.
TEST_F(ChangesStoppedTest, AFailedSyncInTheSettleOfACloseIsFinishedByTheNextStart) {
  const Operation& op = Op("close with a comment");
  const Stored done = Outcome(op, true);

  LayOut(op);
  FaultyFileSystem& faulty = fake.faulty_files();
  faulty.RememberUnsynced(true);
  FailFirst("Sync " + std::string(kWorkOrderFile), Status::Error(StatusCode::kNotDurable, "Not ready"));
  TimeClock s(fake);
  LoadAsStartUpDoes(s);
  op.run(s, fake);
  std::string mark_before;
  ASSERT_TRUE(SettingsFile(fake.Files()).Read(kLogMarkRecord, &mark_before).ok());
  SettleLastChange(s.console);
  EXPECT_FALSE(fake.Files().ChangesStopped().ok());
  EXPECT_NE(s.console.screen().RowText(3).find("The disc failed"), std::string::npos)
      << s.console.screen().RowText(3);
  faulty.Heal();
  SettleLastChange(s.console);  // the next pass: refused, the disc being sound again proves nothing
  std::string mark_after;
  ASSERT_TRUE(SettingsFile(fake.Files()).Read(kLogMarkRecord, &mark_after).ok());
  EXPECT_EQ(mark_after, mark_before);
  // Every change is refused, and a punch on the main screen is not begun.
  EXPECT_TRUE(Store(fake.Files()).Commit(ClockInEvent(kCarl, "x", "10:31:00", "01-11-2027"))
                  .Is(StatusCode::kStopped));

  faulty.PowerCut();
  NextStart(op);
  EXPECT_EQ(Read(), done) << FirstDifference(Read(), done);
}

// A clock-in whose settings write fails: refused plainly (the write is put
// back, the entry taken off), it never turns into a clock-in at the next
// settle or start. One the disc fails under after its entry is synced is
// no "Could not clock in": its entry stands and the next start carries it
// out, while this run saves nothing more.
TEST_F(ChangesStoppedTest, AClockInIsEitherRefusedForGoodOrFinishedByTheNextStart) {
  const Operation& op = Op("clock in");
  const Stored not_done = Outcome(op, false);
  const Stored done = WithoutClockInSeconds(Outcome(op, true));
  struct Case {
    const char* what;
    Status failure;
    bool said_failed;
    bool stopped;
  };
  const Case cases[] = {
      {"the write is refused", Status::Error("Not ready"), true, false},
      {"the disc fails", Status::Error(StatusCode::kIOError, "Not ready"), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayOut(op);
    fake.faulty_files().ProgramStartsAgain();
    FailFirst("WriteAtUnsynced " + std::string(kSettingsFile), c.failure);
    TimeClock s(fake);
    LoadAsStartUpDoes(s);
    op.run(s, fake);
    const bool said_failed =
        s.console.screen().RowText(3).find("Could not clock in") != std::string::npos;
    EXPECT_EQ(said_failed, c.said_failed) << s.console.screen().RowText(3);
    EXPECT_EQ(!fake.Files().ChangesStopped().ok(), c.stopped);
    fake.faulty_files().Heal();
    SettleLastChange(s.console);
    SettleLastChange(s.console);
    if (c.said_failed) {
      EXPECT_EQ(Read(), not_done) << FirstDifference(Read(), not_done);
    }
    NextStart(op);
    const Stored now = c.said_failed ? Read() : WithoutClockInSeconds(Read());
    const Stored& want = c.said_failed ? not_done : done;
    EXPECT_EQ(now, want) << FirstDifference(now, want);
  }
}

}  // namespace
}  // namespace zv::store_test
