#include "clocking/work_order_list.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "testing/clocking_installation.h"

namespace zv {
namespace {

using clocking_test::Installation;
using test_support::CueSequence;
using test_support::WorkOrderRecord;

// Work orders "1" ... "n", closed ("DONE", green) unless `open` says so.
std::vector<std::string> Numbered(int n, const std::vector<int>& open = {}) {
  std::vector<std::string> records;
  for (int i = 1; i <= n; ++i) {
    bool is_open = std::find(open.begin(), open.end(), i) != open.end();
    records.push_back(WorkOrderRecord(std::to_string(i), "Anna", " 1-05-2027", " 8:00",
                                      is_open ? " 7" : " 2", " 1.00",
                                      is_open ? kOpenMarker : "DONE"));
  }
  return records;
}

// The work-order numbers listed on rows 6-23, top to bottom, and the hints.
struct Page {
  std::vector<int> numbers;
  bool up_hint = false;
  bool down_hint = false;
};

Page ReadPage(const ScreenGrid& screen) {
  Page page;
  for (int row = 6; row <= 23; ++row) {
    std::string text = screen.RowTrimmed(row);
    if (text == std::string(19, ' ') + "<Hit PAGE UP for more>") {
      page.up_hint = true;
    } else if (text == std::string(19, ' ') + "<Hit PAGE DOWN for more>") {
      page.down_hint = true;
    } else if (!text.empty()) {
      page.numbers.push_back(std::stoi(text.substr(1, 10)));
    }
  }
  return page;
}

std::vector<int> Range(int from, int down_to) {
  std::vector<int> v;
  for (int i = from; i >= down_to; --i) v.push_back(i);
  return v;
}

TEST(ShowWorkOrderList, PagesThroughFortyInAllMode) {
  Installation site;
  site.WriteWorkOrders(Numbered(40));
  site.state.ListMode = ListFilter::kAll;
  struct Step {
    int command;
    std::vector<int> numbers;
    bool up, down;
  };
  const Step steps[] = {
      {-3, Range(40, 26), false, true},  // first page
      {-2, Range(25, 11), true, true},   // page down
      {-2, Range(15, 1), true, false},   // the last page is always full
      {-2, Range(15, 1), true, false},
      {-1, Range(30, 16), true, true},   // page up: fifteen higher
      {-4, Range(15, 1), true, false},   // last page
      {-3, Range(40, 26), false, true},
  };
  int n = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    site.state.CommandCode = step.command;
    ShowWorkOrderList(site.state);
    Page page = ReadPage(site.state.screen());
    EXPECT_EQ(page.numbers, step.numbers);
    EXPECT_EQ(page.up_hint, step.up);
    EXPECT_EQ(page.down_hint, step.down);
  }
}

TEST(ShowWorkOrderList, RowsSitUnderTheHeadingsInTheirColours) {
  Installation site;
  site.WriteWorkOrders(Numbered(40));
  site.state.ListMode = ListFilter::kAll;
  site.state.CommandCode = -3;
  ShowWorkOrderList(site.state);
  site.state.CommandCode = -2;
  ShowWorkOrderList(site.state);
  const ScreenGrid& screen = site.state.screen();

  EXPECT_EQ(screen.RowText(1).substr(1, 10), "Displaying");
  EXPECT_EQ(screen.At(1, 2).fg, 23);
  EXPECT_EQ(screen.RowTrimmed(4), " W.ORDER   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS");
  EXPECT_EQ(screen.RowTrimmed(5), " " + std::string(76, '-'));
  EXPECT_EQ(screen.At(4, 2).fg, 12);
  EXPECT_EQ(screen.RowText(6).substr(19, 22), "<Hit PAGE UP for more>");
  EXPECT_EQ(screen.At(6, 20).fg, 7);
  EXPECT_EQ(screen.RowText(7).substr(0, 74),
            " 25        Anna       1-05-2027    8:00   1.00     DONE                   ");
  EXPECT_EQ(screen.At(7, 2).fg, 2);
  EXPECT_EQ(screen.RowText(22).substr(19, 24), "<Hit PAGE DOWN for more>");
  EXPECT_EQ(screen.RowTrimmed(23), "");
  EXPECT_EQ(site.state.ListNext, 10);
}

TEST(ShowWorkOrderList, FewerThanAPageShowsThemAllWithoutHints) {
  Installation site;
  site.WriteWorkOrders(Numbered(10));
  site.state.ListMode = ListFilter::kAll;
  for (int command : {-3, -2, -1, -4, 0}) {
    SCOPED_TRACE(command);
    site.state.CommandCode = command;
    ShowWorkOrderList(site.state);
    Page page = ReadPage(site.state.screen());
    EXPECT_EQ(page.numbers, Range(10, 1));
    EXPECT_FALSE(page.up_hint);
    EXPECT_FALSE(page.down_hint);
    EXPECT_EQ(site.state.ListPosition, 10);
  }
}

TEST(ShowWorkOrderList, OpenOnlyModeScansPastClosedOnes) {
  Installation site;
  site.WriteWorkOrders(Numbered(100, {3, 50, 97}));
  site.state.CommandCode = -3;
  ShowWorkOrderList(site.state);
  const ScreenGrid& screen = site.state.screen();
  Page page = ReadPage(screen);
  EXPECT_EQ(page.numbers, (std::vector<int>{97, 50, 3}));
  EXPECT_FALSE(page.up_hint);
  EXPECT_FALSE(page.down_hint);
  EXPECT_EQ(site.state.ListNext, 0);
  EXPECT_EQ(screen.RowText(5).substr(24, 18), " OPEN WORK ORDERS ");
  for (int row = 6; row <= 8; ++row) EXPECT_EQ(screen.At(row, 2).fg, 7) << row;
  EXPECT_EQ(site.state.WorkOrderCount, 100);
}

TEST(ShowWorkOrderList, OpenOnlyPageDownGoesOnBelowTheLastOneExamined) {
  Installation site;
  std::vector<int> open;
  for (int i = 1; i <= 40; i += 2) open.push_back(i);  // 20 open among 40
  site.WriteWorkOrders(Numbered(40, open));
  site.state.CommandCode = -3;
  ShowWorkOrderList(site.state);
  EXPECT_EQ(ReadPage(site.state.screen()).numbers,
            (std::vector<int>{39, 37, 35, 33, 31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11}));
  EXPECT_EQ(site.state.ListNext, 10);
  site.state.CommandCode = -2;
  ShowWorkOrderList(site.state);
  Page page = ReadPage(site.state.screen());
  // The last page is filled from record 15 down.
  EXPECT_EQ(page.numbers, (std::vector<int>{15, 13, 11, 9, 7, 5, 3, 1}));
  EXPECT_TRUE(page.up_hint);
  EXPECT_FALSE(page.down_hint);
  site.state.CommandCode = -1;  // page up in open-only mode: the first page
  ShowWorkOrderList(site.state);
  EXPECT_EQ(ReadPage(site.state.screen()).numbers.front(), 39);
}

TEST(ShowWorkOrderList, EachWorkOrderInItsStatusColourShippedOnlyInAllMode) {
  Installation site;
  site.WriteWorkOrders({
      WorkOrderRecord("10", "Anna", " 1-05-2027", " 8:00", " 4", " 1.00", "SHIPPED"),
      WorkOrderRecord("11", "Anna", " 1-05-2027", " 8:00", " 13", " 1.00", "FINISHED"),
      WorkOrderRecord("12", "Anna", " 1-05-2027", " 8:00", " 14", " 1.00", "PARTS COMING"),
      WorkOrderRecord("13", "Anna", " 1-05-2027", " 8:00", " 12", " 1.00", "ESTIMATE"),
      WorkOrderRecord("14", "Anna", " 1-05-2027", " 8:00", " 7", " 0.00", kOpenMarker),
  });
  site.state.ListMode = ListFilter::kAll;
  site.state.CommandCode = -3;
  ShowWorkOrderList(site.state);
  const ScreenGrid& screen = site.state.screen();
  const int colours[] = {7, 12, 14, 13, 4};  // rows 6-10: numbers 14 down to 10
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(screen.RowText(6 + i).substr(1, 2), std::to_string(14 - i));
    EXPECT_EQ(screen.At(6 + i, 2).fg, colours[i]) << "row " << 6 + i;
    EXPECT_EQ(screen.At(6 + i, 60).fg, colours[i]) << "row " << 6 + i;
  }

  site.state.ListMode = ListFilter::kOpenOnly;
  ShowWorkOrderList(site.state);
  EXPECT_EQ(ReadPage(screen).numbers, std::vector<int>{14});
}

TEST(ShowWorkOrderList, EmptyFileShowsOnlyTheHeadings) {
  Installation site;
  site.state.ListMode = ListFilter::kAll;
  site.state.screen().Locate(8, 1);
  site.state.screen().Write("left over from before");
  site.state.CommandCode = -3;
  ShowWorkOrderList(site.state);
  const ScreenGrid& screen = site.state.screen();
  EXPECT_EQ(screen.RowTrimmed(4), " W.ORDER   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS");
  for (int row = 6; row <= 23; ++row) EXPECT_EQ(screen.RowTrimmed(row), "") << row;
  EXPECT_EQ(site.state.WorkOrderCount, 0);
}

// --- LookUpWorkOrder (F9)

class LookUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site.WriteWorkOrders({
        WorkOrderRecord("ABC", "Bruno", " 1-04-2027", "16:00", " 2", " 2.00", "WAITING"),
        WorkOrderRecord("642123", "Carla", " 1-05-2027", " 8:00", " 7", " 0.00", kOpenMarker),
        WorkOrderRecord("700000", "Anna", " 1-05-2027", " 9:10", " 13", " 4.25", "FINISHED"),
    });
    site.state.CommandCode = -3;  // as the main loop sets it for F9
  }
  Installation site;
};

TEST_F(LookUpTest, FoundShowsTheHeaderLine) {
  site.platform.Type("642123\r", site.At("08:00:01"));
  LookUpWorkOrder(site.state);
  const ScreenGrid& screen = site.state.screen();
  EXPECT_EQ(screen.RowTrimmed(3),
            " 642123    Carla      1-05-2027    8:00   0.00     \x0f\x0f\x0f OPENED \x0f\x0f\x0f");
  EXPECT_EQ(screen.At(3, 2).fg, 10);
  EXPECT_EQ(screen.RowTrimmed(1), "");
  EXPECT_EQ(screen.RowTrimmed(2), "");
  EXPECT_EQ(site.state.LastEntry[-3], "642123    ");
  EXPECT_EQ(site.platform.tones, CueSequence({Cue::kPip, Cue::kNew, Cue::kCancelled}));
  EXPECT_NEAR(site.state.MessageClearTime, 8 * 3600 + 1 + 30, 1e-3);
}

TEST_F(LookUpTest, PromptOffersTheLastNumberSearchedFor) {
  site.state.LastEntry[-3] = "ABC       ";
  site.platform.CallAt(site.At("08:00:01"), [&] {
    EXPECT_EQ(site.state.screen().RowText(1).substr(0, 40), "       Find which work order? ABC       ");
  });
  site.platform.Press(keys::kEnter, site.At("08:00:02"));
  LookUpWorkOrder(site.state);
  EXPECT_EQ(site.state.screen().RowText(3).substr(1, 10), "ABC       ");
}

TEST_F(LookUpTest, MissingNumberSaysNotFound) {
  site.platform.CallAt(site.At("08:00:02"), [&] {
    const ScreenGrid& screen = site.state.screen();
    EXPECT_EQ(screen.RowTrimmed(2), "       WORK ORDER NOT FOUND.");
    EXPECT_EQ(screen.At(2, 8).fg, 26);
  });
  site.platform.Type("642124\r", site.At("08:00:01"));
  LookUpWorkOrder(site.state);
  EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:04"), 1e-3);  // the 3-second wait ran out
  EXPECT_EQ(site.state.screen().RowTrimmed(2), "");
  EXPECT_EQ(site.state.screen().RowTrimmed(3), "");
  EXPECT_EQ(site.platform.tones, CueSequence({Cue::kPip, Cue::kBad}));
}

TEST_F(LookUpTest, AKeyDuringTheNotFoundWaitStaysForTheMainLoop) {
  site.platform.Type("9\r", site.At("08:00:01"));
  site.platform.Press(keys::F(1), site.At("08:00:02"));
  LookUpWorkOrder(site.state);
  EXPECT_EQ(site.state.PendingKey, keys::F(1));
  EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:02"), 1e-3);
}

TEST_F(LookUpTest, EmptyFileShowsNothingAtAll) {
  site.WriteWorkOrders({});
  site.platform.Type("123\r", site.At("08:00:01"));
  LookUpWorkOrder(site.state);
  for (int row = 1; row <= 3; ++row) EXPECT_EQ(site.state.screen().RowTrimmed(row), "") << row;
  EXPECT_EQ(site.platform.tones, CueSequence({Cue::kPip}));
  EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:01"), 1e-3);  // no wait for a key
}

TEST_F(LookUpTest, AbandonedPromptSearchesNothing) {
  site.platform.Press(keys::kEsc, site.At("08:00:01"));
  LookUpWorkOrder(site.state);
  EXPECT_EQ(site.state.LastEntry[-3], "");
  EXPECT_TRUE(site.platform.tones.empty());
  EXPECT_EQ(site.state.screen().RowTrimmed(3), "");
}

}  // namespace
}  // namespace zv
