// M and D: the installation settings that the maintenance menu re-reads after
// ZVb.exe, set on a screen. M: the four texts that the arrow keys type into a
// comment (records 11-14, written together). D: the backup drive, the first
// character of BackupOptions (record 9; the second, the DOS-shell
// permission, stays as it was).
#pragma once

#include "zvb/functions.h"
#include "zvb/session.h"

namespace zv {

inline constexpr size_t kMacroLength = 10;

FunctionEnd MacroKeySetup(ZvbSession& session);
FunctionEnd SelectBackupDrive(ZvbSession& session);

}  // namespace zv
