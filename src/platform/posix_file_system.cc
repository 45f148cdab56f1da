// The real data files. Each call opens what it needs and closes it before it
// returns; writes are synced before they are reported done.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"
#include "platform/posix_util.h"

namespace zv {

namespace {

Status FromErrno(int err) { return Status::Error(DosErrorText(err)); }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now and reports a failure of the close itself.
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

std::string DirName(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

void SyncDirectory(const std::string& dir) {
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.ok()) ::fsync(fd.get());
}

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(std::string root) : root_(std::move(root)) {}

  int64_t Size(const std::string& name) override {
    struct stat st;
    if (::stat(Resolve(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
  }

  Status ReadAll(const std::string& name, std::string* data) override {
    data->clear();
    Fd fd(::open(Resolve(name).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) return FromErrno(errno);
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        return FromErrno(errno);
      }
      if (n == 0) break;
      data->append(buffer, static_cast<size_t>(n));
    }
    return Status::OK();
  }

  Status ReadAt(const std::string& name, int64_t offset, size_t length,
                std::string* data) override {
    data->assign(length, '\0');
    Fd fd(::open(Resolve(name).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.ok()) {
      data->clear();
      return FromErrno(errno);
    }
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::pread(fd.get(), data->data() + done, length - done,
                          offset + static_cast<int64_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        data->clear();
        return FromErrno(errno);
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    data->resize(done);
    return Status::OK();
  }

  Status WriteAt(const std::string& name, int64_t offset, std::string_view data) override {
    Fd fd(::open(Resolve(name).c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.ok()) return FromErrno(errno);
    if (!WriteFully(fd.get(), data, offset) || ::fdatasync(fd.get()) != 0) {
      return FromErrno(errno);
    }
    if (!fd.Close()) return FromErrno(errno);
    return Status::OK();
  }

  Status Append(const std::string& name, std::string_view data) override {
    std::string path = Resolve(name);
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (!fd.ok()) return FromErrno(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return FromErrno(errno);
    if (!WriteFully(fd.get(), data) || ::fdatasync(fd.get()) != 0) {
      int err = errno;
      // All or nothing: a half entry would shift every later one.
      if (::ftruncate(fd.get(), st.st_size) == 0) ::fdatasync(fd.get());
      return FromErrno(err);
    }
    if (!fd.Close()) return FromErrno(errno);
    if (st.st_size == 0) SyncDirectory(DirName(path));
    return Status::OK();
  }

  Status Replace(const std::string& name, std::string_view data,
                 const std::string& temp_name) override {
    std::string temp = Resolve(temp_name);
    Status s = WriteNewFile(temp, data);
    if (!s.ok()) return s;
    return RenamePaths(temp, Resolve(name));
  }

  Status Copy(const std::string& from, const std::string& to) override {
    std::string data;
    Status s = ReadAll(from, &data);
    if (!s.ok()) return s;
    std::string target = Resolve(to);
    std::string temp = target + ".zv-copy";
    s = WriteNewFile(temp, data);
    // The source is there, so a missing path is the target's drive: a
    // floppy (or stick) that is not in.
    if (!s.ok()) return s.message() == "File not found" ? Status::Error("Not ready") : s;
    return RenamePaths(temp, target);
  }

  Status Truncate(const std::string& name, int64_t length) override {
    Fd fd(::open(Resolve(name).c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.ok()) return FromErrno(errno);
    if (::ftruncate(fd.get(), length) != 0 || ::fdatasync(fd.get()) != 0) return FromErrno(errno);
    if (!fd.Close()) return FromErrno(errno);
    return Status::OK();
  }

  Status CreateIfMissing(const std::string& name) override {
    std::string path = Resolve(name);
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (!fd.ok()) return FromErrno(errno);
    if (!fd.Close()) return FromErrno(errno);
    SyncDirectory(DirName(path));
    return Status::OK();
  }

  Status Rename(const std::string& from, const std::string& to) override {
    return RenamePaths(Resolve(from), Resolve(to));
  }

  Status Remove(const std::string& name) override {
    std::string path = Resolve(name);
    if (::unlink(path.c_str()) != 0) {
      if (errno == ENOENT) return Status::OK();
      return FromErrno(errno);
    }
    SyncDirectory(DirName(path));
    return Status::OK();
  }

 private:
  // The path of `name`: exact when such a file exists, else the one file
  // whose name differs only in case, else the name as given (to create it).
  std::string Resolve(const std::string& name) const {
    std::string path = name.empty() || name[0] != '/' ? root_ + "/" + name : name;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) return path;
    std::string dir = DirName(path);
    std::string base = path.substr(path.rfind('/') + 1);
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return path;
    std::string found;
    while (dirent* e = ::readdir(d)) {
      if (::strcasecmp(e->d_name, base.c_str()) == 0) {
        found = dir + "/" + e->d_name;
        break;
      }
    }
    ::closedir(d);
    return found.empty() ? path : found;
  }

  static Status WriteNewFile(const std::string& path, std::string_view data) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.ok()) return FromErrno(errno);
    if (!WriteFully(fd.get(), data) || ::fsync(fd.get()) != 0) {
      int err = errno;
      ::unlink(path.c_str());
      return FromErrno(err);
    }
    if (!fd.Close()) {
      int err = errno;
      ::unlink(path.c_str());
      return FromErrno(err);
    }
    return Status::OK();
  }

  static Status RenamePaths(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno);
    SyncDirectory(DirName(to));
    return Status::OK();
  }

  std::string root_;
};

}  // namespace

std::unique_ptr<FileSystem> NewPosixFileSystem(const std::string& directory) {
  return std::make_unique<PosixFileSystem>(directory.empty() ? "." : directory);
}

}  // namespace zv
