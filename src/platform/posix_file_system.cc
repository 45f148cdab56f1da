// The real data files. Each call opens what it needs and closes it before it
// returns; writes are synced before they are reported done.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix_util.h"

namespace zv {

namespace {

StatusCode CodeOf(int err) {
  switch (err) {
    case ENOENT: return StatusCode::kNotFound;
    case EEXIST: return StatusCode::kExists;
    case ENOSPC:
    case EDQUOT: return StatusCode::kNoSpace;
    case EIO: return StatusCode::kIOError;
    default: return StatusCode::kError;
  }
}

Status FromErrno(int err) { return Status::Error(CodeOf(err), DosErrorText(err)); }

// A step that was done (the bytes or the name stand, as a read sees them)
// but whose sync or close failed afterwards: a power cut may take it back.
Status NotDurable(int err) { return Status::Error(StatusCode::kNotDurable, DosErrorText(err)); }
Status NotDurable(const Status& why) {
  return why.ok() ? why : Status::Error(StatusCode::kNotDurable, why.message());
}

const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no plain file";
}

// `name` as the caller gave it, so that the message names what the user
// knows.
Status NotAFile(const std::string& name, mode_t mode) {
  return Status::Error(StatusCode::kNotAFile,
                       name + " is " + KindOf(mode) + ", not a file: it is neither followed nor replaced");
}

// A length is believed only when the disc holds most of it: more than
// 16 MiB of it missing, and more than three quarters, is a sparse or
// damaged file, which a copy would make real (a 2 GB hole became 2 GB of
// zeros on the backup). Compressing file systems stay well inside it.
constexpr int64_t kUnbackedSlack = int64_t{16} << 20;

bool IsUnbacked(const struct stat& st) {
  const int64_t held = static_cast<int64_t>(st.st_blocks) * 512;
  return st.st_size - held > kUnbackedSlack && st.st_size > 4 * held;
}

Status Unbacked(const std::string& name, const struct stat& st) {
  return Status::Error(StatusCode::kDamaged,
                       name + " is a sparse or damaged file, not read whole or copied: " +
                           std::to_string(st.st_size) + " bytes long, " +
                           std::to_string(static_cast<int64_t>(st.st_blocks) * 512) +
                           " of them on the disc");
}

// The settings file and its copies hold the password (lightly coded): they
// are the user's alone. Everything else may be read by the clock's group.
mode_t NewFileMode(const std::string& path) {
  const std::string base = path.substr(path.rfind('/') + 1);
  return ::strncasecmp(base.c_str(), "zvstuff", 7) == 0 ? 0600 : 0640;
}
constexpr mode_t kNewFolderMode = 0750;

// Opens the existing file at `path` as itself: a symbolic link is not
// followed, a FIFO does not hold the open, and anything but a regular file
// is refused, also one put in its place between the look and the open
// (devices are looked at before they are opened, since an open alone can
// do something to them). `looked`: what an lstat of `path` just found, so
// that the look is not made twice. `*opened` gets the open file's stat.
// -1, with `*status` set, when refused or failed.
int OpenFile(const std::string& name, const std::string& path, int flags, Status* status,
             const struct stat* looked = nullptr, struct stat* opened = nullptr) {
  struct stat st;
  if (looked != nullptr) {
    if (!S_ISREG(looked->st_mode)) {
      *status = NotAFile(name, looked->st_mode);
      return -1;
    }
  } else if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    *status = NotAFile(name, st.st_mode);
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    const int err = errno;
    *status = ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? NotAFile(name, st.st_mode)
                                                                       : FromErrno(err);
    return -1;
  }
  if (opened == nullptr) opened = &st;
  if (::fstat(fd, opened) != 0) {
    const int err = errno;
    ::close(fd);
    *status = FromErrno(err);
    return -1;
  }
  if (!S_ISREG(opened->st_mode)) {
    ::close(fd);
    *status = NotAFile(name, opened->st_mode);
    return -1;
  }
  // O_NONBLOCK means nothing to a regular file; it goes all the same. Of
  // the flags asked for, only O_APPEND is one that F_SETFL sets.
  ::fcntl(fd, F_SETFL, flags & O_APPEND);
  return fd;
}

// A new file at `path`, where nothing stands (O_EXCL: not even a symbolic
// link is followed), with the mode of a new file.
int CreateFile(const std::string& path, int flags) {
  return ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, NewFileMode(path));
}

// A name that a rename may replace: none, or a regular file.
Status CheckTarget(const std::string& name, const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Status::OK() : FromErrno(errno);
  return S_ISREG(st.st_mode) ? Status::OK() : NotAFile(name, st.st_mode);
}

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

// Makes the folder's entries (a new, renamed or removed name) durable. A
// file system that cannot sync folders (EINVAL) has nothing more to do.
Status SyncDirectory(const std::string& dir) {
  Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.ok()) return FromErrno(errno);
  if (::fsync(fd.get()) != 0 && errno != EINVAL) return FromErrno(errno);
  if (!fd.Close()) return FromErrno(errno);
  return Status::OK();
}

// Copies (and insertions, which copy the old file into the new one) go
// through one buffer of this size, whatever the size of the file.
constexpr size_t kCopyChunk = size_t{1} << 20;

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(std::string root) : root_(std::move(root)) {}

  Status Length(const std::string& name, int64_t* size) override {
    *size = -1;
    Place place = Look(name);
    if (!place.looked && ::lstat(place.path.c_str(), &place.st) != 0) return FromErrno(errno);
    if (!S_ISREG(place.st.st_mode)) return NotAFile(name, place.st.st_mode);
    *size = place.st.st_size;
    return Status::OK();
  }

  Status VetFile(const std::string& name) override {
    Place place = Look(name);
    const std::string& path = place.path;
    struct stat& st = place.st;
    if (!place.looked && ::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return Status::OK();
      const Status s = FromErrno(errno);
      return Status::Error(s.code(), name + ": " + s.message());
    }
    if (!S_ISREG(st.st_mode)) return NotAFile(name, st.st_mode);
    if (IsUnbacked(st)) return Unbacked(name, st);
    const mode_t mode = st.st_mode & 07777;
    const mode_t tight = mode & NewFileMode(path);
    if (tight == mode || st.st_uid != ::geteuid()) return Status::OK();
    Status s;
    Fd fd(OpenFile(name, path, O_RDONLY, &s, &st));
    if (!fd.ok()) return s;
    if (::fchmod(fd.get(), tight) != 0) return FromErrno(errno);
    return Status::OK();
  }

  Status ReadAll(const std::string& name, std::string* data) override {
    data->clear();
    Status opened;
    struct stat st;
    Fd fd(Open(name, O_RDONLY, &opened, &st));
    if (!fd.ok()) return opened;
    if (IsUnbacked(st)) return Unbacked(name, st);
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        data->clear();
        return FromErrno(err);
      }
      if (n == 0) break;
      data->append(buffer, static_cast<size_t>(n));
    }
    return Status::OK();
  }

  Status ReadAt(const std::string& name, int64_t offset, size_t length,
                std::string* data) override {
    Status opened;
    Fd fd(Open(name, O_RDONLY, &opened));
    if (!fd.ok()) {
      data->clear();
      return opened;
    }
    return ReadFd(fd.get(), offset, length, data);
  }

  Status WriteAt(const std::string& name, int64_t offset, std::string_view data) override {
    return WriteBytesAt(name, offset, data, true);
  }

  Status WriteAtUnsynced(const std::string& name, int64_t offset, std::string_view data) override {
    return WriteBytesAt(name, offset, data, false);
  }

  Status Truncate(const std::string& name, int64_t length) override {
    Status opened;
    struct stat st;
    Fd fd(Open(name, O_WRONLY, &opened, &st));
    if (!fd.ok()) return opened;
    if (length < 0) length = 0;
    if (length >= st.st_size) return Status::OK();
    if (::ftruncate(fd.get(), length) != 0) return FromErrno(errno);
    // Cut off already: a failed sync or close does not bring the bytes back.
    if (::fdatasync(fd.get()) != 0) return NotDurable(errno);
    if (!fd.Close()) return NotDurable(errno);
    return Status::OK();
  }

  Status Append(const std::string& name, std::string_view data) override {
    return AppendBytes(name, data, true);
  }

  Status AppendUnsynced(const std::string& name, std::string_view data) override {
    return AppendBytes(name, data, false);
  }

  Status Replace(const std::string& name, std::string_view data,
                 const std::string& temp_name) override {
    const std::string target = Resolve(name);
    Status s = CheckTarget(name, target);
    if (!s.ok()) return s;
    std::string temp = Resolve(temp_name);
    s = WriteNewFile(temp_name, temp, data);
    if (!s.ok()) return s;
    s = CheckTarget(name, target);
    if (s.ok()) s = RenamePaths(temp, target);
    if (!s.ok() && !s.Is(StatusCode::kNotDurable)) ::unlink(temp.c_str());
    return s;
  }

  Status PrepareInsertion(const std::string& name, int64_t offset, std::string_view data,
                          const std::string& temp_name) override {
    Status opened;
    struct stat st;
    Fd in(Open(name, O_RDONLY, &opened, &st));
    if (!in.ok()) return opened;
    if (offset < 0 || offset > st.st_size) return Status::Error("Nothing to insert at in " + name);
    if (IsUnbacked(st)) return Unbacked(name, st);
    const std::string temp = Resolve(temp_name);
    Status fresh = FreeTempName(temp_name, temp);
    if (!fresh.ok()) return fresh;
    Fd out(CreateFile(temp, O_WRONLY));
    if (!out.ok()) return FromErrno(errno);
    auto fail = [&](int err) {
      ::unlink(temp.c_str());
      return FromErrno(err);
    };
    if (!CopyBytes(in.get(), out.get(), offset) || !WriteFully(out.get(), data) ||
        !CopyBytes(in.get(), out.get(), st.st_size - offset)) {
      return fail(errno);
    }
    // Only begun: the sync in FinishReplacement is what makes it safe.
    ::sync_file_range(out.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
    if (!out.Close()) return fail(errno);
    return Status::OK();
  }

  Status FinishReplacement(const std::string& temp_name, const std::string& name,
                           Durability folder) override {
    const Place place = Look(temp_name);
    const std::string& temp = place.path;
    Status opened;
    Fd fd(OpenFile(temp_name, temp, O_RDONLY, &opened, place.looked ? &place.st : nullptr));
    if (!fd.ok()) return opened;
    if (::fdatasync(fd.get()) != 0 || !fd.Close()) {
      int err = errno;
      ::unlink(temp.c_str());
      return FromErrno(err);
    }
    const std::string target = Resolve(name);
    Status s = CheckTarget(name, target);
    if (!s.ok()) {
      ::unlink(temp.c_str());
      return s;
    }
    s = folder == Durability::kSynced ? RenamePaths(temp, target)
               : ::rename(temp.c_str(), target.c_str()) == 0 ? Status::OK()
                                                              : FromErrno(errno);
    if (!s.ok() && !s.Is(StatusCode::kNotDurable)) ::unlink(temp.c_str());
    return s;
  }

  Status Sync(const std::string& name) override {
    Status opened;
    Fd fd(Open(name, O_RDONLY, &opened));
    if (!fd.ok()) return opened;
    if (::fdatasync(fd.get()) != 0) return FromErrno(errno);
    if (!fd.Close()) return FromErrno(errno);
    return Status::OK();
  }

  Status SyncFolder() override { return SyncDirectory(root_); }

  Status CreateNew(const std::string& name, std::string_view data,
                   const std::string& temp_name) override {
    std::string target = Resolve(name);
    std::string temp = Resolve(temp_name);
    Status s = WriteNewFile(temp_name, temp, data);
    if (!s.ok()) return s;
    // The name is taken atomically or not at all: a file made in between
    // by another process stays as it is.
    int err = 0;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      err = errno;
      if (err == EINVAL || err == ENOSYS) {  // no such rename here: a hard link does it
        err = ::link(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
      }
      ::unlink(temp.c_str());
    }
    if (err == EEXIST) return Status::Error(StatusCode::kExists, std::string(kFileExists));
    if (err != 0) return FromErrno(err);
    // The name is taken: taking it back would be a second change whose own
    // fate on the disc is no better known.
    return NotDurable(SyncDirectory(DirName(target)));
  }

  Status Copy(const std::string& from, const std::string& to) override {
    std::string target = Resolve(to);
    std::string temp = target + ".zv-copy";
    Status s = FreeTempName(to + ".zv-copy", temp);  // a copy that was killed left it
    if (!s.ok()) return s;
    struct stat st;
    Fd in(Open(from, O_RDONLY, &s, &st));
    if (!in.ok()) return s;
    if (IsUnbacked(st)) return Unbacked(from, st);
    s = CheckTarget(to, target);
    if (!s.ok()) return s;
    Fd out(CreateFile(temp, O_WRONLY));
    if (!out.ok()) {
      // The source is there, so a missing path is the target's drive: a
      // floppy (or stick) that is not in.
      return errno == ENOENT ? Status::Error("Not ready") : FromErrno(errno);
    }
    auto fail = [&](int err) {
      ::unlink(temp.c_str());
      return FromErrno(err);
    };
    if (!CopyBytes(in.get(), out.get(), kToTheEnd) || ::fdatasync(out.get()) != 0) {
      return fail(errno);
    }
    if (!out.Close()) return fail(errno);
    s = CheckTarget(to, target);
    if (s.ok()) s = RenamePaths(temp, target);
    if (!s.ok() && !s.Is(StatusCode::kNotDurable)) ::unlink(temp.c_str());
    return s;
  }

  Status CreateIfMissing(const std::string& name) override {
    std::string path = Resolve(name);
    int raw = CreateFile(path, O_WRONLY);
    if (raw < 0 && errno == EEXIST) {
      // There already; it must still be a file we may write.
      Status s;
      Fd existing(OpenFile(name, path, O_WRONLY, &s));
      return s;
    }
    Fd fd(raw);
    if (!fd.ok()) return FromErrno(errno);
    // Made (and empty): a failed close or folder sync leaves it made.
    if (!fd.Close()) return NotDurable(errno);
    return NotDurable(SyncDirectory(DirName(path)));
  }

  Status Rename(const std::string& from, const std::string& to) override {
    const std::string source = Resolve(from);
    struct stat st;
    if (::lstat(source.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return NotAFile(from, st.st_mode);
    const std::string target = Resolve(to);
    Status s = CheckTarget(to, target);
    if (!s.ok()) return s;
    return RenamePaths(source, target);
  }

  Status Remove(const std::string& name) override {
    std::string path = Resolve(name);
    if (::unlink(path.c_str()) != 0) {
      if (errno == ENOENT) return Status::OK();
      return FromErrno(errno);
    }
    return NotDurable(SyncDirectory(DirName(path)));
  }

  Status MakeFolder(const std::string& name) override {
    std::string path = name.empty() || name[0] != '/' ? root_ + "/" + name : name;
    if (::mkdir(path.c_str(), kNewFolderMode) != 0) {
      if (errno == EEXIST) return Status::Error(StatusCode::kExists, std::string(kFileExists));
      return FromErrno(errno);
    }
    return NotDurable(SyncDirectory(DirName(path)));
  }

  Status ListFolder(const std::string& name, std::vector<std::string>* names) override {
    names->clear();
    DIR* d = ::opendir(FolderPath(name).c_str());
    if (d == nullptr) return FromErrno(errno);
    errno = 0;
    while (dirent* e = ::readdir(d)) {
      const std::string entry = e->d_name;
      if (entry != "." && entry != "..") names->push_back(entry);
      errno = 0;
    }
    const int err = errno;
    ::closedir(d);
    if (err != 0) {
      names->clear();
      return FromErrno(err);
    }
    std::sort(names->begin(), names->end());
    return Status::OK();
  }

  Status RemoveFolder(const std::string& name) override {
    const std::string path = FolderPath(name);
    const std::string parent = DirName(path);
    std::string gone = path;
    if (!path.ends_with(kRemovedFolderSuffix)) {
      struct stat st;
      if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Status::OK() : FromErrno(errno);
      if (!S_ISDIR(st.st_mode)) return NotAFile(name, st.st_mode);
      gone = path + std::string(kRemovedFolderSuffix);
      // One a kill left under that name goes first: a folder is renamed
      // only over an empty one.
      Status s = RemoveFolder(gone);
      if (!s.done()) return s;
      if (::rename(path.c_str(), gone.c_str()) != 0) return FromErrno(errno);
      s = SyncDirectory(parent);
      if (!s.ok()) return NotDurable(s);
    }
    DIR* d = ::opendir(gone.c_str());
    if (d == nullptr) return errno == ENOENT ? Status::OK() : FromErrno(errno);
    std::vector<std::string> entries;
    while (dirent* e = ::readdir(d)) {
      const std::string entry = e->d_name;
      if (entry != "." && entry != "..") entries.push_back(entry);
    }
    ::closedir(d);
    for (const std::string& entry : entries) {
      const std::string file = gone + "/" + entry;
      struct stat st;
      if (::lstat(file.c_str(), &st) != 0) return FromErrno(errno);
      if (S_ISDIR(st.st_mode)) return Status::Error(gone + " holds a folder " + entry + ": left as it is");
      if (::unlink(file.c_str()) != 0 && errno != ENOENT) return FromErrno(errno);
    }
    if (::rmdir(gone.c_str()) != 0 && errno != ENOENT) return FromErrno(errno);
    return NotDurable(SyncDirectory(parent));
  }

 private:
  // A folder's path: absolute, or below the data directory; taken as given
  // (a folder's name is ours, never looked up without regard to case).
  std::string FolderPath(const std::string& name) const {
    return name.empty() || name[0] != '/' ? root_ + "/" + name : name;
  }

  // Append, with the data synced or not; a new file's name is always synced.
  Status AppendBytes(const std::string& name, std::string_view data, bool sync) {
    const Place place = Look(name);
    const std::string& path = place.path;
    bool created = false;
    Status opened;
    struct stat st;
    int raw = OpenFile(name, path, O_WRONLY | O_APPEND, &opened, place.looked ? &place.st : nullptr, &st);
    if (raw < 0 && opened.Is(StatusCode::kNotFound)) {
      raw = CreateFile(path, O_WRONLY | O_APPEND);
      created = raw >= 0;
      const int err = errno;
      if (raw < 0) opened = FromErrno(err);
      if (raw < 0 && err == EEXIST) raw = OpenFile(name, path, O_WRONLY | O_APPEND, &opened, nullptr, &st);
      // A new file is empty: what a failed append cuts back to.
      if (created) st.st_size = 0;
    }
    Fd fd(raw);
    if (!fd.ok()) return opened;
    // All or nothing: a half entry would shift every later one. Cut back
    // on the descriptor that is still open; when even that fails, the
    // bytes stand as far as a read sees them, and the caller is told so.
    // `whole`: all of `data` went in before the failure.
    auto undo = [&](int err, bool whole) {
      if (created ? ::unlink(path.c_str()) == 0 : ::ftruncate(fd.get(), st.st_size) == 0) {
        // Taken back for every read; whether the disc has it is not known,
        // which is why the caller stops changes.
        if (created) {
          (void)SyncDirectory(DirName(path));
        } else {
          (void)::fdatasync(fd.get());
        }
        return FromErrno(err);
      }
      if (whole) return NotDurable(err);
      return Status::Error(CodeOf(err), DosErrorText(err) + " (part of it stands at the end of " + name + ")");
    };
    if (!WriteFully(fd.get(), data)) return undo(errno, false);
    // A failed sync leaves the pages clean on Linux, whether they reached
    // the disc or not, so a later sync proves nothing: taken back, the
    // append did not happen.
    if (sync && ::fdatasync(fd.get()) != 0) return undo(errno, true);
    // The descriptor is gone: what a failed close leaves stands.
    if (!fd.Close()) return NotDurable(errno);
    if (created) return NotDurable(SyncDirectory(DirName(path)));
    return Status::OK();
  }

  Status WriteBytesAt(const std::string& name, int64_t offset, std::string_view data, bool sync) {
    Status opened;
    struct stat st;
    Fd fd(Open(name, O_RDWR, &opened, &st));
    if (!fd.ok()) return opened;
    // What the write covers, so that a failed one can be undone.
    std::string old;
    Status s = ReadFd(fd.get(), offset, data.size(), &old);
    if (!s.ok()) return s;
    if (!WriteFully(fd.get(), data, offset) || (sync && ::fdatasync(fd.get()) != 0)) {
      int err = errno;
      bool put_back = WriteFully(fd.get(), old, offset);
      if (offset + static_cast<int64_t>(data.size()) > st.st_size) {
        put_back = ::ftruncate(fd.get(), st.st_size) == 0 && put_back;
      }
      if (put_back) {
        (void)::fdatasync(fd.get());  // as it was for every read; the caller stops changes
        return FromErrno(err);
      }
      // Neither old nor new for certain: all of the new bytes, if they go
      // in, make it the write that was asked for, which the caller can undo.
      if (WriteFully(fd.get(), data, offset)) return NotDurable(err);
      return Status::Error(CodeOf(err), DosErrorText(err) + " (" + name + " holds part of a write)");
    }
    // Written (and synced when asked): the close cannot take it back.
    if (!fd.Close()) return NotDurable(errno);
    return Status::OK();
  }

  // Where `name` stands: exact when such a file exists, else the one file
  // whose name differs only in case, else the name as given (to create it).
  // Where the exact name stands, its lstat comes with it: a call then looks
  // at the file once, not once to find it and again to use it.
  struct Place {
    std::string path;
    bool looked = false;  // `st` is what lstat found at `path`
    struct stat st {};
  };
  Place Look(const std::string& name) const {
    Place place;
    place.path = name.empty() || name[0] != '/' ? root_ + "/" + name : name;
    if (::lstat(place.path.c_str(), &place.st) == 0) {
      place.looked = true;
      return place;
    }
    std::string dir = DirName(place.path);
    std::string base = place.path.substr(place.path.rfind('/') + 1);
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return place;
    while (dirent* e = ::readdir(d)) {
      if (::strcasecmp(e->d_name, base.c_str()) == 0) {
        place.path = dir + "/" + e->d_name;
        break;
      }
    }
    ::closedir(d);
    return place;
  }
  std::string Resolve(const std::string& name) const { return Look(name).path; }
  // The existing file `name`, opened as OpenFile does.
  int Open(const std::string& name, int flags, Status* status, struct stat* opened = nullptr) const {
    const Place place = Look(name);
    return OpenFile(name, place.path, flags, status, place.looked ? &place.st : nullptr, opened);
  }

  // Up to `length` bytes from `offset` of an open file.
  static Status ReadFd(int fd, int64_t offset, size_t length, std::string* data) {
    data->assign(length, '\0');
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::pread(fd, data->data() + done, length - done,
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

  // A temporary file is ours: whatever an earlier run left under its name
  // goes, so that the new one is made where nothing stands. A folder there
  // is not ours to remove.
  static Status FreeTempName(const std::string& name, const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return Status::OK();
    if (S_ISDIR(st.st_mode)) return NotAFile(name, st.st_mode);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return FromErrno(errno);
    return Status::OK();
  }

  static Status WriteNewFile(const std::string& name, const std::string& path,
                             std::string_view data) {
    Status fresh = FreeTempName(name, path);
    if (!fresh.ok()) return fresh;
    Fd fd(CreateFile(path, O_WRONLY));
    if (!fd.ok()) return FromErrno(errno);
    if (!WriteFully(fd.get(), data) || ::fdatasync(fd.get()) != 0) {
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

  // `length` bytes (kToTheEnd: all there are) from where `in` stands to
  // where `out` stands, through a buffer kept from call to call: a new one
  // each time would cost its pages anew. (The kernel's own copy,
  // copy_file_range, was slower here on ext4.) Fewer bytes in `in` than
  // asked for fail with EIO: the file was cut short meanwhile.
  static constexpr int64_t kToTheEnd = -1;
  bool CopyBytes(int in, int out, int64_t length) {
    if (copy_buffer_.empty()) copy_buffer_.resize(kCopyChunk);
    while (length != 0) {
      const size_t want = length < 0 ? kCopyChunk
                                     : static_cast<size_t>(std::min<int64_t>(length, kCopyChunk));
      const ssize_t n = ::read(in, copy_buffer_.data(), want);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) {
        if (length < 0) return true;
        errno = EIO;
        return false;
      }
      if (!WriteFully(out, std::string_view(copy_buffer_.data(), static_cast<size_t>(n)))) {
        return false;
      }
      if (length > 0) length -= n;
    }
    return true;
  }

  static Status RenamePaths(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return FromErrno(errno);
    // Renamed: from here on every read sees the new name, whatever the
    // folder's sync says.
    Status s = SyncDirectory(DirName(to));
    if (s.ok() && DirName(from) != DirName(to)) s = SyncDirectory(DirName(from));
    return NotDurable(s);
  }

  std::string root_;
  std::string copy_buffer_;  // CopyBytes's
};

}  // namespace

std::unique_ptr<FileSystem> NewPosixFileSystem(const std::string& directory) {
  return std::make_unique<PosixFileSystem>(directory.empty() ? "." : directory);
}

}  // namespace zv
