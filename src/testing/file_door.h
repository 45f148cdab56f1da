// The one door of test code to the writes that the compiler keeps for the
// store and files/ (platform/file_system.h): a test lays out files, tears
// them and watches the raw writers through it. Only the test-support library
// and the test and benchmark programs that link it are compiled with
// ZENTROVA_TEST_DOOR; program code that includes this does not compile.
#pragma once

#ifndef ZENTROVA_TEST_DOOR
#error "testing/file_door.h is for tests and benchmarks: program code writes through the store"
#endif

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/work_order_file.h"
#include "platform/file_system.h"

namespace zv {

class FileDoor {
 public:
  explicit FileDoor(FileSystem& files) : files_(files) {}

  // FileSystem's writes.
  Status WriteAt(const std::string& name, int64_t offset, std::string_view data);
  Status Truncate(const std::string& name, int64_t length);
  Status WriteAtUnsynced(const std::string& name, int64_t offset, std::string_view data);
  Status Append(const std::string& name, std::string_view data);
  Status AppendUnsynced(const std::string& name, std::string_view data);
  Status Sync(const std::string& name);
  Status SyncFolder();
  Status Replace(const std::string& name, std::string_view data, const std::string& temp_name);
  Status PrepareInsertion(const std::string& name, int64_t offset, std::string_view data,
                          const std::string& temp_name);
  Status FinishReplacement(const std::string& temp_name, const std::string& name,
                           Durability folder);
  Status CreateNew(const std::string& name, std::string_view data, const std::string& temp_name);
  Status Copy(const std::string& from, const std::string& to);
  Status CreateIfMissing(const std::string& name);
  Status Rename(const std::string& from, const std::string& to);
  Status Remove(const std::string& name);
  Status MakeFolder(const std::string& name);
  Status RemoveFolder(const std::string& name);

  // The settings file's raw writers.
  Status WriteRecord(int record, std::string_view text);
  Status WriteRecords(const std::vector<std::pair<int, std::string>>& records,
                      Durability durability = Durability::kSynced);

  // The work-order file's.
  Status CreateWorkOrderFile();
  Status WriteWorkOrder(int position, const WorkOrder& order,
                        Durability durability = Durability::kSynced);
  Status InsertWorkOrder(int position, const WorkOrder& order,
                         Durability durability = Durability::kSynced);

  // The history's and the hours file's.
  Status AppendHistory(const std::vector<std::string>& entries);
  Status FileHoursReport(const std::vector<std::string>& block);

 private:
  FileSystem& files_;
};

namespace test_support {

FileDoor Door(FileSystem& files);

}  // namespace test_support
}  // namespace zv
