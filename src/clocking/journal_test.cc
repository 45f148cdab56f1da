/*
 * Checks the two steps that follow a changed work order: CommitEvent, which files it or shows the
 * failure, and JournalWorkOrder, which prints it and resets the list. The tests run on a simulated
 * installation and compare the printer output, row 1 or row 3 of the screen, the work orders and
 * the history. Some call JournalWorkOrder alone, which shows that it needs no commit to print and
 * count.
 */
#include "clocking/journal.h"

#include <gtest/gtest.h>

#include "testing/clocking_installation.h"

namespace zv {
namespace {

using clocking_test::Installation;
using test_support::WorkOrderRecord;

const std::string kFirst =
    WorkOrderRecord("100", "Anna", " 1-04-2027", "14:10", " 2", " 3.00", "DONE");
const std::string kLast =
    WorkOrderRecord("300", "Bruno", " 1-04-2027", "15:00", " 2", " 1.00", "DONE");

TEST(JournalWorkOrder, PrintsTheLineAndSendsTheListToItsFirstPage) {
  Installation site;
  site.WriteWorkOrders({kFirst, kLast});
  site.state.main_screen.ListPosition = 1;
  ScreenGrid& screen = site.state.console.screen();
  screen.Locate(1, 1);
  screen.Write(std::string(20, 'x'));
  screen.Locate(12, 34);

  // This order is not in the file. The line printed comes from the argument, while the count of 2
  // comes from the file.
  WorkOrder order = WorkOrder::FromRecord(
      WorkOrderRecord("642123", "Carla", " 1-05-2027", " 8:00", " 7", " 0.00", kOpenMarker));
  JournalWorkOrder(site.state.console, site.state.config, site.state.main_screen, order);

  EXPECT_EQ(site.platform.printed,
            "642123    Carla      1-05-2027    8:00   0.00     \x0f\x0f\x0f OPENED \x0f\x0f\r\n");
  EXPECT_EQ(site.state.main_screen.WorkOrderCount, 2);
  EXPECT_EQ(site.state.main_screen.ListPosition, 2);
  // The "Printing  " note (columns 2-11) is gone again; the cursor is back.
  EXPECT_EQ(screen.RowText(1).substr(0, 12), std::string(11, ' ') + "x");
  EXPECT_EQ(screen.Row(), 12);
  EXPECT_EQ(screen.Col(), 34);
  // Printing writes no file: the store filed the record already.
  EXPECT_EQ(site.History(), "");
}

TEST(JournalWorkOrder, TheCommentDecidesTheColourAndTheLineShowsItsStart) {
  struct Case {
    std::string comment, colour, printed_comment;
  };
  // The colour is read from the whole comment, the printed line shows its first 13 characters:
  // "need parts tomorrow" ends at "need parts to", and "shipped" is filled up with 6 blanks. A
  // comment with both FINISHED and SHIPPED takes 13, not the 4 of "shipped" alone.
  const Case cases[] = {
      {"need parts tomorrow", " 14   ", "need parts to"},
      {"FINISHED, SHIPPED", " 13   ", "FINISHED, SHI"},
      {"WAITING FOR CUSTOMER", " 2    ", "WAITING FOR C"},
      {"shipped", " 4    ", "shipped      "},
      {kReopenMarker, " 7    ", kReopenMarker.substr(0, 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    Installation site;
    site.WriteWorkOrders(
        {WorkOrderRecord("77", "Anna", " 1-05-2027", " 9:30", " 7", " 1.50", "old")});
    WorkOrder order = WorkOrder::FromRecord(site.WorkOrderAt(1));
    order.woComment = Pad(c.comment, 23);
    ClassifyWorkOrder(order);
    ASSERT_TRUE(CommitEvent(site.state.console, WorkOrderEvent(order, 1, false), "Saving"));
    JournalWorkOrder(site.state.console, site.state.config, site.state.main_screen, order);
    EXPECT_EQ(site.WorkOrderAt(1).substr(35, 6), c.colour);
    // With a single work order on file, the history must equal the file byte for byte: one entry,
    // the same as the record.
    EXPECT_EQ(site.History(), site.WorkOrders());
    EXPECT_EQ(site.platform.printed,
              "77        Anna       1-05-2027    9:30   1.50     " + c.printed_comment + "\r\n");
  }
}

TEST(JournalWorkOrder, JournalOffPrintsNothing) {
  Installation site;
  site.state.config.JournalSwitch = Switch::kOff;
  site.WriteWorkOrders({kFirst});
  site.state.console.screen().Locate(1, 1);
  site.state.console.screen().Write("clock");
  JournalWorkOrder(site.state.console, site.state.config, site.state.main_screen,
                   WorkOrder::FromRecord(kFirst));
  EXPECT_EQ(site.platform.printed, "");
  // Row 1 keeps its text, so the "Printing" note is not shown either. The count is still
  // refreshed.
  EXPECT_EQ(site.state.console.screen().RowTrimmed(1), "clock");
  EXPECT_EQ(site.state.main_screen.WorkOrderCount, 1);
}

// The history entry goes first; a record that cannot be written takes its
// entry back off, so a failure leaves both files as they were.
TEST(CommitEvent, AFailedWriteIsShownAndChangesNothing) {
  struct Case {
    const char* name;
    int failing_write;  // 1: the history append, 2: the record
  };
  const Case cases[] = {{"history", 1}, {"record", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation site;
    site.WriteWorkOrders(
        {kFirst, WorkOrderRecord("9", "Anna", " 1-05-2027", " 9:30", " 2", " 2.00", "FINISHED")});
    // The history starts with two entries, so taking back the new one must remove just that and
    // leave these.
    site.WriteFile(kHistoryFile, kFirst + kLast);
    const std::string before = site.WorkOrders();
    WorkOrder order = WorkOrder::FromRecord(site.WorkOrderAt(2));
    order.woComment = Pad("SHIPPED", 23);
    ClassifyWorkOrder(order);
    // Counted from the calls already made, so the writes of the setup do not matter. With 1 the
    // history append fails and there is nothing to take back; with 2 the append has gone through
    // and must be undone.
    site.platform.faulty_files().FailCall(site.platform.faulty_files().calls() + c.failing_write);

    EXPECT_FALSE(
        CommitEvent(site.state.console, WorkOrderEvent(order, 2, false), "Could not save"));

    site.platform.faulty_files().Heal();
    EXPECT_EQ(site.History(), kFirst + kLast);
    EXPECT_EQ(site.WorkOrders(), before);
    EXPECT_EQ(site.state.console.screen().RowTrimmed(3), "Could not save: Disk full.");
  }
}

}  // namespace
}  // namespace zv
