// The 80 x 25 text screen as the program sees it: a grid of code page 437
// characters with PC colours, a cursor and the current colours. Program code
// draws only here; the terminal backend sends the cells that changed, and the
// tests read the same grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

struct Cell {
  uint8_t ch = ' ';
  uint8_t fg = 7;  // 0-15; 16 added makes it blink
  uint8_t bg = 0;  // 0-7
  bool operator==(const Cell&) const = default;
};

class ScreenGrid {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  ScreenGrid();

  // Rows and columns count from 1, as on the PC. Out-of-range values are
  // clamped to the screen.
  void Locate(int row, int col);
  int Row() const { return row_; }
  int Col() const { return col_ > kCols ? kCols : col_; }

  // A foreground above 31 or a background above 7 is taken modulo its range.
  void SetColor(int fg);
  void SetColor(int fg, int bg);
  int Fg() const { return fg_; }
  int Bg() const { return bg_; }

  // Writes bytes at the cursor in the current colours and moves the cursor on.
  // Past column 80 the text continues at column 1 of the next row; past row 25
  // the screen scrolls up one row.
  void Write(std::string_view text);
  // Cursor to column 1 of the next row ("end the line"), scrolling at row 25.
  void NewLine();
  // Writes blanks from the cursor up to and including `last_col`; the cursor
  // is left after the last blank written (where it was when nothing is written).
  void BlankTo(int last_col);
  // Blanks the rows `first`..`last` completely in the current colours; cursor
  // stays where it was.
  void BlankRows(int first, int last);
  // Fills the whole screen with blanks in the current colours; cursor to 1,1.
  void Clear();

  const Cell& At(int row, int col) const;
  // The 80 cells of a row (1 to 25, not clamped), for the backend's compare
  // of a changed row without a call per cell.
  const std::array<Cell, kCols>& RowCells(int row) const { return cells_[static_cast<size_t>(row - 1)]; }
  // The 80 characters of a row, as bytes.
  std::string RowText(int row) const;
  // The row's text with trailing blanks removed; handy in tests.
  std::string RowTrimmed(int row) const;

  // Incremented whenever a cell changes; the backend compares it, and the
  // row's own, so that it looks only at the rows that changed.
  uint64_t Generation() const { return generation_; }
  uint64_t RowGeneration(int row) const { return row_generation_[static_cast<size_t>(row - 1)]; }

 private:
  // Puts `count` bytes (from `next()`) at the cursor and on, all within the
  // cursor's row, and stamps the row once if any cell changed: the clock's
  // pass rewrites the same texts every second.
  template <typename NextByte>
  void PutRun(size_t count, NextByte next);
  void ScrollUp();

  std::array<std::array<Cell, kCols>, kRows> cells_;
  int row_ = 1;
  int col_ = 1;  // may be kCols + 1: the next byte wraps first
  int fg_ = 7;
  int bg_ = 0;
  uint64_t generation_ = 0;
  std::array<uint64_t, kRows> row_generation_{};
};

}  // namespace zv
