// Writes of the files that are not data files: the printer spool, ORDSCAN's
// "temp-w-o", an export, the copies on the backup drive, a restore's folder
// of files put aside. It refuses a data file of the data directory (the
// settings, work-order, history and hours files, the archive, and the
// store's temporary and kept copies of them), which only the store writes
// (files/store.h); the compiler keeps every other caller away from the
// write calls of FileSystem.
#pragma once

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace zv {

// A name of the data directory that only the store may write.
bool IsDataFileName(const std::string& name);

class OtherFiles {
 public:
  explicit OtherFiles(FileSystem& files) : files_(files) {}

  Status WriteAt(const std::string& name, int64_t offset, std::string_view data);
  Status Truncate(const std::string& name, int64_t length);
  Status Append(const std::string& name, std::string_view data);
  // Without a sync, for a file that only its writer reads until it is
  // renamed into place with FinishReplacement.
  Status AppendUnsynced(const std::string& name, std::string_view data);
  Status FinishReplacement(const std::string& temp_name, const std::string& name,
                           Durability folder);
  Status Replace(const std::string& name, std::string_view data, const std::string& temp_name);
  // `from` may be a data file: only `to` is written.
  Status Copy(const std::string& from, const std::string& to);
  Status CreateIfMissing(const std::string& name);
  Status Remove(const std::string& name);
  Status MakeFolder(const std::string& name);

 private:
  FileSystem& files_;
};

}  // namespace zv
