/*
 * Passes each call straight to the file system or to the settings, work-order or history writers,
 * and returns their Status unchanged. The door keeps nothing but a reference to the FileSystem, so
 * several doors on one file system act on the same files, and the file system must outlive them.
 * It adds no checks, retries or syncs of its own: a caller that ignores the Status misses the
 * failure.
 */
#include "testing/file_door.h"

namespace zv {

Status FileDoor::WriteAt(const std::string& name, int64_t offset, std::string_view data) {
  return files_.WriteAt(name, offset, data);
}

Status FileDoor::Truncate(const std::string& name, int64_t length) {
  return files_.Truncate(name, length);
}

// Kept apart from Sync so that a test chooses when, or whether, the sync follows.
Status FileDoor::WriteAtUnsynced(const std::string& name, int64_t offset, std::string_view data) {
  return files_.WriteAtUnsynced(name, offset, data);
}

Status FileDoor::Append(const std::string& name, std::string_view data) {
  return files_.Append(name, data);
}

Status FileDoor::AppendUnsynced(const std::string& name, std::string_view data) {
  return files_.AppendUnsynced(name, data);
}

Status FileDoor::Sync(const std::string& name) {
  return files_.Sync(name);
}

Status FileDoor::SyncFolder() {
  return files_.SyncFolder();
}

Status FileDoor::Replace(const std::string& name, std::string_view data,
                         const std::string& temp_name) {
  return files_.Replace(name, data, temp_name);
}

// First half of a two-step insertion: FinishReplacement needs the same temp_name, and a test can
// look at the disc or stop between the two.
Status FileDoor::PrepareInsertion(const std::string& name, int64_t offset, std::string_view data,
                                  const std::string& temp_name) {
  return files_.PrepareInsertion(name, offset, data, temp_name);
}

// The temporary name comes first here but last in PrepareInsertion; both are strings, so a swap
// still compiles.
Status FileDoor::FinishReplacement(const std::string& temp_name, const std::string& name,
                                   Durability folder) {
  return files_.FinishReplacement(temp_name, name, folder);
}

Status FileDoor::CreateNew(const std::string& name, std::string_view data,
                           const std::string& temp_name) {
  return files_.CreateNew(name, data, temp_name);
}

// Source first, then target, as in Rename.
Status FileDoor::Copy(const std::string& from, const std::string& to) {
  return files_.Copy(from, to);
}

Status FileDoor::CreateIfMissing(const std::string& name) {
  return files_.CreateIfMissing(name);
}

Status FileDoor::Rename(const std::string& from, const std::string& to) {
  return files_.Rename(from, to);
}

Status FileDoor::Remove(const std::string& name) {
  return files_.Remove(name);
}

Status FileDoor::MakeFolder(const std::string& name) {
  return files_.MakeFolder(name);
}

Status FileDoor::RemoveFolder(const std::string& name) {
  return files_.RemoveFolder(name);
}

// The SettingsFile is made for this one call, so no state carries over between writes. Records are
// addressed by number, as EmpRecord gives them, not by byte offset.
Status FileDoor::WriteRecord(int record, std::string_view text) {
  return SettingsFile(files_).Write(record, text);
}

// Takes number and text pairs in the caller's order; unlike WriteRecord, the caller may choose the
// durability.
Status FileDoor::WriteRecords(const std::vector<std::pair<int, std::string>>& records,
                              Durability durability) {
  return SettingsFile(files_).WriteMany(records, durability);
}

Status FileDoor::CreateWorkOrderFile() {
  return WorkOrderFile(files_).CreateIfMissing();
}

Status FileDoor::WriteWorkOrder(int position, const WorkOrder& order,
                                Durability durability) {
  return WorkOrderFile(files_).Write(position, order, durability);
}

// Same arguments as WriteWorkOrder, so only the method name tells an insertion from a write at
// that position.
Status FileDoor::InsertWorkOrder(int position, const WorkOrder& order,
                                 Durability durability) {
  return WorkOrderFile(files_).InsertWorkOrder(position, order, durability);
}

// History and hours writes are static functions that take the file system directly, so no file
// object is built.
Status FileDoor::AppendHistory(const std::vector<std::string>& entries) {
  return HistoryWrites::Append(files_, entries);
}

Status FileDoor::FileHoursReport(const std::vector<std::string>& block) {
  return HistoryWrites::FileHoursReport(files_, block);
}

namespace test_support {

// Returns the door by value, so a test can write Door(files).WriteRecord(...) in one expression;
// `files` has to stay alive as long as the door is used.
FileDoor Door(FileSystem& files) { return FileDoor(files); }

}  // namespace test_support

}  // namespace zv
