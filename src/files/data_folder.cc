#include "files/data_folder.h"

#include "files/backup_set.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/work_order_file.h"

namespace zv {

namespace {

const char kAdvice[] =
    "Nothing has been changed. Only files of its own are used in the data folder: move what is "
    "named away (its file from the backup drive can take its place), then start again.";

}  // namespace

const std::vector<std::string>& DataFolderNames() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names = {
        kSettingsFile, kSettingsNew,   kWorkOrderFile, kWorkOrderNew, kWorkOrderTemp,
        kWorkOrderBad, kHistoryFile,   kHistoryTemp,   kHistoryBak,   kHoursFile,
        kHoursTemp,    kHoursNew,      kHistoryArchive, kArchiveFile,
    };
    // What a restore leaves for the next start to finish: its marker and
    // the complete copies it renames over the data files.
    names.push_back(kRestoreMarker);
    for (const BackupCopy& copy : kBackupCopies) {
      names.push_back(std::string(copy.source) + kRestoreTempSuffix);
    }
    return names;
  }();
  return kNames;
}

std::vector<std::string> VetDataFolder(FileSystem& files, const std::vector<std::string>& more) {
  std::vector<std::string> problems;
  auto vet = [&](const std::string& name) {
    const Status s = files.VetFile(name);
    if (!s.ok()) problems.push_back(s.message());
  };
  for (const std::string& name : DataFolderNames()) vet(name);
  for (const std::string& name : more) vet(name);
  // The lock is not among them: taking it (HoldDirectoryLock) refuses a
  // link or a folder there in words of its own, and opening it here would
  // drop a lock this process holds.
  return problems;
}

std::optional<std::string> DataFolderRefusal(FileSystem& files,
                                             const std::vector<std::string>& more) {
  const std::vector<std::string> problems = VetDataFolder(files, more);
  if (problems.empty()) return std::nullopt;
  std::string text;
  for (const std::string& problem : problems) text += problem + ".\n";
  return text + kAdvice + "\n";
}

}  // namespace zv
