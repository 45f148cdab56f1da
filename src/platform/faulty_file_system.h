// A file system that forwards to another and fails on cue, for the tests of
// what a full or read-only disc does: after a number of successful writes,
// every further write fails with the given reason and changes nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace zv {

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(std::unique_ptr<FileSystem> base) : base_(std::move(base)) {}

  // Lets `writes` more writes succeed, then fails every write with `reason`.
  void FailWritesAfter(int writes, std::string reason = "Disk full") {
    writes_left_ = writes;
    reason_ = std::move(reason);
  }
  void Heal() { writes_left_ = -1; }
  int writes() const { return writes_; }

  int64_t Size(const std::string& name) override { return base_->Size(name); }
  Status ReadAll(const std::string& name, std::string* data) override {
    return base_->ReadAll(name, data);
  }
  Status ReadAt(const std::string& name, int64_t offset, size_t length,
                std::string* data) override {
    return base_->ReadAt(name, offset, length, data);
  }
  Status WriteAt(const std::string& name, int64_t offset, std::string_view data) override {
    if (!Allow()) return Status::Error(reason_);
    return base_->WriteAt(name, offset, data);
  }
  Status Append(const std::string& name, std::string_view data) override {
    if (!Allow()) return Status::Error(reason_);
    return base_->Append(name, data);
  }
  Status Replace(const std::string& name, std::string_view data,
                 const std::string& temp_name) override {
    if (!Allow()) return Status::Error(reason_);
    return base_->Replace(name, data, temp_name);
  }
  Status Copy(const std::string& from, const std::string& to) override {
    if (!Allow()) return Status::Error(reason_);
    return base_->Copy(from, to);
  }
  Status CreateIfMissing(const std::string& name) override {
    if (base_->Exists(name)) return Status::OK();
    if (!Allow()) return Status::Error(reason_);
    return base_->CreateIfMissing(name);
  }
  Status Rename(const std::string& from, const std::string& to) override {
    if (!Allow()) return Status::Error(reason_);
    return base_->Rename(from, to);
  }
  Status Remove(const std::string& name) override {
    if (!Allow()) return Status::Error(reason_);
    return base_->Remove(name);
  }

 private:
  bool Allow() {
    if (writes_left_ == 0) return false;
    if (writes_left_ > 0) --writes_left_;
    ++writes_;
    return true;
  }

  std::unique_ptr<FileSystem> base_;
  int writes_left_ = -1;  // -1: no limit
  int writes_ = 0;
  std::string reason_ = "Disk full";
};

}  // namespace zv
