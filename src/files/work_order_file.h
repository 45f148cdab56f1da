// The work-order file "WORKORDE.rs": fixed records of 76 bytes, no header,
// sorted in two blocks (text numbers, then numeric ones ascending). Layout in
// docs/file-formats.md. Every call opens the file, works and closes it; a
// missing file counts as empty, an unreadable one is an error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace zv {

inline constexpr const char* kWorkOrderFile = "WORKORDE.rs";
inline constexpr const char* kWorkOrderTemp = "WORKORDE.tmp";  // the wipe-out's copy
// Where an insertion writes the new file before renaming it into place; not
// the wipe-out's copy, which stays on the disc.
inline constexpr const char* kWorkOrderNew = "WORKORDE.new";
inline constexpr const char* kWorkOrderBad = "WORKORDE.BAD";
// The work orders that ZVb.exe removed (zvb/archive.h).
inline constexpr const char* kArchiveFile = "WORKORDE.arc";
inline constexpr size_t kWorkOrderRecordLength = 76;
inline constexpr int kWorkOrderLimit = 9999;  // more than this: entry refused

// Three code-15 characters, " OPENED ", three code-15 characters (14).
extern const std::string kOpenMarker;
// Three code-15 characters, " REOPENED ", three code-15 characters (16).
extern const std::string kReopenMarker;

struct WorkOrder {
  std::string woNumber = std::string(10, ' ');    // offset 0, 10
  std::string woEmployee = std::string(10, ' ');  // 10, 10
  std::string woDate = std::string(10, ' ');      // 20, 10
  std::string woTime = std::string(5, ' ');       // 30, 5
  std::string woColour = std::string(6, ' ');     // 35, 6
  std::string woTotal = std::string(10, ' ');     // 41, 10
  std::string woComment = std::string(23, ' ');   // 51, 23
  std::string woEol = "\r\n";                     // 74, 2

  // Fields are cut or padded to their widths.
  static WorkOrder FromRecord(std::string_view record);
  std::string Record() const;  // exactly 76 bytes
  // Open: the comment starts with three code-15 characters and a blank.
  bool IsOpen() const;
};

// Open, read straight from a 76-byte record (as WorkOrder::IsOpen).
bool RecordIsOpen(std::string_view record);

// The 74 characters a record shows on the screen (the list and the header
// line): number, holder and date, the time under "TIME", total and comment.
std::string ScreenLine(std::string_view record);
// The 63 characters of the journal's printer line: as on the screen without
// the leading blank, the comment cut to 13 characters.
std::string PrinterLine(std::string_view record);

// The status colour a comment selects (7 open, 14 parts, 12 estimate,
// 13 finished, 4 shipped, 2 otherwise).
int ClassifyComment(std::string_view comment);
// Sets woColour from woComment, as it is written with every change.
void ClassifyWorkOrder(WorkOrder& order);

struct FindResult {
  bool found = false;
  int position = 1;  // the record, or where to insert when not found
};

// The archive's length, and a problem when it is no whole number of records.
Status CheckArchive(FileSystem& files, int64_t* length);

class WorkOrderFile {
 public:
  // The reads go to `name`: kWorkOrderNew holds the work orders as a change
  // left them while its rename waits for the settle (Store::Commit with
  // `pending`). The writers always write the work-order file itself.
  explicit WorkOrderFile(FileSystem& files, const char* name = kWorkOrderFile)
      : files_(files), name_(name) {}

  int64_t Length();          // 0 when missing
  int CountWorkOrders();     // Length() / 76
  Status Read(int position, WorkOrder* order);
  // Searches as the sorted file allows, from the last record backwards;
  // `number` is the 10-character entered number.
  Status FindWorkOrder(const std::string& number, FindResult* result);
  // Every record, in order (a trailing partial record is left out).
  Status ReadAll(std::vector<WorkOrder>* orders);

 private:
  // The writers are the store's (and the test door's): a change of the
  // work-order file anywhere else does not compile.
  friend class Store;
  friend class FileDoor;

  Status CreateIfMissing();
  Status Write(int position, const WorkOrder& order, Durability durability = Durability::kSynced);
  // Puts `order` at `position`, the records from there on one place up:
  // appended after the last, else a new file written complete and renamed
  // into place. With Durability::kLater the append, or the rename, waits
  // for a later sync (the new file's data never does).
  Status InsertWorkOrder(int position, const WorkOrder& order,
                         Durability durability = Durability::kSynced);
  // The same in two halves when a new file is needed (a position inside the
  // file): the new file is written and begun on its way to the disc, then
  // finished (synced and renamed). `*prepared` says whether the first half
  // took place; an append after the last record is left to InsertWorkOrder.
  // `*exists`, when given, gets whether the file was there.
  Status PrepareInsertion(int position, const WorkOrder& order, bool* prepared,
                          bool* exists = nullptr);
  Status FinishInsertion(Durability durability);
  // A new file that a change left complete for its rename (Store::Commit
  // with `pending`) finishes the insertion of `order` at `position` when it
  // holds exactly the file with that record put in: it is then only synced
  // and renamed. `*finished` says so; anything else in it is left to be
  // written afresh. `old`, when given, is the work-order file as just read
  // ("" for none).
  Status FinishLeftInsertion(int position, const WorkOrder& order, Durability durability,
                             bool* finished, const std::string* old = nullptr);

  FileSystem& files_;
  const char* name_;
};

}  // namespace zv
