/*
 * Caps malloc's arenas and fixes its thresholds, which glibc otherwise raises.
 */
#include "platform/heap.h"

#include <malloc.h>

namespace zv {

void KeepHeapSmall() {
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024);
}

}  // namespace zv
