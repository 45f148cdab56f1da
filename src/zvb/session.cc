/*
 * Loads the settings into the session and brings the data files to a settled state after an
 * interrupted restore, change or removal. LoadSession records in SettingsProblem whether the
 * settings could be loaded, and SettleFiles goes by that, so loading comes first.
 */
#include "zvb/session.h"

#include "files/backup_set.h"
#include "files/settings.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"
#include "zvb/archive.h"

namespace zv {

namespace {

void ReadSettings(ZvbSession& session) {
  Status s = LoadSettings(session.platform.Files(), &session.Installation);
  if (s.ok()) {
    session.SettingsProblem.reset();
    return;
  }
  SettingsFile settings(session.platform.Files());
  const int64_t length = settings.Length();
  // A negative length is taken as missing; 2990 bytes, for example, is reported as damaged, and a
  // file of the right length passes on the load error.
  session.SettingsProblem =
      length < 0 ? "The settings file zvstuff is missing"
      : length != kSettingsLength
          ? "The settings file zvstuff is damaged: " + std::to_string(length) + " bytes, not " +
                std::to_string(kSettingsLength)
          : "The settings file zvstuff cannot be read: " + s.message();
  // The drive of the backup may still be readable from a short file.
  std::string record;
  if (settings.Read(kBackupOptionsRecord, &record).ok()) {
    session.Installation.BackupOptions = record;
    session.Installation.BackupDrive = DeriveBackupDrive(record);
  }
}

}  // namespace

void LoadSession(ZvbSession& session) {
  ReadSettings(session);
  // Must follow ReadSettings, which sets the drive from the settings; 0 means no override.
  if (session.DriveOverride != 0) session.Installation.BackupDrive = session.DriveOverride;
}

std::string SessionToday(ZvbSession& session) { return SystemDate(session.platform.Now()); }

Status SettleFiles(ZvbSession& session) {
  return SettleDataFiles(session.platform.Files(), SystemDate(session.platform.Now()),
                         !session.SettingsProblem);
}

Status SettleDataFiles(FileSystem& files, const std::string& today, bool settings_usable) {
  // Goes first because it can still put restored files in place, the settings among them, and the
  // later steps work on what is then there.
  Status finished = FinishRestore(files);
  if (!finished.ok()) return finished;
  // A restore copy cut short left its temporary file beside its target.
  Store store(files);
  for (const BackupCopy& copy : kBackupCopies) {
    Status s = store.RemoveCopyLeftover(copy.source);
    if (!s.ok()) return s;
  }
  // The log and archive marks are records of the settings file. Without it the steps below are
  // skipped with OK, so a restore can still replace it.
  if (!settings_usable) return Status::OK();
  Status s = store.Recover(today);
  if (s.ok()) s = store.RemoveLeftovers();
  if (s.ok()) s = FinishRemoval(files);
  return s;
}

}  // namespace zv
