/*
 * Checks the grid through its public calls alone: each test draws on a fresh screen, then reads
 * back text, colours, cursor or generation. Screen columns count from 1, but substr counts from 0.
 */
#include "platform/screen_grid.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(ScreenGrid, WritesInTheCurrentColoursAndWraps) {
  ScreenGrid screen;
  screen.SetColor(14, 1);
  screen.Locate(2, 78);
  // Columns 78 to 80 take three letters; the fourth wraps, leaving the cursor at row 3, column 2.
  screen.Write("abcd");
  EXPECT_EQ(screen.RowText(2).substr(77), "abc");
  EXPECT_EQ(screen.RowText(3).substr(0, 1), "d");
  EXPECT_EQ(screen.At(2, 78).fg, 14);
  EXPECT_EQ(screen.At(2, 78).bg, 1);
  EXPECT_EQ(screen.Row(), 3);
  EXPECT_EQ(screen.Col(), 2);
}

TEST(ScreenGrid, NewLineOnTheLastRowScrolls) {
  ScreenGrid screen;
  screen.Locate(1, 1);
  screen.Write("top");
  screen.Locate(25, 1);
  screen.Write("bottom");
  screen.NewLine();
  EXPECT_EQ(screen.RowTrimmed(24), "bottom");
  EXPECT_EQ(screen.RowTrimmed(25), "");
  EXPECT_EQ(screen.RowTrimmed(1), "");
}

TEST(ScreenGrid, BlankToAndClearUseTheCurrentBackground) {
  ScreenGrid screen;
  screen.Locate(3, 1);
  screen.Write("message");
  screen.SetColor(7, 4);
  screen.Locate(3, 1);
  screen.BlankTo(79);
  EXPECT_EQ(screen.RowTrimmed(3), "");
  EXPECT_EQ(screen.At(3, 79).bg, 4);
  // Column 80 lies past the blanks and keeps the background from construction.
  EXPECT_EQ(screen.At(3, 80).bg, 0);
  screen.SetColor(7, 1);
  screen.Clear();
  EXPECT_EQ(screen.At(25, 80).bg, 1);
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Col(), 1);
}

TEST(ScreenGrid, GenerationMovesOnlyWhenACellChanges) {
  ScreenGrid screen;
  screen.Locate(1, 1);
  screen.Write("x");
  uint64_t before = screen.Generation();
  screen.Locate(1, 1);
  // The same byte in the same colours equals the stored cell, so nothing is counted.
  screen.Write("x");
  EXPECT_EQ(screen.Generation(), before);
  screen.Locate(1, 1);
  screen.Write("y");
  EXPECT_GT(screen.Generation(), before);
}

}  // namespace
}  // namespace zv
