// For tests that need a process of their own: a limit or a failing system
// call that must not touch the test binary, a lock held by another process.
// InChild runs a piece of test code in a forked child and hands back the
// text it returned; FailSyscall makes one system call fail in the calling
// process from then on (a disc that cannot sync, say).
#pragma once

#include <functional>
#include <string>

namespace zv {

// Runs `body` in a forked child; what it returns, or how the child died
// ("killed by signal 25", "exit 3", "exception: ...").
std::string InChild(const std::function<std::string()>& body);

// From now on the system call `nr` (SYS_fsync, ...) fails with `err` in this
// process and the children it makes. False where that cannot be arranged;
// for a forked child only.
bool FailSyscall(long nr, int err);

}  // namespace zv
