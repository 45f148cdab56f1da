// One time clock per data directory. The clock holds a lock on the file
// "zentrova.lock" in its data directory for as long as it runs; the other
// programs of the system ask who holds it before they change files there.
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace zv {

// The reason HoldDirectoryLock gives when another process holds the lock.
inline constexpr std::string_view kDirectoryLocked = "Sharing violation";

// The time clock's lock on its data directory: the file "zentrova.lock" there, held with a POSIX
// record lock (fcntl F_SETLK) for the rest of the process; the kernel drops it when the process
// dies, so a crash never leaves the folder locked. The pid of the holder is written into the file.
// Ok when taken; otherwise the reason, and *holder the pid that holds it (0 when unknown).
// Ok again, and nothing opened, when this process holds it already. Another process holding it
// gives kDirectoryLocked; any other reason means no lock could be made there at all.
Status HoldDirectoryLock(const std::string& directory, int* holder);

// The pid that holds the lock of `directory` (fcntl F_GETLK), 0 when nobody does.
// This process's own pid when it holds the lock itself.
int DirectoryLockHolder(const std::string& directory);

}  // namespace zv
