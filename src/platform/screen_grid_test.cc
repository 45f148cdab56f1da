/*
 * Checks the grid through its public methods: wrapping, scrolling, blanking and the generation
 * counters. Each test starts from a new ScreenGrid, which is blank in colours 7 on 0 with the
 * cursor at 1,1, and the expected values rest on that state.
 */
#include "platform/screen_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zv {
namespace {

TEST(ScreenGrid, WritesInTheCurrentColoursAndWraps) {
  ScreenGrid screen;
  screen.SetColor(14, 1);
  // Columns 78 to 80 take "abc"; "d" wraps to row 3, column 1, which leaves the cursor at column
  // 2.
  screen.Locate(2, 78);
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
  // "top" has scrolled off, and the blank row 2 has moved up in its place.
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
  // BlankTo stopped at 79, so column 80 keeps the background from the constructor.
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
  // Back to the same cell, as the first write moved the cursor on; elsewhere "x" would be a
  // change.
  screen.Locate(1, 1);
  screen.Write("x");
  EXPECT_EQ(screen.Generation(), before);
  screen.Locate(1, 1);
  screen.Write("y");
  EXPECT_GT(screen.Generation(), before);
}


// The terminal backend looks only at the rows whose generation moved: every
// way of changing a cell moves its row's, and no other row's.
TEST(ScreenGrid, RowGenerationMovesForTheRowsThatChangedAlone) {
  struct Case {
    const char* what;
    std::function<void(ScreenGrid&)> change;
    // In rising order, because `moved` is gathered from row 1 to 25 and the vectors are compared
    // element by element.
    std::vector<int> rows;
  };
  std::vector<int> every_row;
  for (int r = 1; r <= ScreenGrid::kRows; ++r) every_row.push_back(r);
  const Case cases[] = {
      {"a write", [](ScreenGrid& g) { g.Locate(3, 10); g.Write("x"); }, {3}},
      {"the same text again", [](ScreenGrid& g) { g.Locate(5, 1); g.Write("     "); }, {}},
      {"a write that wraps", [](ScreenGrid& g) { g.Locate(7, 80); g.Write("ab"); }, {7, 8}},
      {"blank rows", [](ScreenGrid& g) { g.BlankRows(10, 12); }, {10, 11, 12}},
      {"a scroll: every row moves up", [](ScreenGrid& g) { g.Locate(25, 1); g.NewLine(); }, every_row},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenGrid grid;
    std::vector<uint64_t> before;
    // The constructor's Clear has already stamped the rows, so the counters are compared with
    // these values and not with zero.
    for (int r = 1; r <= ScreenGrid::kRows; ++r) before.push_back(grid.RowGeneration(r));
    c.change(grid);
    std::vector<int> moved;
    for (int r = 1; r <= ScreenGrid::kRows; ++r) {
      if (grid.RowGeneration(r) != before[static_cast<size_t>(r - 1)]) moved.push_back(r);
    }
    EXPECT_EQ(moved, c.rows);
  }
}

}  // namespace
}  // namespace zv
