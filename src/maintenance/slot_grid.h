// The three-column grids of employee slots on the maintenance screens (names,
// clocked hours): entries stand at columns 2, 28 and 54.
#pragma once

#include "platform/screen_grid.h"

namespace zv {

// Puts the cursor where the next entry goes, by the column it has reached:
// column 28 or 54 of the same row, or column 2 of the next row.
inline void PlaceNextGridEntry(ScreenGrid& screen) {
  const int col = screen.Col();
  if (col >= 13 && col <= 38) {
    screen.Locate(screen.Row(), 28);
  } else if (col >= 39 && col <= 64) {
    screen.Locate(screen.Row(), 54);
  } else {
    screen.NewLine();
    screen.Write(" ");
  }
}

}  // namespace zv
