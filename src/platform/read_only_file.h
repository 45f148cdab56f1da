// A data file opened for reading only, by a program that must never change
// the folder (the office view): one descriptor for every read of one answer,
// so that a file replaced by a rename meanwhile is read whole as it was, and
// a length taken once, so that what an append adds meanwhile is not read.
#pragma once

#include <cstdint>
#include <string>

#include "platform/status.h"

namespace zv {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // Opens `name` in `folder` (O_RDONLY, O_NOFOLLOW: a symbolic link is
  // refused) and notes its length. A missing file is kNotFound.
  Status Open(const std::string& folder, const std::string& name);
  // The length when it was opened.
  int64_t length() const { return length_; }
  // `count` bytes from `offset`, all of them (within the noted length).
  Status Read(int64_t offset, size_t count, std::string* data) const;
  void Close();
  // Whether `name` in `folder` is still this file (not replaced by a rename
  // since it was opened).
  bool StillNamed(const std::string& folder, const std::string& name) const;

 private:
  int fd_ = -1;
  int64_t length_ = 0;
  uint64_t device_ = 0, inode_ = 0;
};

}  // namespace zv
