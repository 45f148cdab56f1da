/*
 * Turns a screen grid into plain text and holds that text against a stored copy. ScreenPicture
 * makes the string, and ExpectGolden compares it byte for byte or, with the variable set to
 * exactly 1, writes it out and compares nothing.
 */
#include "testing/golden_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"

namespace zv::test_support {

std::string ScreenPicture(const ScreenGrid& screen) {
  std::ostringstream out;
  for (int row = 1; row <= ScreenGrid::kRows; ++row) out << Cp437ToUtf8(screen.RowText(row)) << "\n";
  out << "\ncolours (row: columns foreground/background)\n";
  for (int row = 1; row <= ScreenGrid::kRows; ++row) {
    out << row << ":";
    int start = 1;
    // The loop runs one column past the last to close the final run, and the column test stands
    // first so that At is not asked for that extra column. A change at column 5 prints 1-4 and
    // starts the next run at 5.
    for (int col = 2; col <= ScreenGrid::kCols + 1; ++col) {
      const Cell& first = screen.At(row, start);
      if (col <= ScreenGrid::kCols && screen.At(row, col).fg == first.fg &&
          screen.At(row, col).bg == first.bg) {
        continue;
      }
      out << " " << start << "-" << col - 1 << " " << int{first.fg} << "/" << int{first.bg};
      start = col;
    }
    out << "\n";
  }
  return out.str();
}

void ExpectGolden(const std::filesystem::path& testdata, const std::string& name,
                  const std::string& picture) {
  const std::filesystem::path path = testdata / name;
  const char* update = std::getenv("ZENTROVA_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << picture;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing; run with ZENTROVA_UPDATE_GOLDEN=1";
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(picture, golden.str()) << path << " differs; review, then ZENTROVA_UPDATE_GOLDEN=1";
}

}  // namespace zv::test_support
