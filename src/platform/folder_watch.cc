/*
 * Waits with one poll on two descriptors, the inotify queue and a pipe, so that another thread can
 * end the wait by writing a byte. Start opens both and comes before Wait.
 */
#include "platform/folder_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_util.h"

namespace zv {

FolderWatch::~FolderWatch() {
  for (int fd : {inotify_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

Status FolderWatch::Start(const std::string& folder) {
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0) return Status::Error("inotify: " + DosErrorText(errno));
  if (::inotify_add_watch(inotify_, folder.c_str(),
                          IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                              IN_DELETE | IN_ONLYDIR) < 0) {
    return Status::Error(folder + ": " + DosErrorText(errno));
  }
  if (::pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) return Status::Error("pipe: " + DosErrorText(errno));
  return Status::OK();
}

bool FolderWatch::Wait(int timeout_ms) {
  pollfd fds[2] = {{inotify_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  int n = ::poll(fds, 2, timeout_ms);
  while (n < 0 && errno == EINTR) n = ::poll(fds, 2, timeout_ms);
  if (n <= 0) return false;
  // The pipe is looked at first: a wake wins over changes that came with it, which stay queued for
  // the next Wait.
  if (fds[1].revents != 0) {
    char drain[64];
    // Empties the non-blocking pipe, so several wakes end one Wait, not several.
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
    return false;
  }
  alignas(inotify_event) char events[4096];
  bool changed = false;
  while (::read(inotify_, events, sizeof events) > 0) changed = true;
  return changed;
}

void FolderWatch::Wake() {
  if (wake_[1] >= 0) {
    const char byte = 1;
    // A full pipe refuses the byte, but is readable already, so Wait still ends.
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &byte, 1);
  }
}

}  // namespace zv
