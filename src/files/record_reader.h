// The records of a file of fixed-length records (numbered from 1), read a
// block at a time for a walk from a record toward the first: the work-order
// list pages down through "WORKORDE.rs", the history browser through
// "HISTORY". A block ends at the record that was asked for and was not in the
// block before, so a walk down from any record reads each record once: first
// `block_records` records a read, twice as many with each block the walk goes
// on into (up to kMaxBlockRecords). Any order of records works; only a walk
// downward is cheap.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace zv {

class BackwardRecordReader {
 public:
  static constexpr int kBlockRecords = 256;
  static constexpr int kMaxBlockRecords = 8192;

  BackwardRecordReader(FileSystem& files, std::string name, size_t record_length,
                       int block_records = kBlockRecords);

  // Record r as `record_length` bytes, valid until the next call. A failed
  // read gives its status; a record the file does not hold complete gives
  // "Record r missing".
  Status Get(int r, std::string_view* record);

 private:
  FileSystem& files_;
  const std::string name_;
  const size_t record_length_;
  const int block_records_;
  std::string data_;  // records first_ ... first_ + count - 1, or fewer at the end of the file
  int first_ = 0;     // 0: nothing read yet
  int count_ = 0;
  int block_ = 0;     // records the last read asked for
};

}  // namespace zv
