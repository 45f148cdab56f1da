// Changes in one folder as the kernel reports them (inotify): a name written,
// closed after writing, renamed into or out of the folder, made or removed.
// The office view waits on this instead of looking at the files again and
// again, so an idle view costs nothing.
#pragma once

#include <string>

#include "platform/status.h"

namespace zv {

class FolderWatch {
 public:
  FolderWatch() = default;
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  Status Start(const std::string& folder);
  // Waits until something in the folder changes (true) or Wake() is called
  // or `timeout_ms` pass (false; -1 waits without end). The events that
  // came together are taken as one.
  bool Wait(int timeout_ms);
  // From another thread: ends a Wait at once.
  void Wake();

 private:
  int inotify_ = -1;
  int wake_[2] = {-1, -1};
};

}  // namespace zv
