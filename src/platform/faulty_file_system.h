// A file system that forwards to another and lets a test watch and fail its
// writes, for what a full or read-only disc, a drive that is not ready or a
// crash in the middle of a write does. `before` runs ahead of every write
// call (WriteAt, WriteAtUnsynced, Truncate, Append, Replace, CreateNew, Copy,
// CreateIfMissing of a missing file, Rename, Remove, MakeFolder) with the
// number of the call, counted from 1 since the file system was made, and
// what it is ("Copy HISTORY"); an
// error it returns fails the call, which then changes nothing. `after` runs
// behind every call that went ahead. Reads (ReadAll, ReadAt) have a hook and
// a count of their own, `before_read`, for a disc that cannot be read: an
// error it returns fails the read, which then gives no data.
//
// A full disc (FillDiscFrom): from a given write call on, the calls that
// need new space fail with "Disk full" as a real full disc fails them:
// Append, Replace, CreateNew, Copy, CreateIfMissing of a missing file and a
// WriteAt that would lengthen its file. A WriteAt inside a file, Truncate,
// Rename and Remove need no new space and go through. It is checked after
// `before`, and a call it fails does not reach `after`.
//
// A power cut (RememberUnsynced, PowerCut): what has not reached the disc is
// remembered, and PowerCut takes it all back, the worst a power cut can do:
// the bytes of every unsynced write (WriteAtUnsynced, AppendUnsynced) until
// a sync of their file (Sync, or a synced write to it), and every rename
// whose folder was not synced (FinishReplacement with Durability::kLater)
// until a sync of the folder (SyncFolder, or any call that syncs it).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace zv {

class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(std::unique_ptr<FileSystem> base) : base_(std::move(base)) {}

  std::function<Status(int call, const std::string& what)> before;
  std::function<void(int call, const std::string& what)> after;

  // Every write call from number `call` on fails with `reason`.
  void FailFrom(int call, std::string reason = "Disk full") {
    before = [call, reason = std::move(reason)](int n, const std::string&) {
      return n >= call ? Status::Error(reason) : Status::OK();
    };
  }
  // Lets `writes` more write calls go ahead, then fails every one with `reason`.
  void FailWritesAfter(int writes, std::string reason = "Disk full") {
    FailFrom(calls_ + writes + 1, std::move(reason));
  }
  // Write call number `call` alone fails with `reason`: the calls after it go
  // ahead, as an undo behind a failed write does.
  void FailCall(int call, std::string reason = "Disk full") {
    before = [call, reason = std::move(reason)](int n, const std::string&) {
      return n == call ? Status::Error(reason) : Status::OK();
    };
  }
  // Writes go ahead again.
  void Heal() { before = nullptr; }

  // From write call number `call` on, the disc is full (above); 0: never.
  void FillDiscFrom(int call) { full_from_ = call; }
  // The disc is full from the next write call on.
  void FillDisc() { full_from_ = calls_ + 1; }
  void EmptyDisc() { full_from_ = 0; }
  // Write calls so far, the failed ones included.
  int calls() const { return calls_; }

  // Ahead of every read call ("ReadAll NAME", "ReadAt NAME"), numbered from
  // 1 on a count of their own.
  std::function<Status(int call, const std::string& what)> before_read;

  // Read call number `call` alone fails with `reason`.
  void FailReadCall(int call, std::string reason = "Read fault") {
    before_read = [call, reason = std::move(reason)](int n, const std::string&) {
      return n == call ? Status::Error(reason) : Status::OK();
    };
  }
  // Every read call from number `call` on fails with `reason`.
  void FailReadsFrom(int call, std::string reason = "Read fault") {
    before_read = [call, reason = std::move(reason)](int n, const std::string&) {
      return n >= call ? Status::Error(reason) : Status::OK();
    };
  }
  // Reads go ahead again.
  void HealReads() { before_read = nullptr; }
  // Read calls so far, the failed ones included.
  int read_calls() const { return read_calls_; }

  void RememberUnsynced(bool on) {
    FolderSynced();
    remember_ = on;
    unsynced_.clear();
  }
  // Takes back what did not reach the disc, the newest first; but for the
  // writes whose bit (1 << i, the oldest unsynced write being i = 0) is set
  // in `reached`, which a power cut may leave on the disc as well, in any
  // combination.
  void PowerCut(unsigned reached = 0) {
    for (size_t i = unsynced_.size(); i-- > 0;) {
      const auto it = unsynced_.begin() + static_cast<std::ptrdiff_t>(i);
      if (i < 32 && (reached >> i) & 1u) {
        if (!it->saved.empty()) base_->Remove(it->saved);
        continue;
      }
      if (!it->saved.empty()) {
        base_->Rename(it->saved, it->name);
        continue;
      }
      base_->WriteAt(it->name, it->offset, it->old);
      base_->Truncate(it->name, it->old_size);
    }
    unsynced_.clear();
  }

  // Ahead of every Length (and so of Exists and Size): an error it returns
  // is the stat's, for a disc whose folder cannot be read.
  std::function<Status(const std::string& name)> before_stat;

  Status Length(const std::string& name, int64_t* size) override {
    if (before_stat) {
      Status refused = before_stat(name);
      if (!refused.ok()) {
        *size = -1;
        return refused;
      }
    }
    return base_->Length(name, size);
  }
  Status VetFile(const std::string& name) override { return base_->VetFile(name); }
  Status ReadAll(const std::string& name, std::string* data) override {
    Status refused = ReadHook("ReadAll " + name, data);
    return refused.ok() ? base_->ReadAll(name, data) : refused;
  }
  Status ReadAt(const std::string& name, int64_t offset, size_t length,
                std::string* data) override {
    Status refused = ReadHook("ReadAt " + name, data);
    return refused.ok() ? base_->ReadAt(name, offset, length, data) : refused;
  }
  Status WriteAt(const std::string& name, int64_t offset, std::string_view data) override {
    const int64_t size = base_->Size(name);  // a missing file fails as it is
    const bool lengthens = size >= 0 && offset + static_cast<int64_t>(data.size()) > size;
    Synced(name);
    return Hook("WriteAt " + name, [&] { return base_->WriteAt(name, offset, data); }, lengthens);
  }
  Status WriteAtUnsynced(const std::string& name, int64_t offset, std::string_view data) override {
    RememberBytes(name, offset, data.size());
    return Hook("WriteAtUnsynced " + name, [&] { return base_->WriteAtUnsynced(name, offset, data); });
  }
  Status Truncate(const std::string& name, int64_t length) override {
    Synced(name);
    return Hook("Truncate " + name, [&] { return base_->Truncate(name, length); }, false);
  }
  Status Append(const std::string& name, std::string_view data) override {
    Synced(name);
    if (!base_->Exists(name)) FolderSynced();
    return Hook("Append " + name, [&] { return base_->Append(name, data); });
  }
  Status Replace(const std::string& name, std::string_view data,
                 const std::string& temp_name) override {
    Synced(name);
    FolderSynced();
    return Hook("Replace " + name, [&] { return base_->Replace(name, data, temp_name); });
  }
  Status PrepareInsertion(const std::string& name, int64_t offset, std::string_view data,
                          const std::string& temp_name) override {
    return Hook("Prepare " + temp_name,
                [&] { return base_->PrepareInsertion(name, offset, data, temp_name); });
  }
  // The space was taken when the new file was written.
  Status FinishReplacement(const std::string& temp_name, const std::string& name,
                           Durability folder) override {
    // The old file is what a rename that the power cut takes back leaves.
    Synced(name);
    if (folder == Durability::kSynced) {
      FolderSynced();
    } else if (remember_ && base_->Exists(name)) {
      const std::string saved = name + ".before-cut";
      if (base_->Copy(name, saved).ok()) unsynced_.push_back({name, 0, "", 0, saved});
    }
    return Hook("Replace " + name,
                [&] { return base_->FinishReplacement(temp_name, name, folder); }, false);
  }
  Status AppendUnsynced(const std::string& name, std::string_view data) override {
    RememberBytes(name, base_->Size(name), data.size());
    return Hook("AppendUnsynced " + name, [&] { return base_->AppendUnsynced(name, data); });
  }
  // A sync writes nothing new, but it is a step a kill can come before or
  // after like any other.
  Status Sync(const std::string& name) override {
    Synced(name);
    return Hook("Sync " + name, [&] { return base_->Sync(name); }, false);
  }
  Status SyncFolder() override {
    FolderSynced();
    return Hook("SyncFolder", [&] { return base_->SyncFolder(); }, false);
  }
  Status CreateNew(const std::string& name, std::string_view data,
                   const std::string& temp_name) override {
    FolderSynced();
    return Hook("CreateNew " + name, [&] { return base_->CreateNew(name, data, temp_name); });
  }
  Status Copy(const std::string& from, const std::string& to) override {
    Synced(to);
    FolderSynced();
    return Hook("Copy " + from, [&] { return base_->Copy(from, to); });
  }
  Status CreateIfMissing(const std::string& name) override {
    if (base_->Exists(name)) return Status::OK();
    FolderSynced();
    return Hook("Create " + name, [&] { return base_->CreateIfMissing(name); });
  }
  Status Rename(const std::string& from, const std::string& to) override {
    Synced(to);
    FolderSynced();
    return Hook("Rename " + from, [&] { return base_->Rename(from, to); }, false);
  }
  Status Remove(const std::string& name) override {
    Synced(name);
    FolderSynced();
    return Hook("Remove " + name, [&] { return base_->Remove(name); }, false);
  }
  Status MakeFolder(const std::string& name) override {
    FolderSynced();
    return Hook("MakeFolder " + name, [&] { return base_->MakeFolder(name); });
  }

 private:
  // `needs_space`: the call fails on a full disc.
  template <typename Call>
  Status Hook(const std::string& what, Call call, bool needs_space = true) {
    const int n = ++calls_;
    if (before) {
      Status refused = before(n, what);
      if (!refused.ok()) return refused;
    }
    if (needs_space && full_from_ > 0 && n >= full_from_) return Status::Error("Disk full");
    Status status = call();
    if (after) after(n, what);
    return status;
  }

  Status ReadHook(const std::string& what, std::string* data) {
    const int n = ++read_calls_;
    if (!before_read) return Status::OK();
    Status refused = before_read(n, what);
    if (!refused.ok()) data->clear();
    return refused;
  }

  // A write that a power cut takes back: the bytes it covered and the
  // length before it, or (`saved` not empty) a rename, with the old file
  // kept under `saved`.
  struct Unsynced {
    std::string name;
    int64_t offset;
    std::string old;
    int64_t old_size;
    std::string saved;
  };
  void RememberBytes(const std::string& name, int64_t offset, size_t length) {
    if (!remember_) return;
    Unsynced u{name, offset, "", base_->Size(name), ""};
    if (base_->ReadAt(name, offset, length, &u.old).ok()) unsynced_.push_back(std::move(u));
  }
  // What a sync makes safe from a power cut. (Remembered before the call: a
  // sync that fails is taken as done, which only makes the cut kinder.)
  void Synced(const std::string& name) {
    std::erase_if(unsynced_, [&](const Unsynced& u) { return u.saved.empty() && u.name == name; });
  }
  void FolderSynced() {
    std::erase_if(unsynced_, [this](const Unsynced& u) {
      if (u.saved.empty()) return false;
      base_->Remove(u.saved);
      return true;
    });
  }

  std::unique_ptr<FileSystem> base_;
  bool remember_ = false;
  std::vector<Unsynced> unsynced_;
  int calls_ = 0;
  int read_calls_ = 0;
  int full_from_ = 0;
};

}  // namespace zv
