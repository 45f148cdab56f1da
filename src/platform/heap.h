// How the C library's heap gives memory back, for a long-running server
// whose threads each build and drop answers of a few hundred kilobytes.
#pragma once

namespace zv {

// Few arenas (not one per thread), and every block above 128 KB mapped on
// its own, so that it goes back to the system when freed instead of staying
// in the resident size.
void KeepHeapSmall();

}  // namespace zv
