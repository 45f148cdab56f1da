/*
 * Checks the work-order file against a fake platform whose disc can be made to fail, with nothing
 * kept between tests. Records are built by one helper, so a file's expected bytes can be computed
 * and compared whole. Fixture tests set up a file or start with none, then look numbers up and
 * insert or overwrite through the door, since the writers are private to the class. What comes
 * back is checked as positions, as numbers in order or as raw bytes. Entering a number depends on
 * the lookup: its answer for a missing number is the place where the insertion must go.
 */
#include "files/work_order_file.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "files/text.h"
#include "platform/fake_platform.h"
#include "testing/file_door.h"

namespace zv {
namespace {

// A record as a new work order gets it, with `number` as entered.
WorkOrder NewOrder(const std::string& number, const std::string& employee = "ANNA") {
  // woColour and woEol keep their defaults, six blanks and the line end. The same arguments give
  // the same 76 bytes, which the byte comparisons further down rely on.
  WorkOrder order;
  order.woNumber = Pad(number, 10);
  order.woEmployee = Pad(employee, 10);
  order.woDate = " 1-05-2027";
  order.woTime = " 8:00";
  order.woTotal = Pad(" 0.00", 10);
  order.woComment = Pad(kOpenMarker, 23);
  return order;
}

class WorkOrderFileTest : public ::testing::Test {
 protected:
  // A file holding these numbers, in this order, as they are.
  void WriteFile(std::initializer_list<const char*> numbers) {
    std::string data;
    for (const char* n : numbers) data += NewOrder(n).Record();
    WriteBytes(data);
  }
  void WriteBytes(const std::string& data) {
    // A failed ASSERT leaves only this helper. The calling test is marked as failed but still runs
    // on, with whatever file was there before.
    ASSERT_TRUE(test_support::Door(files()).Replace(kWorkOrderFile, data, "setup.tmp").ok());
  }
  std::string Bytes() {
    std::string data;
    EXPECT_TRUE(files().ReadAll(kWorkOrderFile, &data).ok());
    return data;
  }
  std::vector<std::string> Numbers() {
    std::vector<WorkOrder> orders;
    EXPECT_TRUE(file.ReadAll(&orders).ok());
    std::vector<std::string> numbers;
    for (const WorkOrder& o : orders) numbers.push_back(TrimRight(o.woNumber));
    return numbers;
  }
  FindResult Find(const std::string& number) {
    // If the lookup itself fails, the caller gets the default, not found at position 1, and the
    // EXPECT has already marked the test as failed.
    FindResult r;
    EXPECT_TRUE(file.FindWorkOrder(number, &r).ok()) << number;
    return r;
  }
  // Looks the number up and inserts a new work order where the lookup says.
  int Enter(const std::string& number) {
    FindResult r = Find(Pad(number, 10));
    EXPECT_FALSE(r.found) << number;
    // A position one past the last record is appended; one inside the file goes through a complete
    // new file and a rename. Both paths are reached from here, depending on the number.
    EXPECT_TRUE(door.InsertWorkOrder(r.position, NewOrder(number)).ok()) << number;
    return r.position;
  }
  FileSystem& files() { return platform.Files(); }

  // Must stay declared before file and door: members are built in this order, and both take their
  // file system from it.
  FakePlatform platform{2027, 1, 5, "08:00:00"};
  WorkOrderFile file{platform.Files()};
  FileDoor door{platform.Files()};
};

TEST(WorkOrderRecord, LayoutAndMarkers) {
  EXPECT_EQ(kOpenMarker.size(), 14u);
  EXPECT_EQ(kReopenMarker.size(), 16u);
  std::string record = NewOrder("642123", "JOE").Record();
  // The seven blanks before 0.00 are the empty six-character colour field and the leading blank of
  // the total. The 14-character marker and nine blanks fill the 23 of the comment.
  EXPECT_EQ(record, std::string("642123    JOE        1-05-2027 8:00       0.00     ") +
                        "\x0f\x0f\x0f OPENED \x0f\x0f\x0f" + std::string(9, ' ') + "\r\n");
  WorkOrder back = WorkOrder::FromRecord(record);
  EXPECT_EQ(back.Record(), record);
  EXPECT_EQ(back.woTime, " 8:00");
  EXPECT_TRUE(back.IsOpen());

  WorkOrder reopened = back;
  reopened.woComment = Pad(kReopenMarker, 23);
  EXPECT_TRUE(reopened.IsOpen());
  WorkOrder closed = back;
  closed.woComment = Pad("Ran overnight, closed. ", 23);
  EXPECT_FALSE(closed.IsOpen());

  // A short or overlong field is padded or cut to its width.
  WorkOrder odd;
  odd.woNumber = "12";
  odd.woComment = std::string(30, 'x');
  EXPECT_EQ(odd.Record().size(), 76u);
  EXPECT_EQ(odd.Record().substr(0, 10), "12        ");
  // Cutting the 30 characters to 23 keeps the line end at offset 74; without the cut the record
  // would grow and shift those behind it.
  EXPECT_EQ(odd.Record().substr(51, 25), std::string(23, 'x') + "\r\n");
  EXPECT_EQ(WorkOrder::FromRecord("ABC").woNumber, "ABC       ");
}

TEST(ClassifyComment, FirstWindowThatGivesAColourWins) {
  struct Case {
    std::string comment;
    int colour;
  } cases[] = {
      {"waiting for parts", 14},
      {"Finished, shipped", 13},
      {"FINISHED, SHIPPED", 13},
      {"shipped, finished", 4},
      {"OK", 2},
      {"", 2},
      {kOpenMarker, 7},
      {kReopenMarker, 7},
      {"Ran overnight, closed. ", 2},
      {"FORGOT COMMENT!!!", 2},
      {"need estimate", 12},
      {"spare partsbin", 2},            // "PARTS " needs the blank after it
      {"need new parts", 14},           // the blank comes from the padding
      {"123456789012345678PARTS", 2},   // past the 18th window
      {"12345678901234567PARTS", 14},   // window 18 ends in the padding
  };
  // The windows run from the left and the first match decides: "Finished, shipped" gives FINISH at
  // offset 0 and returns 13 before SHIPPE at offset 10 is reached.
  for (const Case& c : cases) EXPECT_EQ(ClassifyComment(c.comment), c.colour) << c.comment;
}

TEST_F(WorkOrderFileTest, MissingAndEmptyFilesHoldNothing) {
  EXPECT_EQ(file.CountWorkOrders(), 0);
  FindResult r = Find("123       ");
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.position, 1);
  std::vector<WorkOrder> orders;
  EXPECT_TRUE(file.ReadAll(&orders).ok());
  EXPECT_TRUE(orders.empty());
  // Counting, looking up and reading all must not create the file as a side effect.
  EXPECT_FALSE(files().Exists(kWorkOrderFile));

  ASSERT_TRUE(door.CreateWorkOrderFile().ok());
  EXPECT_EQ(files().Size(kWorkOrderFile), 0);
  r = Find("123       ");
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.position, 1);
}

TEST_F(WorkOrderFileTest, FindWalksBackAsTheSortedFileAllows) {
  WriteFile({"A7", "B2", "5", "17", "120"});
  struct Case {
    const char* number;
    bool found;
    int position;
  } cases[] = {
      {"18", false, 5}, {"17", true, 4}, {"3", false, 3},    {"A9", false, 2},
      {"ZZ", false, 3}, {"A5", false, 1}, {"120", true, 5},  {"A7", true, 1},
      {"B2", true, 2},  {"5", true, 3},  {"500", false, 6}, {"0", false, 1},
      {"12A", false, 4},  // reads 12: stops at "5"
  };
  // For 18 the walk passes 120 and stops at 17, record 4, so the place is 5. For 3 it stops at B2,
  // which has no numeric value above zero, giving 3. For A9 it skips the numeric records, passes
  // B2 and stops at A7, giving 2.
  for (const Case& c : cases) {
    FindResult r = Find(Pad(c.number, 10));
    EXPECT_EQ(r.found, c.found) << c.number;
    EXPECT_EQ(r.position, c.position) << c.number;
  }
  // An unpadded number is the same number.
  EXPECT_TRUE(Find("17").found);
}

TEST_F(WorkOrderFileTest, FindKeepsTheConsequencesOfItsShortCuts) {
  // "0" is never found, not even when the file holds it.
  WriteFile({"0", "A1", "7"});
  // Zero is not above zero, so it takes the text branch, where it sorts below the limit and the
  // walk is skipped without reading a record.
  FindResult r = Find("0         ");
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.position, 1);
  EXPECT_FALSE(Find("00").found);

  // A numeric record out of order can be missed.
  WriteFile({"17", "5"});
  // The 5 in record 2 is already smaller than 17, so the walk ends there and never reaches record
  // 1.
  r = Find("17        ");
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.position, 3);

  // Of two numbers with the same value the later one stands first.
  WriteFile({"12"});
  // The texts differ, yet 12 is not smaller than 12, so the walk runs off the front and gives
  // position 1.
  r = Find("012       ");
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.position, 1);
}

TEST_F(WorkOrderFileTest, TheHighestNumberIsNotATextNumber) {
  // 999999999 stands last among the numeric work orders; text look-ups
  // must pass over it to the text block, and find what is there.
  WriteFile({"ABC", "ABD", "5", "999999999"});
  struct Case {
    const char* number;
    bool found;
    int position;
  } cases[] = {
      {"ABD", true, 2}, {"ABC", true, 1}, {"ZZ", false, 3}, {"AAA", false, 1},
      {"999999999", true, 4}, {"5", true, 3},
  };
  // With an unpadded limit, "999999999 " would sort above it, and the look-up of ABD would stop at
  // record 4 and answer 5, not found.
  for (const Case& c : cases) {
    FindResult r = Find(Pad(c.number, 10));
    EXPECT_EQ(r.found, c.found) << c.number;
    EXPECT_EQ(r.position, c.position) << c.number;
  }
}

// Nine-digit numbers lie beyond what a float tells apart (123456789 and
// 123456790 read as the same float): the order must still be by value.
TEST_F(WorkOrderFileTest, NineDigitNumbersKeepTheirOrder) {
  WriteFile({"5", "123456789"});
  // Read as floats the two would be equal, the walk would go on to 5, and the answer would be 2
  // instead of 3.
  EXPECT_EQ(Enter("123456790"), 3);
  EXPECT_EQ(Enter("123456788"), 2);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"5", "123456788", "123456789", "123456790"}));
}

TEST_F(WorkOrderFileTest, InsertPutsTheRecordInItsPlace) {
  struct Case {
    std::vector<std::string> extra;  // entered after 100, 200, 300
    int position;                    // of the last one entered
    std::vector<std::string> order;
  } cases[] = {
      {{"250"}, 3, {"100", "200", "250", "300"}},
      {{"50"}, 1, {"50", "100", "200", "300"}},
      {{"400"}, 4, {"100", "200", "300", "400"}},
      {{"ABC"}, 1, {"ABC", "100", "200", "300"}},
      {{"ABC", "ABD"}, 2, {"ABC", "ABD", "100", "200", "300"}},
  };
  for (const Case& c : cases) {
    // Each case starts without a file, so entering 100 also covers the insertion that creates it.
    ASSERT_TRUE(test_support::Door(files()).Remove(kWorkOrderFile).ok());
    EXPECT_EQ(Enter("100"), 1);
    EXPECT_EQ(Enter("200"), 2);
    EXPECT_EQ(Enter("300"), 3);
    int position = 0;
    for (const std::string& n : c.extra) position = Enter(n);
    EXPECT_EQ(position, c.position) << c.extra.back();
    std::string expected;
    for (const std::string& n : c.order) expected += NewOrder(n).Record();
    EXPECT_EQ(Bytes(), expected) << c.extra.back();
    EXPECT_EQ(file.CountWorkOrders(), static_cast<int>(c.order.size()));
  }
}

TEST_F(WorkOrderFileTest, PositionsOutsideTheFileAreRefused) {
  WorkOrder order;
  EXPECT_FALSE(file.Read(1, &order).ok());
  EXPECT_FALSE(door.WriteWorkOrder(1, NewOrder("1")).ok());
  EXPECT_FALSE(files().Exists(kWorkOrderFile));  // a write never creates the file

  WriteFile({"10", "20"});
  const std::string before = Bytes();
  for (int position : {-1, 0, 3, 100}) {
    EXPECT_FALSE(file.Read(position, &order).ok()) << position;
    EXPECT_FALSE(door.WriteWorkOrder(position, NewOrder("9")).ok()) << position;
  }
  EXPECT_FALSE(door.InsertWorkOrder(0, NewOrder("9")).ok());
  // Position 3 would be an append after the two records, so 4 is the first one refused at the
  // upper end.
  EXPECT_FALSE(door.InsertWorkOrder(4, NewOrder("9")).ok());
  EXPECT_EQ(Bytes(), before);
}

TEST_F(WorkOrderFileTest, WriteReplacesOneRecordOnly) {
  WriteFile({"10", "20", "30"});
  WorkOrder order;
  ASSERT_TRUE(file.Read(2, &order).ok());
  EXPECT_EQ(order.woNumber, "20        ");
  order.woComment = Pad("FINISHED", 23);
  order.woTotal = Pad(" 8.50", 10);
  ASSERT_TRUE(door.WriteWorkOrder(2, order).ok());
  // Record 2 covers bytes 76 to 151. The replacement has the same length, so both neighbours must
  // come through unchanged.
  EXPECT_EQ(Bytes(), NewOrder("10").Record() + order.Record() + NewOrder("30").Record());
}

TEST(ClassifyWorkOrder, SetsTheColourFieldFromTheComment) {
  WorkOrder order;
  order.woComment = Pad("waiting for parts", 23);
  ClassifyWorkOrder(order);
  // The number text brings a leading blank, and padding fills the field to six characters.
  EXPECT_EQ(order.woColour, " 14   ");
  order.woComment = Pad(kOpenMarker, 23);
  ClassifyWorkOrder(order);
  EXPECT_EQ(order.woColour, " 7    ");
  EXPECT_EQ(order.Record().substr(35, 6), " 7    ");
}

TEST_F(WorkOrderFileTest, AFullDiscDuringAnInsertLosesNothing) {
  WriteFile({"100", "200", "300"});
  const std::string before = Bytes();
  platform.faulty_files().FailWritesAfter(0);
  // The lookup only reads, so it still works with writes failing. It gives position 3, inside the
  // file, so the insertion fails while writing the new file, before any rename touches the old
  // one.
  FindResult r = Find("250       ");
  Status s = door.InsertWorkOrder(r.position, NewOrder("250"));
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.message(), "Disk full");
  platform.faulty_files().Heal();
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"100", "200", "300"}));
}

TEST_F(WorkOrderFileTest, EveryCutLengthLoadsWithoutCrashing) {
  const std::string whole =
      NewOrder("A1").Record() + NewOrder("5").Record() + NewOrder("17").Record();
  // At length 100, for example, one record is whole and 24 bytes are left over: the count is 1 and
  // reading position 2 must fail.
  for (size_t length = 0; length <= whole.size(); ++length) {
    WriteBytes(whole.substr(0, length));
    const int count = static_cast<int>(length / 76);
    EXPECT_EQ(file.CountWorkOrders(), count) << length;
    WorkOrder order;
    for (int p = 1; p <= count; ++p) {
      ASSERT_TRUE(file.Read(p, &order).ok()) << length;
      EXPECT_EQ(order.Record(), whole.substr(76 * (p - 1), 76)) << length;
    }
    EXPECT_FALSE(file.Read(count + 1, &order).ok()) << length;
    EXPECT_EQ(Numbers().size(), static_cast<size_t>(count)) << length;
    // A number in a whole record is found; the cut-off one is not.
    FindResult r = Find("17        ");
    EXPECT_EQ(r.found, count == 3) << length;
    // While 17 is cut off, the last whole record is 5 or A1, both of smaller value, or there is
    // none, so the place is always right after the whole records.
    EXPECT_EQ(r.position, count == 3 ? 3 : count + 1) << length;
    r = Find("A1        ");
    EXPECT_EQ(r.found, count >= 1) << length;
  }
}

}  // namespace
}  // namespace zv
