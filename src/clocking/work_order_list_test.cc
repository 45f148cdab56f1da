/*
 * Exercises the work-order list and the F9 look-up against an in-memory installation and checks
 * what stands on the screen grid afterwards. The list tests write a file of numbered records, set
 * the mode and paging command, draw, and read the rows back. The tests of the list after a change
 * draw once, commit a change through the store, draw from the kept view, and compare that with a
 * full walk of the same file. The look-up tests schedule keys and callbacks at clock times before
 * the call, since the prompt runs to its end inside it. State in `site` carries over between
 * drawings within a test, so the order of the calls matters.
 */
#include "clocking/work_order_list.h"

#include <gtest/gtest.h>

#include "files/store.h"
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
  // Number i stands at position i, counted from 1, so the tests can use work-order numbers and
  // file positions interchangeably until something is inserted.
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

// Tells hints from records by the exact text of the row: a hint begins at column 20, after 19
// blanks. Any other row that is not blank must carry a number in columns 2 to 11, as std::stoi
// throws on text such as "ABC"; Listed() reads pages with such numbers.
Page ReadPage(const ScreenGrid& screen) {
  Page page;
  // A page needs at most 17 of these 18 rows: a hint, fifteen records and another hint.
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

// Both ends are included, so Range(40, 26) gives the fifteen numbers of a full page; it is empty
// when `from` is below `down_to`.
std::vector<int> Range(int from, int down_to) {
  std::vector<int> v;
  for (int i = from; i >= down_to; --i) v.push_back(i);
  return v;
}

TEST(ShowWorkOrderList, PagesThroughFortyInAllMode) {
  Installation site;
  site.WriteWorkOrders(Numbered(40));
  site.state.main_screen.ListMode = ListFilter::kAll;
  struct Step {
    int command;
    std::vector<int> numbers;
    bool up, down;
  };
  // Each step starts from the ListPosition and ListNext the step before left behind, so the rows
  // cannot be reordered freely. After 25 to 11 ListNext is 10; the next page down would start
  // there, but ListTop raises it to 15. The page up then goes from 15 to 30.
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
    site.state.main_screen.CommandCode = step.command;
    ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
    Page page = ReadPage(site.state.console.screen());
    EXPECT_EQ(page.numbers, step.numbers);
    EXPECT_EQ(page.up_hint, step.up);
    EXPECT_EQ(page.down_hint, step.down);
  }
}

TEST(ShowWorkOrderList, RowsSitUnderTheHeadingsInTheirColours) {
  Installation site;
  site.WriteWorkOrders(Numbered(40));
  site.state.main_screen.ListMode = ListFilter::kAll;
  site.state.main_screen.CommandCode = -3;
  ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
  // The second page is the one that carries both hints, so every kind of row is on the screen at
  // once: the hint on row 6, records 25 to 11 on rows 7 to 21, the other hint on row 22.
  site.state.main_screen.CommandCode = -2;
  ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
  const ScreenGrid& screen = site.state.console.screen();

  EXPECT_EQ(screen.RowText(1).substr(1, 10), "Displaying");
  EXPECT_EQ(screen.At(1, 2).fg, 23);
  EXPECT_EQ(screen.RowTrimmed(4), " W.ORDER   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS");
  EXPECT_EQ(screen.RowTrimmed(5), " " + std::string(76, '-'));
  EXPECT_EQ(screen.At(4, 2).fg, 12);
  // RowText offsets count from 0 and At() columns from 1, so offset 19 here and column 20 below
  // are the same place.
  EXPECT_EQ(screen.RowText(6).substr(19, 22), "<Hit PAGE UP for more>");
  EXPECT_EQ(screen.At(6, 20).fg, 7);
  EXPECT_EQ(screen.RowText(7).substr(0, 74),
            " 25        Anna       1-05-2027    8:00   1.00     DONE                   ");
  // The colour is read from the record itself; Numbered() gives closed work orders a 2.
  EXPECT_EQ(screen.At(7, 2).fg, 2);
  EXPECT_EQ(screen.RowText(22).substr(19, 24), "<Hit PAGE DOWN for more>");
  EXPECT_EQ(screen.RowTrimmed(23), "");
  // The page started at 25 and took fifteen records, so the next one to look at is 25 - 15 = 10.
  EXPECT_EQ(site.state.main_screen.ListNext, 10);
}

TEST(ShowWorkOrderList, FewerThanAPageShowsThemAllWithoutHints) {
  Installation site;
  site.WriteWorkOrders(Numbered(10));
  site.state.main_screen.ListMode = ListFilter::kAll;
  // Whatever the command asks for, ListTop first raises the top to 15 and then caps it at the
  // count of 10. Page up, for example, asks for 10 + 15 = 25 and gets 10. With the top equal to
  // the count there is no upper hint, and the walk reaching 0 leaves out the lower one.
  for (int command : {-3, -2, -1, -4, 0}) {
    SCOPED_TRACE(command);
    site.state.main_screen.CommandCode = command;
    ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
    Page page = ReadPage(site.state.console.screen());
    EXPECT_EQ(page.numbers, Range(10, 1));
    EXPECT_FALSE(page.up_hint);
    EXPECT_FALSE(page.down_hint);
    EXPECT_EQ(site.state.main_screen.ListPosition, 10);
  }
}

TEST(ShowWorkOrderList, OpenOnlyModeScansPastClosedOnes) {
  Installation site;
  // ListMode is left as the installation sets it, and the test relies on that being open-only.
  site.WriteWorkOrders(Numbered(100, {3, 50, 97}));
  site.state.main_screen.CommandCode = -3;
  ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
  const ScreenGrid& screen = site.state.console.screen();
  Page page = ReadPage(screen);
  EXPECT_EQ(page.numbers, (std::vector<int>{97, 50, 3}));
  EXPECT_FALSE(page.up_hint);
  EXPECT_FALSE(page.down_hint);
  // Three open records do not fill a page, so the walk runs on through the closed ones down to
  // record 1 and ends at 0, which is also why no PAGE DOWN hint appears.
  EXPECT_EQ(site.state.main_screen.ListNext, 0);
  // The title is written over the dashes of row 5 from column 25, which is offset 24.
  EXPECT_EQ(screen.RowText(5).substr(24, 18), " OPEN WORK ORDERS ");
  for (int row = 6; row <= 8; ++row) EXPECT_EQ(screen.At(row, 2).fg, 7) << row;
  // The count covers the whole file, closed work orders included, even though three are listed.
  EXPECT_EQ(site.state.main_screen.WorkOrderCount, 100);
}

TEST(ShowWorkOrderList, OpenOnlyPageDownGoesOnBelowTheLastOneExamined) {
  Installation site;
  std::vector<int> open;
  for (int i = 1; i <= 40; i += 2) open.push_back(i);  // 20 open among 40
  site.WriteWorkOrders(Numbered(40, open));
  site.state.main_screen.CommandCode = -3;
  ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
  EXPECT_EQ(ReadPage(site.state.console.screen()).numbers,
            (std::vector<int>{39, 37, 35, 33, 31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11}));
  // The walk stops as soon as it has its fifteenth open record, number 11, so it leaves 10 as the
  // next to examine without knowing whether that one is open.
  EXPECT_EQ(site.state.main_screen.ListNext, 10);
  site.state.main_screen.CommandCode = -2;
  ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
  Page page = ReadPage(site.state.console.screen());
  // The last page is filled from record 15 down.
  EXPECT_EQ(page.numbers, (std::vector<int>{15, 13, 11, 9, 7, 5, 3, 1}));
  // The upper hint depends on the top, 15, differing from the count of 40, not on whether open
  // records stand above it.
  EXPECT_TRUE(page.up_hint);
  EXPECT_FALSE(page.down_hint);
  site.state.main_screen.CommandCode = -1;  // page up in open-only mode: the first page
  ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
  EXPECT_EQ(ReadPage(site.state.console.screen()).numbers.front(), 39);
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
  site.state.main_screen.ListMode = ListFilter::kAll;
  site.state.main_screen.CommandCode = -3;
  ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
  const ScreenGrid& screen = site.state.console.screen();
  // The highest position comes first, so the colours run opposite to the order in which the
  // records were written above.
  const int colours[] = {7, 12, 14, 13, 4};  // rows 6-10: numbers 14 down to 10
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(screen.RowText(6 + i).substr(1, 2), std::to_string(14 - i));
    EXPECT_EQ(screen.At(6 + i, 2).fg, colours[i]) << "row " << 6 + i;
    // Column 60 lies in the comment text; checking it as well as column 2 shows that the colour
    // holds across the row.
    EXPECT_EQ(screen.At(6 + i, 60).fg, colours[i]) << "row " << 6 + i;
  }

  site.state.main_screen.ListMode = ListFilter::kOpenOnly;
  ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
  // The filter goes by the comment marker, not the colour. The exact match also shows that the
  // rows of the four others from the previous drawing were blanked.
  EXPECT_EQ(ReadPage(screen).numbers, std::vector<int>{14});
}

TEST(ShowWorkOrderList, EmptyFileShowsOnlyTheHeadings) {
  Installation site;
  // All mode matters here: open-only mode blanks the rows before it counts the records, while in
  // this mode only the blanking at the end of the drawing can remove the leftover text on row 8.
  site.state.main_screen.ListMode = ListFilter::kAll;
  site.state.console.screen().Locate(8, 1);
  site.state.console.screen().Write("left over from before");
  site.state.main_screen.CommandCode = -3;
  ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
  const ScreenGrid& screen = site.state.console.screen();
  EXPECT_EQ(screen.RowTrimmed(4), " W.ORDER   EMPLOYEE     DATE       TIME   TOTAL    COMMENTS");
  for (int row = 6; row <= 23; ++row) EXPECT_EQ(screen.RowTrimmed(row), "") << row;
  EXPECT_EQ(site.state.main_screen.WorkOrderCount, 0);
}

// --- The list right after a change (ShowWorkOrderListAfter)

// Rows 4-23 as they stand, each with the colour of its first character.
std::vector<std::string> ListRows(const ScreenGrid& screen) {
  // The colour is part of each string, so two drawings with the same text in different colours
  // compare as unequal. It is taken from column 2, where the text of a record begins.
  std::vector<std::string> rows;
  for (int row = 4; row <= 23; ++row) {
    rows.push_back(std::to_string(screen.At(row, 2).fg) + "|" + screen.RowText(row));
  }
  return rows;
}

// The list as a walk through the whole file draws it, with the same
// ListPosition and paging command; ListNext as that walk leaves it.
std::pair<std::vector<std::string>, int> WalkedList(TimeClock& state) {
  // The walk overwrites both values, so they are saved here and put back below; the caller's
  // paging state is then as it was before the comparison.
  const int position = state.main_screen.ListPosition, next = state.main_screen.ListNext;
  state.main_screen.ListView = OpenListView{};
  // Drawing without a change makes ShowList walk the file, whatever view is kept.
  ShowWorkOrderList(state.console, state.config, state.main_screen);
  std::pair<std::vector<std::string>, int> walked{ListRows(state.console.screen()),
                                                  state.main_screen.ListNext};
  state.main_screen.ListPosition = position;
  state.main_screen.ListNext = next;
  return walked;
}

// The change made through the store, as the dialogue makes it, and the
// record read back; ListPosition at the end, as the journal line leaves it.
WorkOrderListChange Change(Installation& site, int position, bool inserted, const std::string& record) {
  const Status s =
      Store(site.platform.Files()).Commit(WorkOrderEvent(WorkOrder::FromRecord(record), position, inserted));
  // An EXPECT is used because gtest's fatal ASSERT macros only work in functions that return void.
  EXPECT_TRUE(s.ok()) << s.message();
  // Counted after the commit, so that an insertion is included: 40 records and a new one give a
  // top of 41, and the page starts at the new end of the file.
  site.state.main_screen.ListPosition = WorkOrderFile(site.platform.Files()).CountWorkOrders();
  WorkOrder stored;
  EXPECT_TRUE(WorkOrderFile(site.platform.Files()).Read(position, &stored).ok());
  // The record is handed over as read back because ViewAfter puts it in the view unchanged and
  // refuses one that is not exactly a record long. `orders` keeps its default, the work-order file
  // itself.
  return {position, inserted, stored.Record()};
}

// Takes the number as text, so that cases can use "ABC" or "19A" for records inserted among the
// numbered ones.
std::string NewOpen(const std::string& number) {
  return WorkOrderRecord(number, "Anna", " 1-05-2027", " 9:00", " 7", " 0.00", kOpenMarker);
}
std::string NowClosed(int number) {
  return WorkOrderRecord(std::to_string(number), "Anna", " 1-05-2027", " 8:00", " 13", " 2.00", "FINISHED");
}

// The numbers on the page, top down, without the hints.
std::vector<std::string> Listed(const ScreenGrid& screen) {
  std::vector<std::string> numbers;
  for (int row = 6; row <= 23; ++row) {
    const std::string text = screen.RowTrimmed(row);
    // Hint rows have a blank in column 2 and drop out here. The numbers stay text, so that "19A"
    // is not cut down to 19 as a conversion would do.
    if (!text.empty() && text[1] != ' ') numbers.push_back(TrimRight(text.substr(1, 10)));
  }
  return numbers;
}

std::vector<std::string> Texts(const std::vector<int>& numbers) {
  std::vector<std::string> texts;
  for (int n : numbers) texts.push_back(std::to_string(n));
  return texts;
}

TEST(ShowWorkOrderListAfter, DrawsWhatAWalkWouldWithoutReadingTheFileAgain) {
  // Forty work orders, every other one open from `open_from` on; the change
  // at `position`. `reads`: the list must read the file, as what the last
  // drawing saw does not reach far enough down.
  struct Case {
    const char* what;
    int open_from;
    int position;
    bool inserted;
    std::string record;
    std::vector<std::string> numbers;  // the page afterwards, top down
    bool reads;
  };
  // Starting from an odd number, this gives 35, 37 and 39 for "few open" and twenty numbers for a
  // start of 1, which is more than a page.
  auto odd_from = [](int first) {
    std::vector<int> v;
    for (int i = first; i <= 40; i += 2) v.push_back(i);
    return v;
  };
  const std::vector<std::string> page_of_open = Texts(Range(39, 11));  // every other one below
  auto odd = [](std::vector<std::string> all) {
    std::vector<std::string> v;
    for (const std::string& n : all) if (std::stoi(n) % 2 == 1) v.push_back(n);
    return v;
  };
  // With few open, the first drawing saw the whole file, so nothing is left to read. With twenty
  // open it stopped at 11 and knows positions 11 to 40. Inserting 41 leaves sixteen known open
  // records, enough for a page. Closing 39 leaves fourteen, so the walk resumes at 10 and finds 9.
  // A change at 5 or 2 lies below the view: the close alters nothing in it, the insertion only
  // moves its positions up by one.
  const Case cases[] = {
      {"a new one at the end, few open", 35, 41, true, NewOpen("41"), {"41", "39", "37", "35"}, false},
      {"a new one at position 1, few open", 35, 1, true, NewOpen("ABC"), {"39", "37", "35", "ABC"}, false},
      {"a new one in the middle, few open", 35, 20, true, NewOpen("19A"), {"39", "37", "35", "19A"}, false},
      {"a close that hides one, few open", 35, 37, false, NowClosed(37), {"39", "35"}, false},
      {"a new one at the end, a full page open", 1, 41, true, NewOpen("41"),
       odd(Texts(Range(41, 13))), false},
      {"a close that hides one on a full page: the walk goes on below it", 1, 39, false,
       NowClosed(39), odd(Texts(Range(37, 9))), true},
      {"a close below the page", 1, 5, false, NowClosed(5), odd(page_of_open), false},
      {"a new one below the page", 1, 2, true, NewOpen("1A"), odd(page_of_open), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation site;
    site.WriteWorkOrders(Numbered(40, odd_from(c.open_from)));
    ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
    // Made before the read hook is set, so that the store's work and the reading back are not
    // counted.
    const WorkOrderListChange change = Change(site, c.position, c.inserted, c.record);
    int reads = 0;
    // Counts reads of the work-order file only. The drawing still counts the records each time,
    // and the cases with no reads expect that this does not pass through the hook.
    site.platform.faulty_files().before_read = [&](int, const std::string& what) {
      if (what.find(kWorkOrderFile) != std::string::npos) ++reads;
      return Status::OK();
    };
    ShowWorkOrderListAfter(site.state.console, site.state.config, site.state.main_screen, change);
    site.platform.faulty_files().before_read = nullptr;
    EXPECT_EQ(reads > 0, c.reads) << reads;
    EXPECT_EQ(Listed(site.state.console.screen()), c.numbers);
    // Rows and ListNext are copied before WalkedList draws over them. Comparing ListNext too makes
    // sure that the next page down starts where a full walk would have left it.
    const auto rows = ListRows(site.state.console.screen());
    const int next = site.state.main_screen.ListNext;
    EXPECT_EQ(WalkedList(site.state), std::make_pair(rows, next));
  }
}

// The kept view was drawn on 40 records, so an insertion should leave 41. The file has 39 + 1 =
// 40, ViewAfter refuses, and the list walks afresh. Using the old view would have listed 39, which
// is closed in the new file, and missed 38.
TEST(ShowWorkOrderListAfter, AListDrawnOnAnotherFileIsNotTakenForIt) {
  Installation site;
  site.WriteWorkOrders(Numbered(40, {39}));
  ShowWorkOrderList(site.state.console, site.state.config, site.state.main_screen);
  // The file changes beside the list (one record fewer, another one
  // open), then the dialogue's change follows.
  std::string other;
  for (const std::string& record : Numbered(39, {38})) other += record;
  test_support::PutFile(site.platform, kWorkOrderFile, other);
  const WorkOrderListChange change = Change(site, 40, true, NewOpen("40"));
  ShowWorkOrderListAfter(site.state.console, site.state.config, site.state.main_screen, change);
  EXPECT_EQ(Listed(site.state.console.screen()), (std::vector<std::string>{"40", "38"}));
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
    site.state.main_screen.CommandCode = -3;  // as the main loop sets it for F9
  }
  Installation site;
};

TEST_F(LookUpTest, FoundShowsTheHeaderLine) {
  // The keys are scheduled before the call, as LookUpWorkOrder returns only when the look-up is
  // over; the carriage return ends the entry.
  site.platform.Type("642123\r", site.At("08:00:01"));
  LookUpWorkOrder(site.state.console, site.state.config, site.state.main_screen);
  const ScreenGrid& screen = site.state.console.screen();
  EXPECT_EQ(screen.RowTrimmed(3),
            " 642123    Carla      1-05-2027    8:00   0.00     \x0f\x0f\x0f OPENED \x0f\x0f\x0f");
  EXPECT_EQ(screen.At(3, 2).fg, 10);
  EXPECT_EQ(screen.RowTrimmed(1), "");
  EXPECT_EQ(screen.RowTrimmed(2), "");
  // The entry comes back padded to the ten characters of the number field, and is kept under -3,
  // apart from the employees' own entries.
  EXPECT_EQ(site.state.main_screen.LastEntry[-3], "642123    ");
  EXPECT_EQ(site.platform.tones, CueSequence({Cue::kPip, Cue::kNew, Cue::kCancelled}));
  // The header line is due to be cleared 30 seconds after it was shown, in seconds since midnight:
  // 28800 + 1 + 30 = 28831.
  EXPECT_NEAR(site.state.console.MessageClearTime, 8 * 3600 + 1 + 30, 1e-3);
}

TEST_F(LookUpTest, PromptOffersTheLastNumberSearchedFor) {
  site.state.main_screen.LastEntry[-3] = "ABC       ";
  // Runs while the prompt is waiting, one second before Enter; after the call row 1 is blank again
  // and the offered number could no longer be seen.
  site.platform.CallAt(site.At("08:00:01"), [&] {
    EXPECT_EQ(site.state.console.screen().RowText(1).substr(0, 40),
              "       Find which work order? ABC       ");
  });
  site.platform.Press(keys::kEnter, site.At("08:00:02"));
  LookUpWorkOrder(site.state.console, site.state.config, site.state.main_screen);
  EXPECT_EQ(site.state.console.screen().RowText(3).substr(1, 10), "ABC       ");
}

TEST_F(LookUpTest, MissingNumberSaysNotFound) {
  // Looks at the screen between the entry at second 1 and the end of the wait at second 4, the
  // only time the message stands.
  site.platform.CallAt(site.At("08:00:02"), [&] {
    const ScreenGrid& screen = site.state.console.screen();
    EXPECT_EQ(screen.RowTrimmed(2), "       WORK ORDER NOT FOUND.");
    EXPECT_EQ(screen.At(2, 8).fg, 26);
  });
  site.platform.Type("642124\r", site.At("08:00:01"));
  LookUpWorkOrder(site.state.console, site.state.config, site.state.main_screen);
  EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:04"), 1e-3);  // the 3-second wait ran out
  EXPECT_EQ(site.state.console.screen().RowTrimmed(2), "");
  // Row 3 is blanked before the prompt, and a failed search writes no header line there.
  EXPECT_EQ(site.state.console.screen().RowTrimmed(3), "");
  EXPECT_EQ(site.platform.tones, CueSequence({Cue::kPip, Cue::kBad}));
}

TEST_F(LookUpTest, AKeyDuringTheNotFoundWaitStaysForTheMainLoop) {
  site.platform.Type("9\r", site.At("08:00:01"));
  site.platform.Press(keys::F(1), site.At("08:00:02"));
  LookUpWorkOrder(site.state.console, site.state.config, site.state.main_screen);
  // The wait is made with kKeep, so the key that ends it after one second is left pending instead
  // of being used up.
  EXPECT_EQ(site.state.console.PendingKey, keys::F(1));
  EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:02"), 1e-3);
}

TEST_F(LookUpTest, EmptyFileShowsNothingAtAll) {
  site.WriteWorkOrders({});
  site.platform.Type("123\r", site.At("08:00:01"));
  LookUpWorkOrder(site.state.console, site.state.config, site.state.main_screen);
  for (int row = 1; row <= 3; ++row)
    EXPECT_EQ(site.state.console.screen().RowTrimmed(row), "") << row;
  // With no records the search is skipped altogether: the entry is acknowledged with the pip, but
  // neither the NOT FOUND message nor its cue and wait follow.
  EXPECT_EQ(site.platform.tones, CueSequence({Cue::kPip}));
  EXPECT_NEAR(site.platform.Epoch(), site.At("08:00:01"), 1e-3);  // no wait for a key
}

TEST_F(LookUpTest, AbandonedPromptSearchesNothing) {
  site.platform.Press(keys::kEsc, site.At("08:00:01"));
  LookUpWorkOrder(site.state.console, site.state.config, site.state.main_screen);
  // An abandoned entry carries no text, so the remembered number is not replaced and even the pip
  // is left out.
  EXPECT_EQ(site.state.main_screen.LastEntry[-3], "");
  EXPECT_TRUE(site.platform.tones.empty());
  EXPECT_EQ(site.state.console.screen().RowTrimmed(3), "");
}

}  // namespace
}  // namespace zv
