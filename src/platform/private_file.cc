/*
 * Replaces a small file in one step: the new bytes go into a temporary beside it, are forced to
 * disk, and only then take the final name by a rename. A failure between creating the temporary
 * and the rename removes it again.
 */
#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix_util.h"

namespace zv {

namespace {

Status Failed(const std::string& what, int err) {
  return Status::Error(err == ENOSPC ? StatusCode::kNoSpace : StatusCode::kError,
                       what + ": " + DosErrorText(err));
}

}  // namespace

Status WritePrivateFile(const std::string& folder, const std::string& name, std::string_view data) {
  const std::string path = folder + "/" + name;
  const std::string temp = path + ".new";
  // A .new that a kill left is ours to replace; a link there is not followed.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return Failed(name + ".new", errno);
  // O_EXCL makes this fail if the name has come back since the unlink, so the descriptor is that
  // of a file created here.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Failed(name + ".new", errno);
  bool ok = ::fchmod(fd, 0600) == 0 && WriteFully(fd, data) && ::fsync(fd) == 0;
  // Kept at once, since the close below may overwrite errno.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return Failed(name, err);
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    ::unlink(temp.c_str());
    return Status::Error(name + " is a symbolic link: not replaced");
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return Failed(name, err);
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Failed(folder, errno);
  // EINVAL means the file system cannot sync a directory, which is let pass.
  ok = ::fsync(dir) == 0 || errno == EINVAL;
  err = errno;
  ::close(dir);
  return ok ? Status::OK() : Failed(folder, err);
}

}  // namespace zv
