#include "files/record_reader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zv {

BackwardRecordReader::BackwardRecordReader(FileSystem& files, std::string name,
                                           size_t record_length, int block_records)
    : files_(files),
      name_(std::move(name)),
      record_length_(record_length),
      block_records_(std::max(block_records, 1)) {}

Status BackwardRecordReader::Get(int r, std::string_view* record) {
  // Made only when it is needed: a walk asks for every record.
  auto missing = [r] { return Status::Error("Record " + std::to_string(r) + " missing"); };
  if (r < 1) return missing();
  if (first_ == 0 || r < first_ || r >= first_ + count_) {
    // A walk that goes on past a block reads twice as much the next time:
    // a look at the last records stays one small read, a walk through the
    // whole file takes few calls.
    const bool walking_on = first_ != 0 && r == first_ - 1;
    block_ = walking_on ? std::max(std::min(block_ * 2, kMaxBlockRecords), block_records_)
                        : block_records_;
    const int first = std::max(1, r - block_ + 1);
    const int count = r - first + 1;
    first_ = 0;
    const int64_t offset = static_cast<int64_t>(first - 1) * static_cast<int64_t>(record_length_);
    Status status =
        files_.ReadAt(name_, offset, static_cast<size_t>(count) * record_length_, &data_);
    if (!status.ok()) return status;
    first_ = first;
    count_ = count;
  }
  const size_t at = static_cast<size_t>(r - first_) * record_length_;
  if (at + record_length_ > data_.size()) return missing();
  *record = std::string_view(data_).substr(at, record_length_);
  return Status::OK();
}

}  // namespace zv
