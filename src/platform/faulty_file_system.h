// A file system that forwards to another and lets a test watch and fail its
// writes, for what a full or read-only disc, a drive that is not ready or a
// crash in the middle of a write does. `before` runs ahead of every write
// call (WriteAt, WriteAtUnsynced, Truncate, Append, Replace, CreateNew, Copy,
// CreateIfMissing of a missing file, Rename, Remove, MakeFolder, RemoveFolder) with the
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
// a sync of their file (Sync, or a synced write to it) succeeds, every
// rename whose folder was not synced (FinishReplacement with
// Durability::kLater) until a sync of the folder succeeds, and the new file
// of a PrepareInsertion (its name, or its bytes) until FinishReplacement. A write cut in
// the middle (PowerCutInside) reaches the disc sector by sector: any first
// sectors of it (512 bytes each, counted from the file's start) are there,
// each one whole, the rest not.
//
// A failed sync, as Linux fails it. A `before` that returns kIOError is the
// device failing in the call: nothing of it is done (a synced write or
// append is put back, as the real file system puts it back), and the
// unsynced writes of the file it was to sync are lost: a power cut takes
// them back even if a later sync succeeds (the pages are clean, so the later
// sync does not write them). A `before` that returns kNotDurable is the sync
// after the step failing: a rename, new name, removal or cut is done and
// reported kNotDurable, and a power cut takes it back; a synced write or
// append and a Sync fail as with kIOError. FailSyncAt and FailSyncsFrom
// arrange them.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace zv {

class FaultyFileSystem : public FileSystem {
 public:
  // The copies a power cut puts back are kept out of the program's sight (a
  // copy beside the file would be one more file in its folder), in a folder
  // made here, before any child of a test is forked.
  explicit FaultyFileSystem(std::unique_ptr<FileSystem> base) : base_(std::move(base)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zentrova-cut-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) aside_ = pattern;
  }
  ~FaultyFileSystem() override {
    if (!aside_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(aside_, ignored);
    }
  }
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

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
  // What a new start of the program finds: changes not stopped (the flag
  // belongs to a run of the program, not to the disc).
  void ProgramStartsAgain() { AllowChangesAgain(); }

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

  // The sync of write call number `call` fails (kNotDurable above), or
  // every call from `call` on (kIOError: a disc that is going).
  void FailSyncAt(int call) {
    before = [call](int n, const std::string&) {
      return n == call ? Status::Error(StatusCode::kNotDurable, "Not ready") : Status::OK();
    };
  }
  void FailSyncsFrom(int call) {
    before = [call](int n, const std::string&) {
      return n >= call ? Status::Error(StatusCode::kIOError, "Not ready") : Status::OK();
    };
  }

  void RememberUnsynced(bool on) {
    for (const Unsynced& u : unsynced_) {
      if (!u.saved.empty()) Must(base_->Remove(u.saved));
    }
    remember_ = on;
    unsynced_.clear();
  }
  // Takes back what did not reach the disc, the newest first; but for the
  // writes whose bit (1 << i, the oldest unsynced write being i = 0) is set
  // in `reached`, which a power cut may leave on the disc as well, in any
  // combination. What a failed sync lost is taken back whatever `reached`
  // says.
  void PowerCut(unsigned reached = 0) {
    for (size_t i = unsynced_.size(); i-- > 0;) {
      const Unsynced& u = unsynced_[i];
      if (!u.lost && i < 32 && (reached >> i) & 1u) {
        if (!u.saved.empty()) Must(base_->Remove(u.saved));
        continue;
      }
      TakeBack(u);
    }
    unsynced_.clear();
  }
  // The write call under way (the one `before` runs ahead of) cut by the
  // power in the middle: its first `sectors` sectors reach the disc, after
  // PowerCut(reached) took back what was not synced before it. False, with
  // nothing done, when the call is no write of bytes or has no more than
  // `sectors` sectors (a cut before or after it is a cut at another point).
  bool PowerCutInside(int sectors, unsigned reached = 0) {
    if (!pending_.active || sectors <= 0) return false;
    const int64_t end = pending_.offset + static_cast<int64_t>(pending_.data.size());
    int64_t cut = pending_.offset;
    for (int k = 0; k < sectors && cut < end; ++k) cut = std::min(end, (cut / kSector + 1) * kSector);
    if (cut >= end) return false;
    PowerCut(reached);
    // Bytes past the file's end as the disc now holds it would need the
    // length, which goes with the sync that never came.
    const int64_t size = base_->Size(pending_.name);
    if (size < 0 || size < pending_.offset) return true;
    Must(base_->WriteAt(pending_.name, pending_.offset,
                        std::string_view(pending_.data).substr(0, static_cast<size_t>(cut - pending_.offset))));
    return true;
  }
  static constexpr int64_t kSector = 512;

  // A step of the fake's own bookkeeping (a power cut's taking back, a
  // copy kept for it): one that fails would leave the model wrong, so it
  // ends the test run instead of passing silently.
  static void Must(const Status& s) {
    if (!s.ok()) throw std::runtime_error("FaultyFileSystem: " + s.message());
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
    Pending(name, offset, data);
    return Hook(
        "WriteAt " + name, [&] { return base_->WriteAt(name, offset, data); }, lengthens,
        [&](const Status& failed) { return LostSync(name, failed); },
        [&] { Synced(name, offset, data.size()); });
  }
  Status WriteAtUnsynced(const std::string& name, int64_t offset, std::string_view data) override {
    Pending(name, offset, data);
    return Hook(
        "WriteAtUnsynced " + name, [&] { return base_->WriteAtUnsynced(name, offset, data); },
        true, nullptr, [&] {}, [&] { RememberBytes(name, offset, data.size()); });
  }
  Status Truncate(const std::string& name, int64_t length) override {
    return Hook(
        "Truncate " + name, [&] { return base_->Truncate(name, length); }, false,
        [&](const Status& failed) {
          if (failed.Is(StatusCode::kIOError)) return LostSync(name, failed);
          // Cut, but the sync after it failed.
          const int64_t size = base_->Size(name);
          if (size > length) {
            RememberBytes(name, length, static_cast<size_t>(size - length));
            Status cut = base_->Truncate(name, length);
            if (!cut.ok()) return cut;
          }
          Doom(name);
          return failed;
        },
        [&] { Synced(name, length, 0); });
  }
  Status Append(const std::string& name, std::string_view data) override {
    const bool creates = !base_->Exists(name);
    const int64_t size = std::max<int64_t>(0, base_->Size(name));
    Pending(name, size, data);
    return Hook(
        "Append " + name, [&] { return base_->Append(name, data); }, true,
        [&](const Status& failed) { return LostSync(name, failed); },
        [&] {
          Synced(name, size, data.size());
          if (creates) FolderSynced();
        });
  }
  Status Replace(const std::string& name, std::string_view data,
                 const std::string& temp_name) override {
    return Hook(
        "Replace " + name, [&] { return base_->Replace(name, data, temp_name); }, true,
        [&](const Status& failed) {
          return NameLate(name, failed, [&] { return base_->Replace(name, data, temp_name); });
        },
        [&] { NameSynced(name); });
  }
  Status PrepareInsertion(const std::string& name, int64_t offset, std::string_view data,
                          const std::string& temp_name) override {
    // Nothing of the new file is synced until FinishReplacement: a power cut
    // may take its name, or leave the name with none of its bytes.
    return Hook("Prepare " + temp_name, [&] {
      RememberName(temp_name);
      Status s = base_->PrepareInsertion(name, offset, data, temp_name);
      if (s.ok() && remember_) {
        Unsynced bytes;
        bytes.name = temp_name;
        unsynced_.push_back(std::move(bytes));
      }
      return s;
    });
  }
  // The space was taken when the new file was written.
  Status FinishReplacement(const std::string& temp_name, const std::string& name,
                           Durability folder) override {
    auto finish = [&](Durability how) {
      // The old file is what a rename that the power cut takes back leaves.
      if (how == Durability::kLater) RememberName(name);
      return base_->FinishReplacement(temp_name, name, how);
    };
    // The new file is synced and renamed, or removed: nothing of it is left
    // under its own name for a power cut to take back.
    struct Forget {
      FaultyFileSystem& fs;
      const std::string& temp;
      ~Forget() {
        std::erase_if(fs.unsynced_, [&](const Unsynced& u) { return u.name == temp; });
      }
    } forget{*this, temp_name};
    return Hook(
        "Replace " + name, [&] { return finish(folder); }, false,
        [&](const Status& failed) {
          if (failed.Is(StatusCode::kIOError) || folder == Durability::kLater) {
            // The new file's own sync failed: it never takes the name.
            Must(base_->Remove(temp_name));
            return Status::Error(StatusCode::kIOError, failed.message());
          }
          Status s = finish(Durability::kLater);
          if (!s.ok()) return s;
          Replaced(name);
          DoomFolder();
          return failed;
        },
        [&] {
          Replaced(name);
          if (folder == Durability::kSynced) FolderSynced();
        });
  }
  Status AppendUnsynced(const std::string& name, std::string_view data) override {
    const int64_t size = std::max<int64_t>(0, base_->Size(name));
    Pending(name, size, data);
    return Hook(
        "AppendUnsynced " + name, [&] { return base_->AppendUnsynced(name, data); }, true,
        nullptr, [&] {}, [&] { RememberBytes(name, size, data.size()); });
  }
  // A sync writes nothing new, but it is a step a kill can come before or
  // after like any other.
  Status Sync(const std::string& name) override {
    return Hook(
        "Sync " + name, [&] { return base_->Sync(name); }, false,
        [&](const Status& failed) { return LostSync(name, failed); },
        [&] { Synced(name, 0, 0); });
  }
  Status SyncFolder() override {
    return Hook(
        "SyncFolder", [&] { return base_->SyncFolder(); }, false,
        [&](const Status& failed) {
          DoomFolder();
          return Status::Error(StatusCode::kIOError, failed.message());
        },
        [&] { FolderSynced(); });
  }
  Status CreateNew(const std::string& name, std::string_view data,
                   const std::string& temp_name) override {
    return Hook(
        "CreateNew " + name, [&] { return base_->CreateNew(name, data, temp_name); }, true,
        [&](const Status& failed) {
          return NameLate(name, failed, [&] { return base_->CreateNew(name, data, temp_name); });
        },
        [&] { NameSynced(name); });
  }
  Status Copy(const std::string& from, const std::string& to) override {
    return Hook(
        "Copy " + from, [&] { return base_->Copy(from, to); }, true,
        [&](const Status& failed) {
          return NameLate(to, failed, [&] { return base_->Copy(from, to); });
        },
        [&] { NameSynced(to); });
  }
  Status CreateIfMissing(const std::string& name) override {
    if (base_->Exists(name)) return Status::OK();
    return Hook(
        "Create " + name, [&] { return base_->CreateIfMissing(name); }, true,
        [&](const Status& failed) {
          return NameLate(name, failed, [&] { return base_->CreateIfMissing(name); });
        },
        [&] { FolderSynced(); });
  }
  Status Rename(const std::string& from, const std::string& to) override {
    return Hook(
        "Rename " + from, [&] { return base_->Rename(from, to); }, false,
        [&](const Status& failed) {
          Status s = NameLate(to, failed, [&] { return base_->Rename(from, to); }, from);
          if (s.done()) Moved(from, to);
          return s;
        },
        [&] {
          NameSynced(to);
          Moved(from, to);
        });
  }
  Status Remove(const std::string& name) override {
    return Hook(
        "Remove " + name, [&] { return base_->Remove(name); }, false,
        [&](const Status& failed) {
          return NameLate(name, failed, [&] { return base_->Remove(name); });
        },
        [&] { NameSynced(name); });
  }
  Status MakeFolder(const std::string& name) override {
    return Hook(
        "MakeFolder " + name, [&] { return base_->MakeFolder(name); }, true,
        [&](const Status& failed) {
          if (failed.Is(StatusCode::kIOError)) return failed;
          Status s = base_->MakeFolder(name);
          return s.ok() ? failed : s;
        },
        [&] { FolderSynced(); });
  }
  Status ListFolder(const std::string& name, std::vector<std::string>* names) override {
    Status refused = ReadHook("ListFolder " + name, nullptr);
    if (!refused.ok()) {
      names->clear();
      return refused;
    }
    return base_->ListFolder(name, names);
  }
  Status RemoveFolder(const std::string& name) override {
    FolderSynced();
    return Hook("RemoveFolder " + name, [&] { return base_->RemoveFolder(name); }, false);
  }

 private:
  // `needs_space`: the call fails on a full disc. `failed_sync` gives what
  // the call does and says when `before` fails it with kIOError or
  // kNotDurable (a failed sync, see above); without it such a call is
  // refused like any other. `synced` runs after the call succeeded (what it
  // made safe from a power cut), `ahead` right before it goes ahead.
  template <typename Call>
  Status Hook(const std::string& what, Call call, bool needs_space = true,
              std::function<Status(const Status&)> failed_sync = nullptr,
              const std::function<void()>& synced = [] {},
              const std::function<void()>& ahead = [] {}) {
    const int n = ++calls_;
    if (before) {
      Status refused = before(n, what);
      if (!refused.ok()) {
        pending_.active = false;
        const bool sync_failed =
            refused.Is(StatusCode::kIOError) || refused.Is(StatusCode::kNotDurable);
        if (sync_failed && failed_sync) {
          Status said = failed_sync(refused);
          if (after && said.done()) after(n, what);
          return said;
        }
        if (refused.Is(StatusCode::kNotDurable)) {
          return Status::Error(StatusCode::kIOError, refused.message());
        }
        return refused;
      }
    }
    pending_.active = false;
    if (needs_space && full_from_ > 0 && n >= full_from_) return Status::Error("Disk full");
    ahead();
    Status status = call();
    if (status.ok()) synced();
    if (after) after(n, what);
    return status;
  }

  Status ReadHook(const std::string& what, std::string* data) {
    const int n = ++read_calls_;
    if (!before_read) return Status::OK();
    Status refused = before_read(n, what);
    if (!refused.ok() && data != nullptr) data->clear();
    return refused;
  }

  // A write that a power cut takes back: the bytes it covered and the
  // length before it, or (`is_name`) a name made, replaced, renamed or
  // removed, with the old file kept under `saved` ("" when there was none)
  // and, for a rename, the name it came from. `lost`: a failed sync lost it.
  struct Unsynced {
    std::string name;
    int64_t offset = 0;
    std::string old;
    int64_t old_size = 0;
    bool is_name = false;
    std::string saved;
    std::string renamed_from;
    bool lost = false;
  };
  void TakeBack(const Unsynced& u) {
    if (!u.is_name) {
      // Its file is gone by a name change the cut took back already.
      if (!base_->Exists(u.name)) return;
      Must(base_->WriteAt(u.name, u.offset, u.old));
      Must(base_->Truncate(u.name, u.old_size));
      return;
    }
    // A folder renamed or removed since (which the model does not take
    // back) leaves nowhere to put the file back.
    if (!u.name.empty() && u.name[0] == '/' &&
        !std::filesystem::is_directory(std::filesystem::path(u.name).parent_path())) {
      if (!u.saved.empty()) Must(base_->Remove(u.saved));
      return;
    }
    if (!u.renamed_from.empty() && base_->Exists(u.name)) Must(base_->Rename(u.name, u.renamed_from));
    if (!u.saved.empty()) {
      Must(base_->Rename(u.saved, u.name));
    } else if (base_->Exists(u.name)) {  // not renamed away since
      Must(base_->Remove(u.name));
    }
  }
  void Pending(const std::string& name, int64_t offset, std::string_view data) {
    pending_ = {true, name, offset, std::string(data)};
  }
  void RememberBytes(const std::string& name, int64_t offset, size_t length) {
    if (!remember_) return;
    Unsynced u;
    u.name = name;
    u.offset = offset;
    u.old_size = base_->Size(name);
    if (base_->ReadAt(name, offset, length, &u.old).ok()) unsynced_.push_back(std::move(u));
  }
  // The file under `name` as it stands, for a power cut to put back.
  void RememberName(const std::string& name, const std::string& renamed_from = "") {
    if (!remember_) return;
    Unsynced u;
    u.name = name;
    u.is_name = true;
    u.renamed_from = renamed_from;
    if (base_->Exists(name)) {
      if (aside_.empty()) Must(Status::Error("no folder for a power cut's copies"));
      u.saved = aside_ + "/" + std::to_string(++saved_copies_);
      if (!base_->Copy(name, u.saved).ok()) return;
      // The old file as the disc holds it: without what a failed sync lost.
      for (size_t i = unsynced_.size(); i-- > 0;) {
        Unsynced lost = unsynced_[i];
        if (lost.is_name || !lost.lost || lost.name != name) continue;
        lost.name = u.saved;
        TakeBack(lost);
      }
    }
    unsynced_.push_back(std::move(u));
  }
  // The file under `from` is under `to` now, with its unsynced writes.
  void Moved(const std::string& from, const std::string& to) {
    for (Unsynced& u : unsynced_) {
      if (!u.is_name && u.name == from) u.name = to;
    }
  }
  // `name` holds another file now: the old one's writes are past.
  void Replaced(const std::string& name) {
    std::erase_if(unsynced_, [&](const Unsynced& u) { return !u.is_name && u.name == name; });
  }
  // A sync of `name` that succeeded, with the bytes [offset, offset+length)
  // that the call itself wrote: what is not lost is on the disc now. A lost
  // write that these bytes cover is on the disc where they cover it.
  void Synced(const std::string& name, int64_t offset, size_t length) {
    std::vector<std::pair<int64_t, int64_t>> written;
    if (length > 0) written.emplace_back(offset, offset + static_cast<int64_t>(length));
    for (const Unsynced& u : unsynced_) {
      if (!u.is_name && !u.lost && u.name == name) {
        written.emplace_back(u.offset, u.offset + static_cast<int64_t>(u.old.size()));
        written.emplace_back(u.old_size, std::max<int64_t>(u.old_size, base_->Size(name)));
      }
    }
    for (Unsynced& u : unsynced_) {
      if (u.is_name || !u.lost || u.name != name) continue;
      for (const auto& [from, to] : written) {
        const int64_t a = std::max(from, u.offset);
        const int64_t b = std::min(to, u.offset + static_cast<int64_t>(u.old.size()));
        std::string now;
        if (a < b && base_->ReadAt(name, a, static_cast<size_t>(b - a), &now).ok() &&
            static_cast<int64_t>(now.size()) == b - a) {
          u.old.replace(static_cast<size_t>(a - u.offset), now.size(), now);
        }
        if (to > u.old_size) u.old_size = to;
      }
    }
    std::erase_if(unsynced_, [&](const Unsynced& u) { return !u.is_name && !u.lost && u.name == name; });
  }
  void FolderSynced() {
    std::erase_if(unsynced_, [this](const Unsynced& u) {
      if (!u.is_name || u.lost) return false;
      if (!u.saved.empty()) Must(base_->Remove(u.saved));
      return true;
    });
  }
  // A name-changing call done with its folder synced: safe.
  void NameSynced(const std::string& name) {
    Replaced(name);
    FolderSynced();
  }
  // The unsynced writes of `name` are lost.
  void Doom(const std::string& name) {
    for (Unsynced& u : unsynced_) {
      if (!u.is_name && u.name == name) u.lost = true;
    }
  }
  void DoomFolder() {
    for (Unsynced& u : unsynced_) {
      if (u.is_name) u.lost = true;
    }
  }
  // A synced write or a Sync whose sync failed: put back (by the real file
  // system) or nothing to do, and what the file had unsynced lost.
  Status LostSync(const std::string& name, const Status& failed) {
    Doom(name);
    return Status::Error(StatusCode::kIOError, failed.message());
  }
  // A name-changing call: with kIOError nothing is done; with kNotDurable
  // it is done, but not its folder's sync, and what the folder had unsynced
  // is lost with it.
  Status NameLate(const std::string& name, const Status& failed,
                  const std::function<Status()>& step, const std::string& renamed_from = "") {
    if (failed.Is(StatusCode::kIOError)) return failed;
    RememberName(name, renamed_from);
    Status s = step();
    if (s.ok()) Replaced(name);
    if (!s.ok()) {
      if (remember_ && !unsynced_.empty() && unsynced_.back().is_name && unsynced_.back().name == name) {
        if (!unsynced_.back().saved.empty()) Must(base_->Remove(unsynced_.back().saved));
        unsynced_.pop_back();
      }
      return s;
    }
    DoomFolder();
    return failed;
  }

  // The byte write under way, for PowerCutInside.
  struct PendingWrite {
    bool active = false;
    std::string name;
    int64_t offset = 0;
    std::string data;
  };
  PendingWrite pending_;
  int saved_copies_ = 0;  // names the copies kept for a power cut, each its own
  std::string aside_;     // the folder they are kept in

  std::unique_ptr<FileSystem> base_;
  bool remember_ = false;
  std::vector<Unsynced> unsynced_;
  int calls_ = 0;
  int read_calls_ = 0;
  int full_from_ = 0;
};

}  // namespace zv
