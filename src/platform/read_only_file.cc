/*
 * Reads ranges of a file through one descriptor held from Open to Close. Open takes the length,
 * device and inode from that descriptor, not from the name, so they describe the very file that is
 * read. Read checks its range against the length, and StillNamed compares the other two with what
 * the name leads to now.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_util.h"

namespace zv {

namespace {

Status ErrnoStatus(int err, const std::string& name) {
  const StatusCode code = err == ENOENT ? StatusCode::kNotFound
                          : err == EIO  ? StatusCode::kIOError
                                        : StatusCode::kError;
  return Status::Error(code, name + ": " + DosErrorText(err));
}

}  // namespace

ReadOnlyFile::~ReadOnlyFile() { Close(); }

void ReadOnlyFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  length_ = 0;
}

Status ReadOnlyFile::Open(const std::string& folder, const std::string& name) {
  Close();
  const std::string path = folder + "/" + name;
  fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return ErrnoStatus(errno, name);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    // Close may change errno, so the cause is kept first.
    const int err = errno;
    Close();
    return ErrnoStatus(err, name);
  }
  if (!S_ISREG(st.st_mode)) {
    Close();
    return Status::Error(StatusCode::kDamaged, name + ": not a plain file");
  }
  length_ = st.st_size;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return Status::OK();
}

// lstat looks at the name itself: a symbolic link put there has an inode of its own and does not
// count as this file.
bool ReadOnlyFile::StillNamed(const std::string& folder, const std::string& name) const {
  if (fd_ < 0) return false;
  struct stat st {};
  if (::lstat((folder + "/" + name).c_str(), &st) != 0) return false;
  return st.st_dev == device_ && st.st_ino == inode_;
}

Status ReadOnlyFile::Read(int64_t offset, size_t count, std::string* data) const {
  data->clear();
  if (fd_ < 0) return Status::Error("read of a file not open");
  // With a length of 100, offset 90 takes a count of 10 but not 11.
  if (offset < 0 || offset + static_cast<int64_t>(count) > length_) {
    return Status::Error(StatusCode::kDamaged, "read past the end");
  }
  data->resize(count);
  size_t done = 0;
  // pread may give fewer bytes than asked, so the loop goes on from `done`.
  while (done < count) {
    const ssize_t n = ::pread(fd_, data->data() + done, count - done,
                              static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      data->clear();
      return ErrnoStatus(err, "read");
    }
    // Shorter than when it was opened: cut back meanwhile (a restore).
    if (n == 0) {
      data->clear();
      return Status::Error(StatusCode::kDamaged, "the file became shorter while it was read");
    }
    done += static_cast<size_t>(n);
  }
  return Status::OK();
}

}  // namespace zv
