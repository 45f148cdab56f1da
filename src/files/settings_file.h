// The settings file "zvstuff": 300 records of 10 bytes (3000 bytes), each one
// blank-padded text field. The record map and the derived values are in
// docs/file-formats.md. Every call opens the file, works and closes it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace zv {

inline constexpr const char* kSettingsFile = "zvstuff";
// A whole new settings file is written under this name, then renamed.
inline constexpr const char* kSettingsNew = "zvstuff.new";
inline constexpr int kSettingsRecordLength = 10;
inline constexpr int kSettingsRecords = 300;
inline constexpr int64_t kSettingsLength = 3000;
// The employee slots 1 ... 33, seven records each from record 14.
inline constexpr int kEmployees = 33;

enum SettingsRecord {
  kItemWordRecord = 1,
  kHeaderWordRecord = 2,
  kLastStartDateRecord = 3,
  kSiteNameRecord = 4,  // records 4-7 (35 characters), unused by the record map
  kBackupOptionsRecord = 9,
  kMacroUpRecord = 11,
  kMacroDownRecord = 12,
  kMacroRightRecord = 13,
  kMacroLeftRecord = 14,
  kPasswordRecord = 15,
  // The log mark: how much of the history every change is done for, with a
  // check of the last entry it covers (files/log_mark.h); unused by the
  // record map, blank or a plain byte count in older files.
  kLogMarkRecord = 16,
  kHistoryLimitRecord = 17,
  kHoursClearedTimeRecord = 18,
  kHoursClearedDateRecord = 19,
  // The archive's length in bytes before the records that ZVb.exe is
  // removing from the work-order file were appended to it (zvb/archive.h);
  // blank while no removal is under way. Unused by the record map.
  kArchiveMarkRecord = 251,
  // The slot of the change past the log mark, tied to its entry (files/store.h):
  // a change carried out again from its entry is done for that slot, not for
  // the first one with the name the entry holds. Unused by the record map.
  kChangeSlotRecord = 252,
  // The length of "HISTORY.arc" before the entries that the history
  // shortening takes off were appended to it (Store::ReplaceHistory); blank
  // while no shortening is under way.
  kHistoryArchiveMarkRecord = 253,
  // Records 257-266 (all in the file's last 512 bytes): the redo of an
  // amendment of the last history entry, written and synced before the
  // entry is rewritten in place, blanked after (files/store.h).
  kAmendRedoRecord = 257,
};
inline constexpr int kAmendRedoRecords = 10;

// Employee fields: record 7 * e + field.
enum EmployeeField {
  kEmpName = 13,
  kEmpLastOrder = 14,
  kEmpHours = 15,
  kEmpInTime = 16,
  kEmpInDate = 17,
  kEmpDayTime = 18,
  // The seventh record of the group, unused by the record map: which close
  // was last booked on EmpDayTime beside it (files/store.h).
  kEmpBookingMark = 19,
};
inline int EmpRecord(int employee, EmployeeField field) { return 7 * employee + field; }

// Added to every character code of the padded password in its stored form.
inline constexpr int kPasswordOffset = 101;

class SettingsFile {
 public:
  explicit SettingsFile(FileSystem& files) : files_(files) {}

  // File length in bytes; -1 when missing.
  int64_t Length();
  // The 10 bytes of record n. A file too short to hold it is an error.
  Status Read(int record, std::string* text);
  // The whole file at once; anything but 3000 bytes is an error.
  Status ReadAll(std::string* data);
  // Makes the settings file from `data` (3000 bytes) where none is; an
  // existing one, also one another process made meanwhile, is refused.
  Status Create(const std::string& data);

 private:
  // The writers are the store's (and the test door's): a change of the
  // settings anywhere else does not compile (Store::WriteSettings and its
  // like are the ways to change them).
  friend class Store;
  friend class FileDoor;

  // Stores `text` padded or cut to 10 bytes as record n; no other record changes.
  Status Write(int record, std::string_view text);
  // Several records in one write in place: the bytes from the first changed
  // record to the last, the records between as they stand. The file needs
  // no new space, so a full disc does not stop it, and a kill leaves all of
  // them written or none.
  Status WriteMany(const std::vector<std::pair<int, std::string>>& records,
                   Durability durability = Durability::kSynced);

  FileSystem& files_;
};

// Record n of a whole file read with ReadAll (blank past its end).
std::string SettingsRecordOf(const std::string& data, int record);

// --- Derived values and their defaults.
std::string DeriveItemWord(std::string_view record);       // "work order" when blank
std::string DeriveColumnWord(std::string_view record);     // "W.ORDER " when blank
char DeriveBackupDrive(std::string_view record);           // 'A'-'D', else 'B'
bool DeriveShellAllowed(std::string_view record);          // character 2 is "X"
std::string DeriveMacro(std::string_view record);          // trimmed + one blank
int DeriveHistoryLimit(std::string_view record);           // 100 ... 10000
std::string DeriveSiteName(std::string_view records_4_to_7);  // 35 characters

// The password padded to 10, each code raised by kPasswordOffset, and back.
std::string StoredPassword(std::string_view password);
std::string PasswordFromStored(std::string_view stored);

// A new installation's settings file: 300 blank records, the password in its
// stored form, the names in their slots with clocked hours " 0.00", the site
// title, the log mark of the history on the disc (of an empty one when there
// is none; blank when it is not whole entries, which the next start reports),
// and then `records` (installation settings, each padded or cut to 10 bytes)
// on top. Refuses to overwrite an existing file, and to guess at a history it
// cannot read.
Status CreateSettingsFile(FileSystem& files, const std::string& password,
                          const std::map<int, std::string>& names,
                          const std::string& site,
                          const std::vector<std::pair<int, std::string>>& records = {});

}  // namespace zv
