// Whatever the program writes into the screen grid, the terminal is sent
// printable characters only: no control code (C0, DEL, C1), so no Esc, and
// each one column wide, both for the cells (CellCodePoint) and for the text
// left on the terminal at the end (Cp437ToUtf8). The grid keeps its cursor
// and colours in range, text fitting on a row lands where it was written,
// and no cell changes without a new generation, which the backend relies on
// to skip a redraw. The input is a script of grid calls.
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

#include "fuzz_support.h"
#include "platform/cp437.h"
#include "platform/screen_grid.h"

namespace zv::fuzz {
namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string Hex(char32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

// Empty when the terminal may be sent `c`, else what is wrong with it.
std::string Unfit(char32_t c) {
  if (IsControl(c)) return Hex(c) + " is a control code";
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return Hex(c) + " is no character";
  if (wcwidth(static_cast<wchar_t>(c)) != 1) return Hex(c) + " is not one column wide";
  return "";
}

void CheckCursor(const ScreenGrid& grid) {
  FUZZ_CHECK(grid.Row() >= 1 && grid.Row() <= ScreenGrid::kRows, std::to_string(grid.Row()));
  FUZZ_CHECK(grid.Col() >= 1 && grid.Col() <= ScreenGrid::kCols, std::to_string(grid.Col()));
  FUZZ_CHECK(grid.Fg() >= 0 && grid.Fg() <= 31 && grid.Bg() >= 0 && grid.Bg() <= 7,
             std::to_string(grid.Fg()) + "/" + std::to_string(grid.Bg()));
}

// What the terminal is sent for the whole grid.
void CheckCells(const ScreenGrid& grid) {
  for (int r = 1; r <= ScreenGrid::kRows; ++r) {
    for (int c = 1; c <= ScreenGrid::kCols; ++c) {
      const Cell& cell = grid.At(r, c);
      const std::string unfit = Unfit(CellCodePoint(cell.ch));
      FUZZ_CHECK(unfit.empty() && cell.fg <= 31 && cell.bg <= 7,
                 "cell " + std::to_string(r) + "," + std::to_string(c) + " holding " +
                     std::to_string(cell.ch) + ": " + unfit);
    }
    // The text left on the terminal when the program ends.
    const std::string text = Cp437ToUtf8(grid.RowTrimmed(r));
    std::string_view rest(text);
    while (!rest.empty()) {
      char32_t code;
      const size_t used = DecodeUtf8(rest, &code);
      FUZZ_CHECK(used > 0 && code != kNotUnicode, "row " + std::to_string(r) + " " + Show(text));
      FUZZ_CHECK(Unfit(code).empty(), "row " + std::to_string(r) + ": " + Unfit(code));
      rest.remove_prefix(used);
    }
  }
}

bool SameCells(const ScreenGrid& a, const ScreenGrid& b) {
  for (int r = 1; r <= ScreenGrid::kRows; ++r) {
    for (int c = 1; c <= ScreenGrid::kCols; ++c) {
      if (!(a.At(r, c) == b.At(r, c))) return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace zv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zv;
  using namespace zv::fuzz;
  static const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  FUZZ_CHECK(utf8, "no C.UTF-8 locale for wcwidth");

  FuzzInput in(data, size);
  ScreenGrid grid;
  for (int step = 0; step < 64 && !in.Empty(); ++step) {
    const ScreenGrid before = grid;
    std::string call;
    switch (in.Int(0, 7)) {
      case 0: {
        const int row = in.Int(-3, 28), col = in.Int(-3, 83);
        grid.Locate(row, col);
        call = "Locate";
        break;
      }
      case 1:
        grid.SetColor(in.Int(0, 255));
        call = "SetColor";
        break;
      case 2: {
        const int fg = in.Int(0, 255), bg = in.Int(0, 255);
        grid.SetColor(fg, bg);
        call = "SetColor2";
        break;
      }
      case 3: {
        const std::string text = in.Text(100);
        grid.Write(text);
        call = "Write " + Show(text);
        break;
      }
      case 4: {
        // Text that fits in the row lands where it was written, in the
        // current colours.
        const int row = in.Int(1, ScreenGrid::kRows), col = in.Int(1, ScreenGrid::kCols);
        std::string text = in.Text(80).substr(0, static_cast<size_t>(ScreenGrid::kCols - col + 1));
        grid.Locate(row, col);
        grid.Write(text);
        call = "Locate " + std::to_string(row) + "," + std::to_string(col) + " Write " + Show(text);
        for (size_t i = 0; i < text.size(); ++i) {
          const Cell& cell = grid.At(row, col + static_cast<int>(i));
          FUZZ_CHECK(cell.ch == static_cast<unsigned char>(text[i]) && cell.fg == grid.Fg() &&
                         cell.bg == grid.Bg(),
                     call + ": column " + std::to_string(col + static_cast<int>(i)));
        }
        const int end = std::min(col + static_cast<int>(text.size()), ScreenGrid::kCols);
        FUZZ_CHECK(grid.Row() == row && grid.Col() == end,
                   call + ": cursor at " + std::to_string(grid.Row()) + "," +
                       std::to_string(grid.Col()));
        break;
      }
      case 5:
        grid.NewLine();
        call = "NewLine";
        break;
      case 6:
        grid.BlankTo(in.Int(-3, 83));
        call = "BlankTo";
        break;
      default: {
        const int first = in.Int(-3, 28), last = in.Int(-3, 28);
        if (in.Bool()) {
          grid.BlankRows(first, last);
          call = "BlankRows";
        } else {
          grid.Clear();
          call = "Clear";
        }
        break;
      }
    }
    CheckCursor(grid);
    FUZZ_CHECK(grid.Generation() != before.Generation() || SameCells(before, grid),
               call + " changed cells in the same generation");
  }
  CheckCells(grid);
  return 0;
}
