// Files of the data directory. Every call opens, works and closes: no file
// stays open between calls. Names are looked up as DOS did, without regard to
// case: when no file has the exact name, a file whose name differs only in
// case is used (so "workorde.rs" finds "WORKORDE.rs"). A name that starts with
// "/" is an absolute path (the backup drive folders).
//
// Every write reaches the disc (fsync) before the call returns ok, the
// folder's entry included when a name was made, changed or removed; but for
// the calls that say otherwise (WriteAtUnsynced, AppendUnsynced,
// PrepareInsertion, Durability::kLater), which the store uses and syncs
// later with Sync and SyncFolder.
//
// What a call returns says what a read now sees, never more:
// - ok: done, and on the disc as far as the call promises.
// - StatusCode::kNotDurable: done (the bytes or the name stand for every
//   read), but a sync or close after it failed, so a power cut may take it
//   back. The commonest: the folder's sync behind a rename (Replace,
//   FinishReplacement, Copy, Rename, CreateNew), a removal or a new name.
//   A caller counts it as done (Status::done()): undoing it would be a
//   second change whose fate on the disc is no better known; it reports it
//   as done and stops changes (StopChanges) as after a failed sync.
// - any other code: not done; what was stored stands as it was for every
//   read (a failed write puts back what it covered, a failed append is cut
//   back off, a temporary file is removed). Its sync may have failed as
//   well, so the disc itself is not known: after a failed write of a data
//   file the caller stops changes.
// A read that fails is an error, never "empty" or "missing": only
// kNotFound says a file is not there.
//
// A file is used only as itself: a name where a symbolic link, a folder, a
// device or a FIFO stands is never followed, opened or replaced, not even
// as the target of a rename; the call fails with kNotAFile and a message
// that names it. A file whose length is far more than what is on the disc
// (a sparse or damaged file: more than 16 MiB and more than three quarters
// of its length not on the disc) is not read whole or copied: kDamaged.
// New files are made for the clock's user and group only (0640; the
// settings file and its copies, which hold the password, 0600), new
// folders 0750.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace zv {

// When a write of the store's is to reach the disc: before the call returns,
// or with a later Sync (a change whose history entry is synced already, and
// which recovery can carry out again from it until then).
enum class Durability { kSynced, kLater };

// What a folder being removed is called until it is gone (RemoveFolder).
inline constexpr std::string_view kRemovedFolderSuffix = ".zv-gone";

// The reason CreateNew gives when the name is taken.
inline constexpr std::string_view kFileExists = "File exists";

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A write or sync of a data file that failed: the disc may have dropped
  // what it took, and a later sync that succeeds proves nothing. The store
  // makes no more changes through this file system until the program
  // starts again, and the start after it redoes the last change from its
  // entry. The first reason stays.
  void StopChanges(const Status& why) {
    if (stopped_.ok()) {
      stopped_ = why.ok() ? Status::Error(StatusCode::kStopped, "Changes are stopped") : why;
    }
  }
  // Ok while changes may be made; otherwise the reason they were stopped.
  const Status& ChangesStopped() const { return stopped_; }

 protected:
  // For a fake that stands for the disc of several runs of the programs:
  // the next run starts with changes allowed.
  void AllowChangesAgain() { stopped_ = Status::OK(); }

 public:

  // Length in bytes. kNotFound when there is no such file; any other error
  // when it cannot be told (a failed stat, a folder in its place), with
  // `size` -1 either way.
  virtual Status Length(const std::string& name, int64_t* size) = 0;
  // False only when the file is known not to be there: a file whose length
  // cannot be had counts as there, so that the read or write that follows
  // reports the fault instead of taking the file for missing.
  bool Exists(const std::string& name) {
    int64_t size = 0;
    return !Length(name, &size).Is(StatusCode::kNotFound);
  }
  // Length, or -1 when it cannot be had for any reason: only for what is
  // shown or checked, never to decide what to write.
  int64_t Size(const std::string& name) {
    int64_t size = -1;
    return Length(name, &size).ok() ? size : -1;
  }
  // Ok when `name` is missing, or a regular file whose length is on the
  // disc; kNotAFile or kDamaged with a message that names it otherwise. A
  // file of ours with a looser mode than a new one gets is tightened to it.
  virtual Status VetFile(const std::string& name) {
    (void)name;
    return Status::OK();
  }

  // The whole file. A missing file gives "File not found".
  virtual Status ReadAll(const std::string& name, std::string* data) = 0;
  // Up to `length` bytes from `offset`; fewer (or none) at the end of the file.
  virtual Status ReadAt(const std::string& name, int64_t offset, size_t length,
                        std::string* data) = 0;

  // The names in folder `name` (files and folders, without "." and ".."),
  // sorted. A folder that cannot be read is an error, never "empty".
  virtual Status ListFolder(const std::string& name, std::vector<std::string>* names) {
    names->clear();
    return Status::Error("No folder " + name + " can be read here");
  }

  // The calls from here on change files, and only a few may make them:
  // the store and the file classes of files/ (the data files), OtherFiles
  // (files/other_files.h: every other file, never a data file), the
  // printer spool (its own files), the fake file system that wraps another,
  // and the test door (testing/file_door.h). Code anywhere else that tries
  // a write through a FileSystem does not compile: every change of a data
  // file goes through the store.
 protected:
  // Overwrites bytes at `offset` of an existing file (extending it when the
  // offset is at or past its end). The file must exist. A failed call puts
  // back the bytes it was to overwrite (and cuts off what it added).
  virtual Status WriteAt(const std::string& name, int64_t offset,
                         std::string_view data) = 0;
  // Shortens an existing file to `length` bytes; a length at or past its end
  // changes nothing. A failed sync after the cut: kNotDurable.
  virtual Status Truncate(const std::string& name, int64_t length) = 0;
  // As WriteAt, but without the sync: the bytes reach the disc with the next
  // sync of the file, or when the system writes them back. Only for what a
  // power cut may lose without harm: the store's records behind a synced
  // history entry, which carries them until they are synced (Durability).
  virtual Status WriteAtUnsynced(const std::string& name, int64_t offset,
                                 std::string_view data) = 0;
  // Appends all of `data` or nothing (a short write, or one whose sync
  // failed, is cut back off). Creates the file when missing.
  virtual Status Append(const std::string& name, std::string_view data) = 0;
  // WriteAt, or WriteAtUnsynced, as `durability` says.
  Status Overwrite(const std::string& name, int64_t offset, std::string_view data,
                   Durability durability) {
    return durability == Durability::kSynced ? WriteAt(name, offset, data)
                                             : WriteAtUnsynced(name, offset, data);
  }
  // As Append, but the data is not synced (see Durability).
  virtual Status AppendUnsynced(const std::string& name, std::string_view data) = 0;
  // Makes what was written to `name` without a sync reach the disc; and
  // the folder's entries (names made, renamed or removed without a sync of
  // the folder).
  virtual Status Sync(const std::string& name) = 0;
  virtual Status SyncFolder() = 0;
  // Whole-file replacement: writes `data` completely to `temp_name`, syncs
  // it, then renames it over `name`. At every moment `name` holds either the
  // old or the new contents: any failure before the rename leaves the old
  // (and no temporary file); kNotDurable, the new.
  virtual Status Replace(const std::string& name, std::string_view data,
                         const std::string& temp_name) = 0;
  // Replace by the old contents with `data` put in at `offset` (at most the
  // file's length), copied a piece at a time: the old file is never held in
  // memory whole, nor moved there to make room. In two halves, so that
  // other writes can go on while the new file is on its way to the disc:
  // PrepareInsertion writes `temp_name` complete and starts its writing to
  // the disc without waiting for it; FinishReplacement waits for it (the
  // sync) and renames it over `name`. Until then `name` is untouched, and a
  // temporary file that is not finished is only a leftover.
  virtual Status PrepareInsertion(const std::string& name, int64_t offset, std::string_view data,
                                  const std::string& temp_name) = 0;
  // The new file's data is always synced before the rename (a failed sync:
  // nothing renamed, the temporary file removed); with Durability::kLater
  // the folder is not, and a power cut may take the rename back until
  // SyncFolder. A failed folder sync after the rename: kNotDurable.
  virtual Status FinishReplacement(const std::string& temp_name, const std::string& name,
                                   Durability folder) = 0;
  // Like Replace, but never over an existing `name`: the complete, synced
  // `temp_name` takes the name only if no file has it at that moment (another
  // process may make one in between). A taken name gives kFileExists; the
  // temporary file is removed either way. kNotDurable: the name is ours.
  virtual Status CreateNew(const std::string& name, std::string_view data,
                           const std::string& temp_name) = 0;
  // Copies `from` to `to` through the temporary file "<to>.zv-copy", a
  // piece at a time (a file of any size needs little memory); a failed copy
  // leaves `to` as it was and no temporary file. One that a killed copy left
  // is removed first. kNotDurable: `to` holds the copy.
  virtual Status Copy(const std::string& from, const std::string& to) = 0;

  virtual Status CreateIfMissing(const std::string& name) = 0;
  // Renames, replacing `to` when it exists. kNotDurable: renamed.
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  // Deletes; a missing file is not an error. kNotDurable: removed.
  virtual Status Remove(const std::string& name) = 0;
  // Makes a new folder (a restore's files put aside go into one); its
  // entry is synced. A name that is taken gives kFileExists. A file system
  // that holds no folders says so.
  virtual Status MakeFolder(const std::string& name) {
    return Status::Error("No folder " + name + " can be made here");
  }
  // Removes folder `name` and the files in it (a folder inside it is not
  // ours: the call fails). It first takes the name away, renaming the
  // folder to name + kRemovedFolderSuffix, so that a kill leaves the folder
  // whole under its name or under that one, never part of it under its
  // name; a folder under that name is removed without the rename. A
  // missing folder is not an error.
  virtual Status RemoveFolder(const std::string& name) {
    return Status::Error("No folder " + name + " can be removed here");
  }

 private:
  friend class Store;
  friend class SettingsFile;
  friend class WorkOrderFile;
  friend class HistoryWrites;
  friend class OtherFiles;
  friend class BackupSetFiles;
  friend class PrinterSpool;
  friend class FaultyFileSystem;
  friend class FileDoor;

  Status stopped_;
};

// The real file system, rooted at `directory` (relative names are taken
// below it).
std::unique_ptr<FileSystem> NewPosixFileSystem(const std::string& directory);

}  // namespace zv
