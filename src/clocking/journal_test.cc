#include "clocking/journal.h"

#include <gtest/gtest.h>

#include "clocking/clocking_test_support.h"

namespace zv {
namespace {

using clocking_test::Installation;
using test_support::WorkOrderRecord;

const std::string kFirst =
    WorkOrderRecord("100", "Anna", " 1-04-2027", "14:10", " 2", " 3.00", "DONE");
const std::string kLast =
    WorkOrderRecord("300", "Bruno", " 1-04-2027", "15:00", " 2", " 1.00", "DONE");

TEST(JournalWorkOrder, NewWorkOrderIsColouredPrintedAndFiled) {
  Installation site;
  const std::string fresh =
      WorkOrderRecord("642123", "Carla", " 1-05-2027", " 8:00", "", " 0.00", kOpenMarker);
  site.WriteWorkOrders({kFirst, fresh, kLast});
  site.state.ListPosition = 1;
  site.WriteFile(kHistoryFile, kFirst);
  ScreenGrid& screen = site.state.screen();
  screen.Locate(1, 1);
  screen.Write(std::string(20, 'x'));
  screen.Locate(12, 34);

  ASSERT_TRUE(JournalWorkOrder(site.state, 2));

  const std::string coloured =
      "642123    Carla      1-05-2027 8:00 7     0.00     \x0f\x0f\x0f OPENED \x0f\x0f\x0f         \r\n";
  EXPECT_EQ(site.WorkOrders(), kFirst + coloured + kLast);
  EXPECT_EQ(site.History(), kFirst + coloured);
  EXPECT_EQ(site.platform.printed,
            "642123    Carla      1-05-2027    8:00   0.00     \x0f\x0f\x0f OPENED \x0f\x0f\r\n");
  EXPECT_EQ(site.state.WorkOrderCount, 3);
  EXPECT_EQ(site.state.ListPosition, 3);
  // The "Printing  " note (columns 2-11) is gone again; the cursor is back.
  EXPECT_EQ(screen.RowText(1).substr(0, 12), std::string(11, ' ') + "x");
  EXPECT_EQ(screen.Row(), 12);
  EXPECT_EQ(screen.Col(), 34);
}

TEST(JournalWorkOrder, CommentDecidesTheColourAndTheLineShowsItsStart) {
  struct Case {
    std::string comment, colour, printed_comment;
  };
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
        {WorkOrderRecord("77", "Anna", " 1-05-2027", " 9:30", " 7", " 1.50", c.comment)});
    JournalWorkOrder(site.state, 1);
    EXPECT_EQ(site.WorkOrderAt(1).substr(35, 6), c.colour);
    EXPECT_EQ(site.History(), site.WorkOrders());
    EXPECT_EQ(site.platform.printed,
              "77        Anna       1-05-2027    9:30   1.50     " + c.printed_comment + "\r\n");
  }
}

TEST(JournalWorkOrder, JournalOffStillColoursAndFiles) {
  Installation site;
  site.state.JournalSwitch = Switch::kOff;
  site.WriteWorkOrders({WorkOrderRecord("5", "Anna", " 1-05-2027", " 9:30", " 7", " 1.50", "OK")});
  site.state.screen().Locate(1, 1);
  site.state.screen().Write("clock");
  for (int event = 1; event <= 2; ++event) JournalWorkOrder(site.state, 1);
  EXPECT_EQ(site.WorkOrderAt(1).substr(35, 6), " 2    ");
  // One entry of 76 bytes per call.
  EXPECT_EQ(site.History(), site.WorkOrders() + site.WorkOrders());
  EXPECT_EQ(site.platform.printed, "");
  EXPECT_EQ(site.state.screen().RowTrimmed(1), "clock");
}

TEST(JournalWorkOrder, FailedWritesAreShownAndLoseNothing) {
  struct Case {
    const char* name;
    int writes_allowed;
    const char* message;
    const char* colour;  // as stored afterwards
  };
  const Case cases[] = {
      {"colour", 0, "Could not save the colour of the work order: Disk full.", "      "},
      {"history", 1, "Could not write the history file: Disk full.", " 13   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Installation site;
    site.WriteWorkOrders(
        {kFirst, WorkOrderRecord("9", "Anna", " 1-05-2027", " 9:30", "", " 2.00", "FINISHED")});
    site.WriteFile(kHistoryFile, kFirst + kLast);
    site.platform.faulty_files().FailWritesAfter(c.writes_allowed);

    EXPECT_FALSE(JournalWorkOrder(site.state, 2));

    EXPECT_EQ(site.History(), kFirst + kLast);
    EXPECT_EQ(site.WorkOrderAt(1), kFirst);
    EXPECT_EQ(site.WorkOrderAt(2).substr(35, 6), c.colour);
    EXPECT_EQ(site.state.screen().RowTrimmed(3), c.message);
  }
}

}  // namespace
}  // namespace zv
