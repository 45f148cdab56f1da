// What the POSIX parts of the platform share: the DOS user's words for
// what went wrong, and a write that goes on until all is written.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// The words a DOS user knew for what went wrong.
inline std::string DosErrorText(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    case ENOENT:
    case ENOTDIR:
      return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return "Access denied";
    default:
      return "Not ready";
  }
}

// All of `data` to `fd`, at `offset` when it is not negative. False with
// errno set when it could not be; a device that takes nothing counts as full.
inline bool WriteFully(int fd, std::string_view data, int64_t offset = -1) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = offset < 0 ? ::write(fd, data.data() + done, data.size() - done)
                           : ::pwrite(fd, data.data() + done, data.size() - done,
                                      offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace zv
