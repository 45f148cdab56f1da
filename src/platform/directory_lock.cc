// A POSIX record lock belongs to the process and goes away when the process
// closes *any* descriptor of the file. So the file is opened once, kept
// open (close-on-exec, so that no program we start holds it), and never
// opened again in this process: a second look at a lock we hold uses the
// descriptor we keep.
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/posix_util.h"

namespace zv {

namespace {

constexpr const char* kLockName = "zentrova.lock";

struct HeldLock {
  dev_t device;
  ino_t inode;
  int fd;
  pid_t owner;  // a forked child inherits the list, not the lock
};

std::mutex g_mutex;
std::vector<HeldLock> g_held;  // guarded by g_mutex; never shrinks

std::string LockPath(const std::string& directory) {
  return (directory.empty() ? std::string(".") : directory) + "/" + kLockName;
}

// The lock we hold on the file at `path`, -1 when we hold none.
int HeldFd(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return -1;
  for (const HeldLock& held : g_held) {
    if (held.device == st.st_dev && held.inode == st.st_ino && held.owner == ::getpid()) {
      return held.fd;
    }
  }
  return -1;
}

// Who holds a lock that keeps us from writing `fd`'s file; 0 when nobody
// does, -1 when that cannot be asked.
int Holder(int fd) {
  struct flock query {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  if (::fcntl(fd, F_GETLK, &query) != 0) return -1;
  if (query.l_type == F_UNLCK) return 0;
  if (query.l_pid > 0) return query.l_pid;
  // A holder in another pid namespace shows as 0: the file tells.
  char text[32] = {};
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  int pid = n > 0 ? std::atoi(text) : 0;
  return pid > 0 ? pid : 0;
}

}  // namespace

Status HoldDirectoryLock(const std::string& directory, int* holder) {
  *holder = 0;
  std::lock_guard<std::mutex> guard(g_mutex);
  std::string path = LockPath(directory);
  if (HeldFd(path) >= 0) return Status::OK();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0640);
  if (fd < 0) return Status::Error(DosErrorText(errno));
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;  // the whole file, however long
  if (::fcntl(fd, F_SETLK, &lock) != 0) {
    int err = errno;
    int pid = err == EACCES || err == EAGAIN ? Holder(fd) : -1;
    // We hold no lock on this file, so closing it costs nothing.
    ::close(fd);
    if (err == EACCES || err == EAGAIN) {
      *holder = pid > 0 ? pid : 0;
      return Status::Error(StatusCode::kLocked, std::string(kDirectoryLocked));
    }
    return Status::Error(DosErrorText(err));
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return Status::Error(DosErrorText(err));
  }
  g_held.push_back({st.st_dev, st.st_ino, fd, ::getpid()});
  // For whoever looks into the folder: which process it is.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) WriteFully(fd, pid, 0);
  return Status::OK();
}

int DirectoryLockHolder(const std::string& directory) {
  std::lock_guard<std::mutex> guard(g_mutex);
  std::string path = LockPath(directory);
  if (HeldFd(path) >= 0) return ::getpid();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;  // no lock file: nobody ever held it
  int pid = Holder(fd);
  ::close(fd);
  return pid > 0 ? pid : 0;
}

}  // namespace zv
