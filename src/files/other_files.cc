/*
 * Passes writes on to the file system unless they would change a data file. The methods of
 * OtherFiles ask IsDataFileName about the names they would change and answer with Refused before
 * files_ is called, so a refused call leaves the disk as it was. IsDataFileName goes by a fixed
 * list of names: a new file of the store is protected only once it is added there.
 */
#include "files/other_files.h"

#include <filesystem>

#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"

namespace zv {

namespace {



Status Refused(const std::string& name) {
  return Status::Error("The data file " + name + " is written by the store alone");
}

}  // namespace

bool IsDataFileName(const std::string& name) {
  // Names are looked up without regard to case, and "./HISTORY" is HISTORY:
  // a name in the data directory itself, as the lookup sees it.
  if (name.starts_with('/')) return false;
  // Works on the text alone, without a look at the disk: "sub/../HISTORY" becomes "HISTORY", while
  // "before-restore-1/HISTORY" keeps its parent folder and so is no data file.
  const std::filesystem::path path = std::filesystem::path(name).lexically_normal();
  if (path.has_parent_path()) return false;
  const std::string wanted = Upper(path.string());
  for (const char* data : {kSettingsFile, kSettingsNew, kWorkOrderFile, kWorkOrderNew, kWorkOrderTemp,
                           kWorkOrderBad, kArchiveFile, kHistoryFile, kHistoryTemp, kHistoryBak, kHistoryArchive,
                           kHoursFile, kHoursTemp, kHoursNew}) {
    // Both sides are put in upper case, since a listed name may itself hold small letters.
    if (wanted == Upper(data)) return true;
    // The temporary file of a copy onto a data file.
    if (wanted == Upper(std::string(data) + ".zv-copy")) return true;
  }
  return false;
}

Status OtherFiles::WriteAt(const std::string& name, int64_t offset, std::string_view data) {
  return IsDataFileName(name) ? Refused(name) : files_.WriteAt(name, offset, data);
}

Status OtherFiles::Truncate(const std::string& name, int64_t length) {
  return IsDataFileName(name) ? Refused(name) : files_.Truncate(name, length);
}

Status OtherFiles::Append(const std::string& name, std::string_view data) {
  return IsDataFileName(name) ? Refused(name) : files_.Append(name, data);
}

Status OtherFiles::AppendUnsynced(const std::string& name, std::string_view data) {
  return IsDataFileName(name) ? Refused(name) : files_.AppendUnsynced(name, data);
}

Status OtherFiles::FinishReplacement(const std::string& temp_name, const std::string& name,
                                     Durability folder) {
  // Both names are checked because the rename changes both: it overwrites one and takes the other
  // away.
  if (IsDataFileName(name)) return Refused(name);
  if (IsDataFileName(temp_name)) return Refused(temp_name);
  return files_.FinishReplacement(temp_name, name, folder);
}

Status OtherFiles::Replace(const std::string& name, std::string_view data,
                           const std::string& temp_name) {
  if (IsDataFileName(name)) return Refused(name);
  // The new bytes go through the temporary name first, so a data file named there would be
  // overwritten even when the target is an ordinary file.
  if (IsDataFileName(temp_name)) return Refused(temp_name);
  return files_.Replace(name, data, temp_name);
}

Status OtherFiles::Copy(const std::string& from, const std::string& to) {
  return IsDataFileName(to) ? Refused(to) : files_.Copy(from, to);
}

Status OtherFiles::CreateIfMissing(const std::string& name) {
  return IsDataFileName(name) ? Refused(name) : files_.CreateIfMissing(name);
}

Status OtherFiles::Remove(const std::string& name) {
  return IsDataFileName(name) ? Refused(name) : files_.Remove(name);
}

Status OtherFiles::MakeFolder(const std::string& name) {
  return IsDataFileName(name) ? Refused(name) : files_.MakeFolder(name);
}

}  // namespace zv
