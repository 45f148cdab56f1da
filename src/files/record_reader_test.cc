/*
 * Tests which byte ranges BackwardRecordReader asks for, when it reads again, and what it answers
 * for absent records and failed reads. ReadLog stands between the reader and a real temporary
 * folder and notes each ReadAt. The fixture writes the records through it and turns a status and
 * record into one string to compare. The list of reads grows through a test, so an expected list
 * or count covers everything since the start or the last clear.
 */
#include "files/record_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/file_door.h"
#include "testing/temp_dir.h"

namespace zv {
namespace {

// The real file system in a folder of its own, with every ReadAt written
// down and, on cue, failed.
class ReadLog : public FileSystem {
 public:
  explicit ReadLog(const std::string& dir) : base_(NewPosixFileSystem(dir)) {}

  // One call of ReadAt. The comparison operator lets a whole list of reads be matched in one
  // EXPECT_EQ.
  struct Read {
    int64_t offset;
    size_t length;
    bool operator==(const Read&) const = default;
  };
  std::vector<Read> reads;
  std::string fail_reads;  // when not empty, every read fails with it

  Status Length(const std::string& name, int64_t* size) override {
    return base_->Length(name, size);
  }
  Status ReadAll(const std::string& name, std::string* data) override {
    return base_->ReadAll(name, data);
  }
  Status ReadAt(const std::string& name, int64_t offset, size_t length,
                std::string* data) override {
    // Noted before the cue to fail is looked at, so failed reads are on the list too.
    reads.push_back({offset, length});
    if (!fail_reads.empty()) return Status::Error(fail_reads);
    return base_->ReadAt(name, offset, length, data);
  }
  Status WriteAt(const std::string& name, int64_t offset, std::string_view data) override {
    // The write calls of FileSystem are closed to ordinary callers, so this and the other writing
    // overrides reach base_ through Door. They note nothing, which keeps the setup of a test out
    // of reads.
    return test_support::Door(*base_).WriteAt(name, offset, data);
  }
  Status Append(const std::string& name, std::string_view data) override {
    return test_support::Door(*base_).Append(name, data);
  }
  Status Replace(const std::string& name, std::string_view data,
                 const std::string& temp_name) override {
    return test_support::Door(*base_).Replace(name, data, temp_name);
  }
  Status Copy(const std::string& from, const std::string& to) override {
    return test_support::Door(*base_).Copy(from, to);
  }
  Status WriteAtUnsynced(const std::string& name, int64_t offset, std::string_view data) override {
    return test_support::Door(*base_).WriteAtUnsynced(name, offset, data);
  }
  Status Truncate(const std::string& name, int64_t length) override {
    return test_support::Door(*base_).Truncate(name, length);
  }
  Status CreateNew(const std::string& name, std::string_view data,
                   const std::string& temp_name) override {
    return test_support::Door(*base_).CreateNew(name, data, temp_name);
  }
  Status PrepareInsertion(const std::string& name, int64_t offset, std::string_view data,
                          const std::string& temp_name) override {
    return test_support::Door(*base_).PrepareInsertion(name, offset, data, temp_name);
  }
  Status FinishReplacement(const std::string& temp_name, const std::string& name,
                           Durability folder) override {
    return test_support::Door(*base_).FinishReplacement(temp_name, name, folder);
  }
  Status AppendUnsynced(const std::string& name, std::string_view data) override {
    return test_support::Door(*base_).AppendUnsynced(name, data);
  }
  Status Sync(const std::string& name) override { return test_support::Door(*base_).Sync(name); }
  Status SyncFolder() override { return test_support::Door(*base_).SyncFolder(); }
  Status CreateIfMissing(const std::string& name) override { return test_support::Door(*base_).CreateIfMissing(name); }
  Status Rename(const std::string& from, const std::string& to) override {
    return test_support::Door(*base_).Rename(from, to);
  }
  Status Remove(const std::string& name) override { return test_support::Door(*base_).Remove(name); }

 private:
  std::unique_ptr<FileSystem> base_;
};

// Records of 10 bytes: "R" + the number in 7 digits + CR LF.
std::string RecordText(int r) {
  std::string digits = std::to_string(r);
  // Record 42 is "R0000042" and CR LF. The number may have at most seven digits, or the count of
  // zeros would wrap below zero.
  return "R" + std::string(7 - digits.size(), '0') + digits + "\r\n";
}

class BackwardRecordReaderTest : public ::testing::Test {
 protected:
  static constexpr size_t kLength = 10;

  // A file of `count` records, and `extra` bytes of one more cut short.
  void WriteRecords(int count, size_t extra = 0) {
    std::string data;
    for (int r = 1; r <= count; ++r) data += RecordText(r);
    // With a count of 12 and 6 extra bytes the file ends in "R00000", the start of record 13; with
    // 0 extra nothing is added.
    data += RecordText(count + 1).substr(0, extra);
    ASSERT_TRUE(files.Replace("DATA", data, "DATA.tmp").ok());
  }
  std::string Get(BackwardRecordReader& reader, int r) {
    std::string_view record;
    Status status = reader.Get(r, &record);
    // Copied at once, because the view is valid only until the reader's next call. Records begin
    // with "R", so none can be mistaken for an error text.
    return status.ok() ? std::string(record) : "error: " + status.message();
  }

  // Declared before files, which is built from its path and must be gone before the folder is.
  TempDir dir;
  ReadLog files{dir.path().string()};
};

TEST_F(BackwardRecordReaderTest, AWalkDownReadsEachBlockOnce) {
  WriteRecords(100);
  BackwardRecordReader reader(files, "DATA", kLength, 8);
  for (int r = 100; r >= 1; --r) EXPECT_EQ(Get(reader, r), RecordText(r)) << r;
  // Blocks end at the record asked for, each twice the last as the walk
  // goes on: 93-100, 77-92, 45-76, and the short 1-44.
  EXPECT_EQ(files.reads,
            (std::vector<ReadLog::Read>{{920, 80}, {760, 160}, {440, 320}, {0, 440}}));
  // A jump begins small again.
  files.reads.clear();
  // The walk left 1-44 in memory. Record 60 is neither in that block nor just below it, so the
  // size falls back to 8 and 53-60 is read; 52 lies just below and doubles the next read to 37-52.
  EXPECT_EQ(Get(reader, 60), RecordText(60));
  EXPECT_EQ(Get(reader, 52), RecordText(52));
  EXPECT_EQ(files.reads, (std::vector<ReadLog::Read>{{520, 80}, {360, 160}}));
}

TEST_F(BackwardRecordReaderTest, FirstAndLastRecordAndThoseNotThere) {
  WriteRecords(300);
  BackwardRecordReader reader(files, "DATA", kLength);  // 256 a block
  // Reads 45-300, so record 45 below comes from memory.
  EXPECT_EQ(Get(reader, 300), RecordText(300));
  EXPECT_EQ(Get(reader, 45), RecordText(45));
  EXPECT_EQ(files.reads.size(), 1u);
  // Not the record just below the block, which would be 44, so this is a jump; the block is cut
  // off at the start of the file and holds record 1 alone.
  EXPECT_EQ(Get(reader, 1), RecordText(1));
  EXPECT_EQ(files.reads.size(), 2u);
  // The block asked for is 46-301, but the bytes end after record 300, so 301 fails the reader's
  // length check.
  EXPECT_EQ(Get(reader, 301), "error: Record 301 missing");
  // Turned down before any read, as records are numbered from 1.
  EXPECT_EQ(Get(reader, 0), "error: Record 0 missing");
  EXPECT_EQ(Get(reader, 300), RecordText(300));  // read again after looking past the end
}

// The last record is cut short: the records before it come whole from the
// same block; the cut one is missing.
TEST_F(BackwardRecordReaderTest, ACutLastRecordIsMissing) {
  WriteRecords(12, 6);
  BackwardRecordReader reader(files, "DATA", kLength, 8);
  // The block is 6-13: seven whole records and six loose bytes. Records 12 and 6 therefore need no
  // second read, and 5 is the first that does.
  EXPECT_EQ(Get(reader, 13), "error: Record 13 missing");
  EXPECT_EQ(Get(reader, 12), RecordText(12));
  EXPECT_EQ(Get(reader, 6), RecordText(6));
  EXPECT_EQ(files.reads.size(), 1u);
  EXPECT_EQ(Get(reader, 5), RecordText(5));
}

TEST_F(BackwardRecordReaderTest, AFailedReadIsReportedAndTriedAgain) {
  WriteRecords(20);
  BackwardRecordReader reader(files, "DATA", kLength, 8);
  EXPECT_EQ(Get(reader, 20), RecordText(20));
  files.fail_reads = "Drive not ready";
  EXPECT_EQ(Get(reader, 19), RecordText(19));  // still in the block
  // The block in memory is 13-20, so this is the first request that needs the drive. The reader
  // forgets its block before it reads, and a failure leaves it with none.
  EXPECT_EQ(Get(reader, 12), "error: Drive not ready");
  EXPECT_EQ(Get(reader, 20), "error: Drive not ready");  // the old block is gone too
  files.fail_reads.clear();
  // With no block held, this does not count as a walk going on: the read starts small again, with
  // 5-12.
  EXPECT_EQ(Get(reader, 12), RecordText(12));
}

TEST_F(BackwardRecordReaderTest, AMissingFileHoldsNoRecord) {
  BackwardRecordReader reader(files, "NOTHERE", kLength);
  const std::string got = Get(reader, 1);
  // The rest of the message comes from the file system, so only the prefix is checked.
  EXPECT_EQ(got.rfind("error: ", 0), 0u) << got;
}

}  // namespace
}  // namespace zv
