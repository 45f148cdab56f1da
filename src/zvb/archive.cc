/*
 * Hands each removal call to a Store built for that call alone; nothing is kept here between
 * calls.
 */
#include "zvb/archive.h"

#include "files/store.h"

namespace zv {

Status FinishRemoval(FileSystem& files) { return Store(files).FinishRemoval(); }

Status ArchiveAndRemove(FileSystem& files, const std::string& data,
                        const std::vector<int>& positions, bool* unfinished) {
  return Store(files).ArchiveAndRemove(data, positions, unfinished);
}

}  // namespace zv
