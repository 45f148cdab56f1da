// The lock is an open file description lock: it belongs to the opened file,
// not to the process, so a program that inherits the descriptor holds it
// too, and a descriptor of the same file opened anew (by anyone) conflicts
// with it. The file is still opened once per process and kept open
// (close-on-exec, so that only a program it is lent to gets it).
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

constexpr const char* kLockName = kDirectoryLockFile;

struct HeldLock {
  dev_t device;
  ino_t inode;
  int fd;
  pid_t owner;  // a forked child inherits the list, and is not the holder
};

std::mutex g_mutex;
std::vector<HeldLock> g_held;  // guarded by g_mutex; never shrinks

std::string LockPath(const std::string& directory) {
  return (directory.empty() ? std::string(".") : directory) + "/" + kLockName;
}

// The lock we hold on the file at `path`, -1 when we hold none.
int HeldFd(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return -1;
  for (const HeldLock& held : g_held) {
    if (held.device == st.st_dev && held.inode == st.st_ino && held.owner == ::getpid()) {
      return held.fd;
    }
  }
  return -1;
}

// What the file says about its holder: "PID PROGRAM" on its first line.
LockHolder ReadHolder(int fd) {
  char text[64] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  LockHolder holder;
  if (n <= 0) return holder;
  const std::string line(text, static_cast<size_t>(n));
  size_t at = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at < 9) ++at;
  if (at == 0) return holder;
  holder.pid = std::atoi(line.substr(0, at).c_str());
  // Anyone may write the file: only a short name of plain characters is
  // taken for what it says.
  if (at < line.size() && line[at] == ' ') {
    for (size_t i = at + 1; i < line.size() && line[i] != '\n' && holder.program.size() < 16; ++i) {
      const char c = line[i];
      if (c < 0x21 || c > 0x7e) break;
      holder.program += c;
    }
  }
  return holder;
}

// Whether a lock that conflicts with writing `fd`'s file is held: 1 yes, 0
// no, -1 when that cannot be asked.
int Held(int fd) {
  struct flock query {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &query) != 0) return -1;
  return query.l_type == F_UNLCK ? 0 : 1;
}

// The holder of the lock that `fd`'s file is held by. A holder that has
// only just taken it may not have written its name yet: it is given a
// moment.
LockHolder HolderOf(int fd) {
  LockHolder holder = ReadHolder(fd);
  for (int tries = 0; holder.pid <= 0 && tries < 20; ++tries) {
    ::usleep(10000);
    holder = ReadHolder(fd);
  }
  if (holder.pid <= 0) holder = LockHolder{};
  return holder;
}

// Why the lock file cannot be used, in plain words.
std::string LockFileProblem(int err) {
  switch (err) {
    case EISDIR:
      return std::string(kLockName) + " is a folder, not a file";
    case ELOOP:
      return std::string(kLockName) + " is a symbolic link, not a file";
    default:
      return std::string(kLockName) + ": " + DosErrorText(err);
  }
}

bool SetWriteLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;  // the whole file, however long
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

Status HoldDirectoryLock(const std::string& directory, std::string_view program,
                         LockHolder* holder) {
  *holder = LockHolder{};
  std::lock_guard<std::mutex> guard(g_mutex);
  const std::string path = LockPath(directory);
  if (HeldFd(path) >= 0) return Status::OK();
  // No symbolic link is followed, and nothing but a plain file is taken
  // (a FIFO or a device opened for writing is no lock).
  const int fd =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0640);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) return Status::Error(StatusCode::kNotFound, DosErrorText(err));
    return Status::Error(LockFileProblem(err));
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return Status::Error(LockFileProblem(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Status::Error(std::string(kLockName) + " is not a plain file");
  }
  if (!SetWriteLock(fd)) {
    const int err = errno;
    if (err == EACCES || err == EAGAIN) {
      *holder = HolderOf(fd);
      // We hold no lock through this descriptor: closing it costs nothing.
      ::close(fd);
      return Status::Error(StatusCode::kLocked, std::string(kDirectoryLocked));
    }
    ::close(fd);
    return Status::Error(LockFileProblem(err));
  }
  // For whoever finds it held. Written over the old text and then cut, so
  // that a reader meanwhile still finds one whole first line.
  const std::string text = std::to_string(::getpid()) + " " + std::string(program) + "\n";
  if (!WriteFully(fd, text, 0) || ::ftruncate(fd, static_cast<off_t>(text.size())) != 0) {
    const int err = errno;
    ::close(fd);  // the lock goes with it
    return Status::Error(LockFileProblem(err));
  }
  g_held.push_back({st.st_dev, st.st_ino, fd, ::getpid()});
  return Status::OK();
}

LockHolder DirectoryLockHolder(const std::string& directory) {
  std::lock_guard<std::mutex> guard(g_mutex);
  const std::string path = LockPath(directory);
  if (const int held = HeldFd(path); held >= 0) {
    LockHolder holder = ReadHolder(held);
    if (holder.pid <= 0) holder.pid = ::getpid();
    return holder;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};  // no lock file: nobody ever held it
  struct stat st;
  LockHolder holder;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && Held(fd) == 1) holder = HolderOf(fd);
  ::close(fd);
  return holder;
}

int LendableLockDescriptor(const std::string& directory) {
  std::lock_guard<std::mutex> guard(g_mutex);
  return HeldFd(LockPath(directory));
}

Status HoldLentDirectoryLock(const std::string& directory) {
  const char* named = std::getenv(kLentLockVariable);
  const std::string value = named != nullptr ? named : "";
  ::unsetenv(kLentLockVariable);
  if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos) {
    return Status::Error(StatusCode::kNotFound, "No lock was lent");
  }
  const int fd = std::atoi(value.c_str());
  std::lock_guard<std::mutex> guard(g_mutex);
  const std::string path = LockPath(directory);
  struct stat mine, there;
  if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode) ||
      ::lstat(path.c_str(), &there) != 0 || !S_ISREG(there.st_mode) ||
      mine.st_dev != there.st_dev || mine.st_ino != there.st_ino) {
    return Status::Error("The lent lock is not this folder's");
  }
  // Through the holder's own description this succeeds; through any other
  // it conflicts with the holder. (With nobody holding it, it is ours now.)
  if (!SetWriteLock(fd)) return Status::Error(StatusCode::kLocked, std::string(kDirectoryLocked));
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  g_held.push_back({mine.st_dev, mine.st_ino, fd, ::getpid()});
  return Status::OK();
}

}  // namespace zv
