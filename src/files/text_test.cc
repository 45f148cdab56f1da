#include "files/text.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(ReadNumber, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    float value;
  } cases[] = {
      {" 12.50+", 12.5f}, {" 1000>", 1000.0f}, {"12A", 12.0f}, {"A12", 0.0f},
      {"", 0.0f},         {"   ", 0.0f},       {"-3.5x", -3.5f}, {"2500.7", 2500.7f},
      {"1.2.3", 1.2f},    {".5", 0.5f},        {"+", 0.0f},     {" 3.25+", 3.25f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
}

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

TEST(FixedFields, PadCutAndPlace) {
  EXPECT_EQ(Pad("AB", 5), "AB   ");
  EXPECT_EQ(Pad("ABCDEFG", 3), "ABC");
  std::string record(10, '.');
  SetField(record, 2, 4, "xy");
  EXPECT_EQ(record, "..xy  ....");
  EXPECT_EQ(Field(record, 2, 4), "xy  ");
  EXPECT_EQ(Field("abc", 5, 2), "");
  EXPECT_EQ(TrimRight("  a b  "), "  a b");
  EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
  EXPECT_EQ(Upper("ab\x81z"), "AB\x81Z");
}

}  // namespace
}  // namespace zv
