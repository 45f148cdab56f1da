// The one door of test code to the writes that the compiler keeps for the
// store and files/ (platform/file_system.h): a test lays out files, tears
// them and watches the raw writers through it. Only the test and benchmark
// programs are compiled with ZENTROVA_TEST_DOOR; program code that includes
// this does not compile.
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
  Status WriteAt(const std::string& name, int64_t offset, std::string_view data) {
    return files_.WriteAt(name, offset, data);
  }
  Status Truncate(const std::string& name, int64_t length) { return files_.Truncate(name, length); }
  Status WriteAtUnsynced(const std::string& name, int64_t offset, std::string_view data) {
    return files_.WriteAtUnsynced(name, offset, data);
  }
  Status Append(const std::string& name, std::string_view data) { return files_.Append(name, data); }
  Status Overwrite(const std::string& name, int64_t offset, std::string_view data,
                   Durability durability) {
    return files_.Overwrite(name, offset, data, durability);
  }
  Status AppendUnsynced(const std::string& name, std::string_view data) {
    return files_.AppendUnsynced(name, data);
  }
  Status Sync(const std::string& name) { return files_.Sync(name); }
  Status SyncFolder() { return files_.SyncFolder(); }
  Status Replace(const std::string& name, std::string_view data, const std::string& temp_name) {
    return files_.Replace(name, data, temp_name);
  }
  Status PrepareInsertion(const std::string& name, int64_t offset, std::string_view data,
                          const std::string& temp_name) {
    return files_.PrepareInsertion(name, offset, data, temp_name);
  }
  Status FinishReplacement(const std::string& temp_name, const std::string& name,
                           Durability folder) {
    return files_.FinishReplacement(temp_name, name, folder);
  }
  Status CreateNew(const std::string& name, std::string_view data, const std::string& temp_name) {
    return files_.CreateNew(name, data, temp_name);
  }
  Status Copy(const std::string& from, const std::string& to) { return files_.Copy(from, to); }
  Status CreateIfMissing(const std::string& name) { return files_.CreateIfMissing(name); }
  Status Rename(const std::string& from, const std::string& to) { return files_.Rename(from, to); }
  Status Remove(const std::string& name) { return files_.Remove(name); }
  Status MakeFolder(const std::string& name) { return files_.MakeFolder(name); }
  Status RemoveFolder(const std::string& name) { return files_.RemoveFolder(name); }

  // The settings file's raw writers.
  Status WriteRecord(int record, std::string_view text) {
    return SettingsFile(files_).Write(record, text);
  }
  Status WriteRecords(const std::vector<std::pair<int, std::string>>& records,
                      Durability durability = Durability::kSynced) {
    return SettingsFile(files_).WriteMany(records, durability);
  }

  // The work-order file's.
  Status CreateWorkOrderFile() { return WorkOrderFile(files_).CreateIfMissing(); }
  Status WriteWorkOrder(int position, const WorkOrder& order,
                        Durability durability = Durability::kSynced) {
    return WorkOrderFile(files_).Write(position, order, durability);
  }
  Status InsertWorkOrder(int position, const WorkOrder& order,
                         Durability durability = Durability::kSynced) {
    return WorkOrderFile(files_).InsertWorkOrder(position, order, durability);
  }
  Status PrepareWorkOrderInsertion(int position, const WorkOrder& order, bool* prepared) {
    return WorkOrderFile(files_).PrepareInsertion(position, order, prepared);
  }
  Status FinishWorkOrderInsertion(Durability durability) {
    return WorkOrderFile(files_).FinishInsertion(durability);
  }

  // The history's and the hours file's.
  Status AppendHistory(std::string_view entry) { return HistoryWrites::Append(files_, entry); }
  Status AppendHistory(const std::vector<std::string>& entries) {
    return HistoryWrites::Append(files_, entries);
  }
  Status FileHoursReport(const std::vector<std::string>& block) {
    return HistoryWrites::FileHoursReport(files_, block);
  }

 private:
  FileSystem& files_;
};

namespace test_support {

inline FileDoor Door(FileSystem& files) { return FileDoor(files); }

}  // namespace test_support
}  // namespace zv
