// The history archive "HISTORY.arc" and the history "HISTORY" read as one
// sequence of entries, oldest first, as they stand at one moment: every
// entry exactly once, also while a shortening is under way or after one was
// cut off (the archive holding entries past its mark that the history still
// holds, or the history already replaced and its marks not yet moved). What
// it takes is what the store's next start leaves of the two files. The
// export (ZVb.exe export) and the office view both read the history through
// it, and the store's start proves a replaced history with the same test.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/pause.h"
#include "platform/read_only_file.h"
#include "platform/status.h"

namespace zv {

// How a reading gets at the files: each file opened once for it and read
// up to the length it had then, and asked afterwards whether its name still
// stands for the file opened. A file opened again replaces the one before.
class EntryFiles {
 public:
  virtual ~EntryFiles() = default;
  // kNotFound when `name` is not there.
  virtual Status Open(const std::string& name, int64_t* length) = 0;
  // `count` bytes from `offset` of the file as opened, all of them.
  virtual Status Read(const std::string& name, int64_t offset, size_t count, std::string* data) = 0;
  // False when `name` was replaced (renamed over) or cut shorter since it
  // was opened.
  virtual Status StillOpened(const std::string& name, bool* same) = 0;
};

// Through a FileSystem (ZVb.exe, the store), by name: a file counts as
// still the one opened while it is no shorter and its first entry is the
// one it had (a shortening's new history begins with another).
class FileSystemEntryFiles : public EntryFiles {
 public:
  explicit FileSystemEntryFiles(FileSystem& files) : files_(files) {}
  Status Open(const std::string& name, int64_t* length) override;
  Status Read(const std::string& name, int64_t offset, size_t count, std::string* data) override;
  Status StillOpened(const std::string& name, bool* same) override;

 private:
  struct Opened {
    int64_t length = 0;
    std::string first_entry;
  };
  FileSystem& files_;
  std::map<std::string, Opened> opened_;
};

// Through a descriptor of each file kept open for the whole reading (the
// office view): a file replaced by a rename meanwhile is read whole as it
// was; nothing is ever written.
class DescriptorEntryFiles : public EntryFiles {
 public:
  explicit DescriptorEntryFiles(std::string folder) : folder_(std::move(folder)) {}
  Status Open(const std::string& name, int64_t* length) override;
  Status Read(const std::string& name, int64_t offset, size_t count, std::string* data) override;
  Status StillOpened(const std::string& name, bool* same) override;

 private:
  std::string folder_;
  std::map<std::string, std::unique_ptr<ReadOnlyFile>> opened_;
};

// Whether the history opened in `files` (`history_length` bytes) is the new
// one a shortening put in place and its log mark `log_mark` (the settings
// record as it stands) does not cover yet: the mark covers a longer
// history, "HISTORY.bak" is that history (as long, and its last entry the
// mark's where the mark checks one), and the history is its tail byte for
// byte. Then the entries that went were all in the copy when it was made.
Status ShortenedHistoryStands(EntryFiles& files, int64_t history_length, std::string_view log_mark,
                              bool* stands);

class HistorySequence {
 public:
  // Opens the archive and the history in `files`, with the settings'
  // log mark and history archive mark read before and after: when they
  // changed meanwhile, the history was replaced, or a restore's marker
  // stands (its renames put the set's files in place one by one), it looks
  // again after a `pause` (kSequenceFirstPause, each one after it twice as
  // long), and after kSequenceLooks looks it is an error (kLocked). A file
  // that is not there holds no entries (nor does a missing settings file
  // mark any).
  Status Open(EntryFiles& files, const Pauser& pause);

  size_t count() const { return archived_ + history_; }
  // How many of them are the archive's.
  size_t archived() const { return archived_; }
  // Ok when every file holds whole entries up to where the sequence takes
  // it; kDamaged naming the file otherwise (an entry being appended, where
  // a reader beside the running clock skips it).
  Status WholeEntries() const;
  // Ok when no file read was replaced since it was opened; an error that
  // says to read again otherwise (a reader by name reads a replaced file's
  // new bytes).
  Status StillAsOpened() const;

  // Entries first ... last-1 (0 the oldest), a block of at most
  // `block_entries` whole entries at a time, each block from one file.
  Status ReadBlocks(size_t first, size_t last, size_t block_entries,
                    const std::function<Status(size_t first, std::string_view block)>& each) const;
  // One entry by itself.
  Status Entry(size_t index, std::string* entry) const;

 private:
  Status OpenOnce(bool* steady, bool* restoring);

  EntryFiles* files_ = nullptr;
  size_t archived_ = 0, history_ = 0;
  // Bytes past the whole entries taken, in the part of a file the
  // sequence takes (an archive past its mark is not taken).
  int64_t archive_rest_ = 0, history_rest_ = 0;
};

// The looks an Open takes at most, and the pause before the second: the
// pauses double, so that the five looks span 0.75 s, in which a shortening
// or a restore's renames finish.
inline constexpr int kSequenceLooks = 5;
inline constexpr double kSequenceFirstPause = 0.05;

// Entries read at a time (about 600 KB).
inline constexpr size_t kSequenceBlockEntries = 8192;

}  // namespace zv
