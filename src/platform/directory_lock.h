// One program at a time changes a data directory. The time clock, ORDSCAN
// and ZVb.exe each hold a lock on the file "zentrova.lock" there for as long
// as they run; a program that finds it held says who holds it and starts
// nothing. ZVb.exe started from the clock's menu works under the clock's
// lock, which the clock lends it.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace zv {

// The lock's file in the data directory.
inline constexpr const char* kDirectoryLockFile = "zentrova.lock";

// The reason HoldDirectoryLock gives when another process holds the lock.
inline constexpr std::string_view kDirectoryLocked = "Sharing violation";

// The environment variable through which a lent lock's descriptor is named
// to the program that gets it.
inline constexpr const char* kLentLockVariable = "ZENTROVA_LOCK_FD";

// Who holds a folder's lock, as the lock file tells it.
struct LockHolder {
  int pid = 0;          // 0: nobody, or not known
  std::string program;  // as the holder named itself ("Zentrova", "ORDSCAN", "ZVb.exe"); may be ""
};

// The lock on `directory`'s "zentrova.lock", held as an open file
// description lock (fcntl F_OFD_SETLK) for the rest of the process: the
// kernel drops it when the last descriptor of it closes, so a crash never
// leaves the folder locked, and a program it is lent to keeps it while it
// runs. `program` and the pid are written into the file for whoever finds
// it held.
//   Ok: taken, or this process holds it already (nothing opened again).
//   kLocked: another process holds it; *holder says who.
//   Any other code: no lock can be made there (a folder or a symbolic link
//   in the lock file's place, a folder that may not be written, ...); the
//   message says why in plain words.
Status HoldDirectoryLock(const std::string& directory, std::string_view program,
                         LockHolder* holder);

// Who holds the lock of `directory`; pid 0 when nobody does.
LockHolder DirectoryLockHolder(const std::string& directory);

// The descriptor of this process's lock on `directory`, to be handed to a
// program that is to work under it (see RunProgram); -1 when this process
// holds none there.
int LendableLockDescriptor(const std::string& directory);

// In a program that was lent a lock: takes it over when the descriptor
// named by kLentLockVariable is the lock of `directory` and holds it. The
// variable is removed either way. A descriptor of the same file opened
// anew, by anyone, holds nothing and is refused: only the holder can lend
// it. Ok when this process now holds the lock; otherwise nothing is held
// and the caller takes the lock the usual way.
Status HoldLentDirectoryLock(const std::string& directory);

}  // namespace zv
