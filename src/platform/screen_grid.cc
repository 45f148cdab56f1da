/*
 * Keeps the screen's cells, cursor and colours, and stamps each changed row with a rising
 * generation number. Write cuts text into pieces that fit the cursor's row and hands them to
 * PutRun, which BlankTo also uses. Whole-row changes go through BlankRows and ScrollUp, which
 * stamp their rows without comparing cells.
 */
#include "platform/screen_grid.h"

#include <algorithm>

namespace zv {

ScreenGrid::ScreenGrid() { Clear(); }

void ScreenGrid::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
}

// % keeps the sign in C++, hence the second step: -1 gives 31, and 33 gives 1.
void ScreenGrid::SetColor(int fg) { fg_ = ((fg % 32) + 32) % 32; }

void ScreenGrid::SetColor(int fg, int bg) {
  SetColor(fg);
  bg_ = ((bg % 8) + 8) % 8;
}

template <typename NextByte>
void ScreenGrid::PutRun(size_t count, NextByte next) {
  std::array<Cell, kCols>& row = cells_[static_cast<size_t>(row_ - 1)];
  const uint8_t fg = static_cast<uint8_t>(fg_);
  const uint8_t bg = static_cast<uint8_t>(bg_);
  bool changed = false;
  for (size_t i = 0; i < count; ++i) {
    const Cell cell{next(), fg, bg};
    // Not checked here: callers keep `count` within kCols - col_ + 1.
    Cell& target = row[static_cast<size_t>(col_ - 1) + i];
    if (!(target == cell)) {
      target = cell;
      changed = true;
    }
  }
  if (changed) {
    ++generation_;
    row_generation_[static_cast<size_t>(row_ - 1)] = generation_;
  }
  col_ += static_cast<int>(count);
}

void ScreenGrid::Write(std::string_view text) {
  while (!text.empty()) {
    // The wrap waits for the next byte, so text ending exactly at row 25, column 80 does not
    // scroll the screen.
    if (col_ > kCols) NewLine();
    const size_t count = std::min(text.size(), static_cast<size_t>(kCols - col_ + 1));
    const char* p = text.data();
    PutRun(count, [&p] { return static_cast<uint8_t>(*p++); });
    text.remove_prefix(count);
  }
}

void ScreenGrid::NewLine() {
  col_ = 1;
  if (row_ == kRows) {
    ScrollUp();
  } else {
    ++row_;
  }
}

void ScreenGrid::ScrollUp() {
  for (int r = 0; r + 1 < kRows; ++r) cells_[r] = cells_[r + 1];
  Cell blank{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
  cells_[kRows - 1].fill(blank);
  ++generation_;
  row_generation_.fill(generation_);
}

void ScreenGrid::BlankTo(int last_col) {
  last_col = std::min(last_col, kCols);
  // Without this a cursor past last_col would give a negative count, which turns huge as size_t.
  if (col_ > last_col) return;
  PutRun(static_cast<size_t>(last_col - col_ + 1), [] { return static_cast<uint8_t>(' '); });
}

void ScreenGrid::BlankRows(int first, int last) {
  Cell blank{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
  ++generation_;
  for (int r = std::max(first, 1); r <= std::min(last, kRows); ++r) {
    cells_[r - 1].fill(blank);
    row_generation_[static_cast<size_t>(r - 1)] = generation_;
  }
}

void ScreenGrid::Clear() {
  BlankRows(1, kRows);
  row_ = 1;
  col_ = 1;
}

const Cell& ScreenGrid::At(int row, int col) const {
  return cells_[std::clamp(row, 1, kRows) - 1][std::clamp(col, 1, kCols) - 1];
}

std::string ScreenGrid::RowText(int row) const {
  std::string text(kCols, ' ');
  for (int c = 1; c <= kCols; ++c) text[c - 1] = static_cast<char>(At(row, c).ch);
  return text;
}

std::string ScreenGrid::RowTrimmed(int row) const {
  std::string text = RowText(row);
  // In a blank row find_last_not_of returns npos; npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace zv
