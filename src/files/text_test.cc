/*
 * Checks number reading, number writing, line wrapping and fixed fields, mostly with tables of
 * inputs and expected texts. Many writing cases first pass through ReadNumber and float
 * arithmetic, so that real rounding error reaches NumberDigits. A random sweep adds an independent
 * check: HundredthsDigits builds the expected text from whole numbers, without floating point.
 */
#include "files/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace zv {
namespace {

// Covers where reading stops: at a mark, a letter, a second point, an exponent or a hex prefix. A
// text without a leading number, such as "+" or blanks, reads 0.
TEST(ReadNumber, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {" 12.50+", 12.5f}, {" 1000>", 1000.0f}, {"12A", 12.0f}, {"A12", 0.0f},
      {"", 0.0f},         {"   ", 0.0f},       {"-3.5x", -3.5f}, {"2500.7", 2500.7f},
      {"1.2.3", 1.2f},    {".5", 0.5f},        {"+", 0.0f},     {" 3.25+", 3.25f},
      {"1e5", 1.0f},      {"0x10", 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
    // Narrowed to float because the expected values are floats: 2500.7 as a double differs from
    // 2500.7f.
    EXPECT_FLOAT_EQ(static_cast<float>(ReadDouble(c.text)), c.value) << '"' << c.text << '"';
  }
}

TEST(ReadDouble, HoldsNineDigitWorkOrderNumbers) {
  // A float holds whole numbers exactly only up to 2^24 = 16777216.
  EXPECT_EQ(ReadDouble("123456789 "), 123456789.0);
  EXPECT_EQ(ReadDouble("999999999"), 999999999.0);
  EXPECT_EQ(ReadDouble("16777217"), 16777217.0);
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it rounds to 16777216, so
  // the two readers must differ here.
  EXPECT_NE(static_cast<double>(ReadNumber("16777217")), 16777217.0);
  // Reads, adds one and writes back, the round trip in which a float would lose the last digits.
  EXPECT_EQ(NumberDigits(ReadDouble("123456789") + 1), "123456790");
}

// 0.02f is slightly off 0.02 once widened to double and is snapped back, while a third is about
// 0.0033 away from .33 and keeps its seven digits. 999999.9f lies above 10000, where no snapping
// takes place.
TEST(NumberText, WritesAsTheSystemDoes) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {12.5, " 12.5"}, {0.5, " .5"},     {0, " 0"},          {8, " 8"},
      {-3, "-3"},      {12.25, " 12.25"}, {1000, " 1000"},   {0.02f, " .02"},
      {123.75, " 123.75"}, {1.0f / 3.0f, " .3333333"}, {999999.9f, " 999999.9"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText(c.value), c.text) << c.value;
  EXPECT_EQ(NumberDigits(8.5), "8.5");
}

// The overnight close writes a total back as the number read from it.
TEST(NumberText, RewritesAReadTotal) {
  struct Case {
    const char* total;
    const char* text;
  } cases[] = {
      {" 12.50", " 12.5"}, {" 0.50", " .5"}, {" 0.00", " 0"},      {" 1000>", " 1000"},
      {" 3.25+", " 3.25"}, {" 999.99", " 999.99"}, {" 123.45", " 123.45"}, {" 9.35", " 9.35"},
      {" 2500.7", " 2500.7"}, {" 3.456", " 3.456"}, {"", " 0"},
  };
  // Marks such as ">" and "+" end the reading and are not written back, and an empty total comes
  // back as " 0".
  for (const Case& c : cases) EXPECT_EQ(NumberText(ReadNumber(c.total)), c.text) << c.total;
}

// Float sums and differences of hours texts, as the clock-out ("worked") and
// the day's booked hours (before + new - old) compute them.
TEST(NumberDigits, FloatSumsOfHoursTextsAreClean) {
  struct Case {
    const char* before;
    const char* added;
    const char* taken;
    const char* digits;
  } cases[] = {
      {"", " 73.55", " 64.20", "9.35"},        // was 9.350006
      {" 2.50", " 123.45", " 114.12", "11.83"},  // was 11.82999
      {"", " 1.05", " 0.72", ".33"},           // was .3299999
      {" 0.25", " 0.08", "", ".33"},
      {"", " 0.33", " 0.25", ".08"},           // was .08000001
      {"", " 500.00", " 499.99", ".01"},       // was .01000977
      {"", " 109.35", " 100.00", "9.35"},      // was 9.349998
      {"", " 999.99", " 990.64", "9.35"},      // was 9.349976
      {" 100.10", " 23.35", "", "123.45"},
      {" 999.98", " 0.01", "", "999.99"},
      {" 500.33", " 499.66", "", "999.99"},
      {" 954.41", " 944.47", " 622.34", "1276.54"},  // the largest error of a sweep
      {" 0.01", " 500.34", " 500.35", "0"},
      {"", " 0.25", " 0.58", "-.33"},
      {"", " 499.99", " 500.00", "-.01"},
      {" 12.25", " 100.25", " 100.50", "12"},
  };
  for (const Case& c : cases) {
    // Evaluated from left to right, so the error comes from the larger intermediate sum: 500.00 -
    // 499.99 leaves 0.01000977, about 0.00001 off and well inside the 1/2048 tolerance. An empty
    // text adds 0.
    const float sum = ReadNumber(c.before) + ReadNumber(c.added) - ReadNumber(c.taken);
    EXPECT_EQ(NumberDigits(sum), c.digits)
        << "'" << c.before << "' + '" << c.added << "' - '" << c.taken << "'";
  }
}

// The clean text of a number of hundredths, built from the whole number.
std::string HundredthsDigits(long hundredths) {
  char buffer[32];
  // The sign is taken off first because -33 / 100 is 0 and would lose it, while -33 % 100 would
  // put it after the point.
  std::snprintf(buffer, sizeof buffer, "%ld.%02ld", std::labs(hundredths) / 100,
                std::labs(hundredths) % 100);
  std::string text = buffer;
  // The point stops the erasing, so zeros of the whole part survive: 100000 goes from "1000.00" to
  // "1000." and then "1000".
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  // Matches at the very start only: "0.33" becomes ".33", but "10.5" keeps its zero.
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  if (text.empty()) text = "0";
  return hundredths < 0 ? "-" + text : text;
}

TEST(NumberDigits, EverySumOfTotalsUpToTheCapIsClean) {
  // The fixed seed repeats the same draws on each run of a build, so a failure can be reproduced.
  std::mt19937 random(2027);
  std::uniform_int_distribution<long> total(0, 100000);  // 0.00 to 1000.00
  auto text = [](long hundredths) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " %ld.%02ld", hundredths / 100, hundredths % 100);
    return std::string(buffer);
  };
  int wrong = 0;
  // Gives up after five wrong results, which keeps a broken NumberDigits from flooding the log.
  for (int i = 0; i < 200000 && wrong < 5; ++i) {
    const long before = total(random), added = total(random), taken = total(random);
    const float sum = ReadNumber(text(before)) + ReadNumber(text(added)) - ReadNumber(text(taken));
    // Whole-number arithmetic is exact, so this is the true result, anywhere from -1000.00 to
    // 2000.00.
    const std::string expected = HundredthsDigits(before + added - taken);
    if (NumberDigits(sum) != expected) {
      ++wrong;
      ADD_FAILURE() << text(before) << " +" << text(added) << " -" << text(taken) << " gives "
                    << NumberDigits(sum) << ", not " << expected;
    }
  }
}

// A number read from a text that is not a whole number of hundredths keeps
// its seven significant digits; only what lies within 1/2048 of one (float
// error) is taken for it.
TEST(NumberDigits, KeepsSevenDigitsOfWhatIsNotHundredths) {
  // The cases sit on both sides of the tolerance of 1/2048, about 0.000488: 3.4505 is 0.0005 from
  // 3.45 and stays, 3.4504 is 0.0004 away and becomes "3.45". At 9000 two float steps are about
  // 0.00195, so 9000.372, some 0.002 from 9000.37, just keeps its third decimal.
  struct Case {
    const char* text;
    const char* digits;
  } cases[] = {
      {"2500.7", "2500.7"},     {"3.456", "3.456"},       {"0.1234", ".1234"},
      {"3.4506", "3.4506"},     {"3.4505", "3.4505"},     {"3.4504", "3.45"},
      {"3.4496", "3.45"},       {"1234.567", "1234.567"}, {"12345.678", "12345.68"},
      {"999999.9", "999999.9"}, {"1234567.8", "1234568"}, {"-3.456", "-3.456"},
      {"-2500.7", "-2500.7"},   {"1000.5", "1000.5"},     {"9000.372", "9000.372"},
      {"0.001", ".001"},        {"0.0006", ".0006"},      {"0.0004", "0"},
      {"-0.0001", "0"},         {"0.3333333", ".3333333"}, {"7.123456", "7.123456"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberDigits(ReadNumber(c.text)), c.digits) << c.text;
}

// From 10^7 the whole part is rounded and printed in full, so 12345678.9 gives "12345679". The
// last row holds values that must all come out as "0": one too small to matter, negative zero and
// infinity.
TEST(NumberDigits, WholeNumbersInFull) {
  struct Case {
    double value;
    const char* digits;
  } cases[] = {
      {123456789, "123456789"},  {999999999, "999999999"}, {100000000, "100000000"},
      {12345678, "12345678"},    {16777217, "16777217"},   {-123456789, "-123456789"},
      {1000, "1000"},            {10000000, "10000000"},   {12345678.9, "12345679"},
      {1e-300, "0"},             {-0.0, "0"},              {INFINITY, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberDigits(c.value), c.digits) << c.value;
  // A float cannot hold 123456789: it is 123456792, and so it is written.
  EXPECT_EQ(NumberDigits(123456789.0f), "123456792");
  EXPECT_EQ(NumberText(123456789), " 123456789");
}

// With width 7, "one two three" breaks at the blank in position 7, just outside the line. Double
// blanks inside a line stay, those at a break go, and the path is cut every 6 characters until a
// blank comes within reach.
TEST(WrapText, BreaksAtTheLastBlankThatFits) {
  struct Case {
    const char* text;
    size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 10, {}},
      {"short", 10, {"short"}},
      {"exactly 10", 10, {"exactly 10"}},
      {"one two three", 7, {"one two", "three"}},
      {"one  two   three", 8, {"one  two", "three"}},
      {"/a/very/long/path x", 6, {"/a/ver", "y/long", "/path", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapText(c.text, c.width), c.lines);
  }
}

TEST(FixedFields, PadCutAndPlace) {
  EXPECT_EQ(Pad("AB", 5), "AB   ");
  EXPECT_EQ(Pad("ABCDEFG", 3), "ABC");
  // Filled with dots so that the blanks written as padding can be told from untouched characters.
  std::string record(10, '.');
  SetField(record, 2, 4, "xy");
  EXPECT_EQ(record, "..xy  ....");
  EXPECT_EQ(Field(record, 2, 4), "xy  ");
  EXPECT_EQ(Field("abc", 5, 2), "");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  // The byte 0x81 lies outside a to z and must pass unchanged.
  EXPECT_EQ(Upper("ab\x81z"), "AB\x81Z");
}

}  // namespace
}  // namespace zv
