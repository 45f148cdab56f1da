/*
 * Drives the print function through typed keys on a fake platform and compares the exact bytes
 * sent to the printer, along with the screen rows and the result. The fake clock makes the
 * 60-second time-out testable.
 */
#include "zvb/print_file.h"

#include <gtest/gtest.h>

#include "console/printer_spool.h"

#include "files/settings_file.h"
#include "platform/keys.h"
#include "testing/zvb_test_fixture.h"

namespace zv {
namespace {

class PrintFileTest : public zvb_test::ZvbTest {
 protected:
  // The three orders are sorted neither by number nor by date (the 8th, the 11th, the 5th), so the
  // expected output shows that file order is kept.
  PrintFileTest() {
    orders_ = Order("A7", " 1-08-2027", "waiting for parts") + Order("17", kToday10, kOpenMarker) +
              Order("120", " 1-05-2027", "FINISHED, SHIPPED TODAY");
    Put(kWorkOrderFile, orders_);
  }
  std::string orders_;
};

TEST_F(PrintFileTest, PrintsTheHeadingEveryLineAndAFormFeed) {
  // The first title of the printed column header comes from this settings record.
  SetRecord(kHeaderWordRecord, "JOB NO");
  TypeIn(2, "g");
  EXPECT_EQ(Run('P'), FunctionEnd::kNoChange);
  // The comment column holds 13 characters, so "waiting for parts" comes out as "waiting for p".
  // The lone \r before the underscores returns to the start of the line without feeding the paper.
  EXPECT_EQ(fake.printed,
            "ACME MACHINE SHOP                        1-11-2027  8:00   3 work orders in the file.\r\n"
            "\r\n"
            "JOB NO    EMPLOYEE     DATE       TIME   TOTAL    COMMENTS\r" + std::string(75, '_') + "\r\n"
            "\r\n"
            "A7        ANNA       1-08-2027    9:00   1.50     waiting for p\r\n"
            "17        ANNA       1-11-2027    9:00   1.50     \x0f\x0f\x0f OPENED \x0f\x0f\r\n"
            "120       ANNA       1-05-2027    9:00   1.50     FINISHED, SHI\r\n"
            "\f");
  EXPECT_EQ(Row(3), "                      \xBA  PRINT CURRENT WORK ORDER FILE  \xBA");
  EXPECT_EQ(Row(5), "  The file holds 3 work orders; each is printed on one line, as in the journal.");
  EXPECT_EQ(Row(8), "  Set the printer to the top of the page and hit 'G' to go.");
  EXPECT_EQ(Row(20), "  Printed: the heading, 3 work orders and a form feed.");
}

// Journal lines the clock could not print go out before the file, so that
// the paper journal keeps its order.
TEST_F(PrintFileTest, WaitingJournalLinesGoFirst) {
  // Already a finished printer line with its line break; it must come out byte for byte ahead of
  // the heading.
  const std::string waiting = "17        ANNA       1-11-2027    9:00   1.50     DONE         \r\n";
  ASSERT_TRUE(PrinterSpool(fake.Files()).Add(waiting).ok());
  TypeIn(2, "g");
  EXPECT_EQ(Run('P'), FunctionEnd::kNoChange);
  ASSERT_TRUE(fake.printed.starts_with(waiting)) << fake.printed.substr(0, 80);
  EXPECT_NE(fake.printed.find("3 work orders in the file."), std::string::npos);
  // The spool must be gone once its lines are printed, or they would go out again the next time.
  EXPECT_FALSE(fake.Files().Exists(kSpoolFile));
}

// Thousands of lines go in blocks: every line once, in file order.
TEST_F(PrintFileTest, ALongFileInBlocks) {
  std::string data;
  std::string lines;
  // 250 is no multiple of the block size of 100, so the run covers two full blocks and one of 50.
  for (int n = 1; n <= 250; ++n) {
    const std::string record = Order(std::to_string(n), " 1-08-2027", "FINISHED");
    data += record;
    lines += PrinterLine(record) + "\r\n";
  }
  Put(kWorkOrderFile, data);
  TypeIn(1, "G");
  EXPECT_EQ(Run('P'), FunctionEnd::kNoChange);
  // The heading contains an empty line of its own, so the search for the one before the body
  // starts at the underscores; 4 skips the two line breaks.
  const size_t body = fake.printed.find("\r\n\r\n", fake.printed.find('\r' + std::string(75, '_'))) + 4;
  EXPECT_EQ(fake.printed.substr(body), lines + "\f");
}

TEST_F(PrintFileTest, AnyOtherKeyEscOrTheTimeOutPrintNothing) {
  // kNone stands for no key at all: nothing is typed, and the function must wait out its 60
  // seconds. The other keys arrive after 1 second.
  for (const Key key : {Key('x'), keys::kEsc, keys::kEnter, keys::kNone}) {
    if (!key.none()) TypeIn(1, key);
    const double start = fake.Epoch();
    EXPECT_EQ(Run('P'), FunctionEnd::kNoChange);
    EXPECT_NEAR(fake.Epoch() - start, key.none() ? 60 : 1, 0.01);
    EXPECT_EQ(fake.printed, "");
  }
}

TEST_F(PrintFileTest, APrinterThatIsNotReady) {
  fake.printer_error = "Not ready";
  TypeIn(1, "G");
  EXPECT_EQ(Run('P'), FunctionEnd::kFailed);
  EXPECT_EQ(Row(20), "  The printer is not ready: Not ready.");
  // The heading is the first thing printed and already fails, so no block has been counted.
  EXPECT_EQ(Row(21), "  0 of the 3 work orders were printed before it stopped.");
  EXPECT_EQ(fake.printed, "");
}

TEST_F(PrintFileTest, ADamagedFileIsNotPrinted) {
  // One byte too many makes 3 * 76 + 1 = 229. The G is typed all the same, so a missing length
  // check would show up as printed output. The message wraps onto row 21, which puts the second
  // text on row 22.
  Put(kWorkOrderFile, orders_ + "x");
  TypeIn(1, "G");
  EXPECT_EQ(Run('P'), FunctionEnd::kRefused);
  EXPECT_EQ(Row(20), "  The file WORKORDE.rs is damaged: its 229 bytes are not a whole number of");
  EXPECT_EQ(Row(22), "  Nothing has been printed.");
  EXPECT_EQ(fake.printed, "");
}

// Printing changes no file: it also runs while a time clock holds the
// folder, and then leaves that clock's files alone.
TEST_F(PrintFileTest, PrintsWhileAClockRuns) {
  // A text from this hook means that changes are refused; kNoChange below shows that printing does
  // not depend on it.
  session.ChangeRefused = [] { return std::string("A time clock runs on this folder."); };
  const auto before = Snapshot();
  TypeIn(1, "G");
  EXPECT_EQ(Run('P'), FunctionEnd::kNoChange);
  EXPECT_NE(fake.printed.find("120       ANNA"), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace zv
