#include "platform/screen_grid.h"

#include <algorithm>

namespace zv {

ScreenGrid::ScreenGrid() { Clear(); }

void ScreenGrid::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
}

void ScreenGrid::SetColor(int fg) { fg_ = ((fg % 32) + 32) % 32; }

void ScreenGrid::SetColor(int fg, int bg) {
  SetColor(fg);
  bg_ = ((bg % 8) + 8) % 8;
}

void ScreenGrid::Put(uint8_t ch) {
  if (col_ > kCols) NewLine();
  Cell cell{ch, static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
  Cell& target = cells_[row_ - 1][col_ - 1];
  if (!(target == cell)) {
    target = cell;
    ++generation_;
    row_generation_[static_cast<size_t>(row_ - 1)] = generation_;
  }
  ++col_;
}

void ScreenGrid::Write(std::string_view text) {
  for (char c : text) Put(static_cast<uint8_t>(c));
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
  while (col_ <= last_col) Put(' ');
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
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace zv
