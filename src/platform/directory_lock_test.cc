#include "platform/directory_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// Read by another process, so that no descriptor of the file is opened
// here.
std::string LockFileText(const TempDir& dir) {
  return InChild([&] {
    std::ifstream in(dir / "zentrova.lock");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  });
}

std::string Said(const LockHolder& holder) {
  return std::to_string(holder.pid) + " " + holder.program;
}

// What another process finds: "taken", or "refused by WHO, holder WHO".
std::string AnotherProcessTries(const std::string& dir) {
  return InChild([&] {
    LockHolder holder;
    Status s = HoldDirectoryLock(dir, "ZVb.exe", &holder);
    if (s.ok()) return std::string("taken");
    return std::string(s.Is(StatusCode::kLocked) ? "refused" : "failed") + " by " + Said(holder) +
           ", holder " + Said(DirectoryLockHolder(dir));
  });
}

// A process that takes the lock as `program` and then waits to be killed.
pid_t HolderProcess(const std::string& dir, const char* program) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    LockHolder holder;
    char answer = HoldDirectoryLock(dir, program, &holder).ok() ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1) _exit(1);
    for (;;) pause();
  }
  ::close(ready[1]);
  char answer = 0;
  const bool told = ::read(ready[0], &answer, 1) == 1;
  ::close(ready[0]);
  if (!told || answer != 'y') {
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

void KillAndWait(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

// One program at a time on a folder, whichever it is: the others are told
// which program holds it and its pid; a holder that is killed leaves the
// folder free.
TEST(DirectoryLock, OneProgramAtATimeUntilItDies) {
  TempDir temp;
  const std::string dir = temp.path().string();
  EXPECT_EQ(DirectoryLockHolder(dir).pid, 0);
  EXPECT_FALSE(fs::exists(temp / "zentrova.lock"));  // looking makes nothing

  const pid_t clock = HolderProcess(dir, "Zentrova");
  ASSERT_GT(clock, 0);
  LockHolder holder;
  Status refused = HoldDirectoryLock(dir, "ORDSCAN", &holder);
  EXPECT_TRUE(refused.Is(StatusCode::kLocked));
  EXPECT_EQ(refused.message(), kDirectoryLocked);
  EXPECT_EQ(Said(holder), std::to_string(clock) + " Zentrova");
  EXPECT_EQ(Said(DirectoryLockHolder(dir)), std::to_string(clock) + " Zentrova");
  EXPECT_EQ(LockFileText(temp), std::to_string(clock) + " Zentrova\n");

  KillAndWait(clock);
  EXPECT_EQ(DirectoryLockHolder(dir).pid, 0);
  // The next holder's shorter text does not keep the end of the longer one.
  const std::string seen = InChild([&] {
    LockHolder h;
    if (!HoldDirectoryLock(dir, "ZVb.exe", &h).ok()) return std::string("not taken");
    const std::string mine = std::to_string(getpid()) + " ZVb.exe";
    std::string out;
    if (LockFileText(temp) != mine + "\n") out += "file: " + LockFileText(temp) + "; ";
    if (Said(DirectoryLockHolder(dir)) != mine) out += "holder; ";
    if (AnotherProcessTries(dir) != "refused by " + mine + ", holder " + mine) {
      out += "another: " + AnotherProcessTries(dir);
    }
    return out.empty() ? std::string("named") : out;
  });
  EXPECT_EQ(seen, "named");
}

// Taking the lock again and asking who holds it, under any spelling of the
// folder, opens nothing anew and keeps it.
TEST(DirectoryLock, LookingAgainKeepsTheLock) {
  TempDir temp;
  const std::string dir = temp.path().string();
  const std::string result = InChild([&] {
    LockHolder holder;
    if (!HoldDirectoryLock(dir, "Zentrova", &holder).ok()) return std::string("not taken");
    const std::string mine = std::to_string(getpid()) + " Zentrova";
    std::string out;
    for (const std::string& same :
         {dir, dir + "/.", dir + "/../" + temp.path().filename().string()}) {
      if (!HoldDirectoryLock(same, "Zentrova", &holder).ok()) out += "again refused; ";
      if (Said(DirectoryLockHolder(same)) != mine) out += "holder " + same + "; ";
      if (AnotherProcessTries(dir) != "refused by " + mine + ", holder " + mine) {
        out += "another: " + AnotherProcessTries(dir) + "; ";
      }
    }
    return out.empty() ? std::string("kept") : out;
  });
  EXPECT_EQ(result, "kept");
}

// Programs started from the clock (a shell, "noon") do not get the lock
// file's descriptor.
TEST(DirectoryLock, ProgramsStartedDoNotInheritIt) {
  TempDir temp;
  const std::string result = InChild([&] {
    LockHolder holder;
    if (!HoldDirectoryLock(temp.path().string(), "Zentrova", &holder).ok()) return std::string("x");
    FILE* shell = popen("for f in /proc/$$/fd/*; do readlink \"$f\" || true; done", "r");
    if (shell == nullptr) return std::string("no shell");
    std::string open_files;
    char buf[512];
    while (fgets(buf, sizeof buf, shell) != nullptr) open_files += buf;
    pclose(shell);
    return open_files;
  });
  EXPECT_NE(result.find("/dev/"), std::string::npos) << result;  // it did list
  EXPECT_EQ(result.find("zentrova.lock"), std::string::npos) << result;
}

// Where no lock can be made, the reason is plain, it is not "locked" (so no
// program takes it for another one running), and nothing is followed or
// made in the lock file's place.
TEST(DirectoryLock, AFolderWhereNoLockCanBeMade) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> arrange;
    long failing_call;  // a system call that fails with EROFS, 0: none
    std::string message;
  } cases[] = {
      {"no such folder", [](const fs::path& dir) { fs::remove_all(dir); }, 0, "File not found"},
      {"a folder in its place",
       [](const fs::path& dir) { fs::create_directory(dir / "zentrova.lock"); }, 0,
       "zentrova.lock is a folder, not a file"},
      {"a link to a file",
       [](const fs::path& dir) {
         std::ofstream(dir / "target") << "kept";
         fs::create_symlink(dir / "target", dir / "zentrova.lock");
       },
       0, "zentrova.lock is a symbolic link, not a file"},
      {"a link to nothing",
       [](const fs::path& dir) { fs::create_symlink(dir / "made", dir / "zentrova.lock"); }, 0,
       "zentrova.lock is a symbolic link, not a file"},
      {"a FIFO", [](const fs::path& dir) { mkfifo((dir / "zentrova.lock").c_str(), 0644); }, 0,
       "zentrova.lock is not a plain file"},
      {"a read-only folder", [](const fs::path&) {}, SYS_openat, "zentrova.lock: Access denied"},
  };
  for (const Case& c : cases) {
    TempDir temp;
    const fs::path dir = temp / "data";
    fs::create_directory(dir);
    c.arrange(dir);
    const std::string result = InChild([&] {
      if (c.failing_call != 0 && !FailSyscall(c.failing_call, EROFS)) return std::string("no seccomp");
      LockHolder holder{7, "x"};
      Status s = HoldDirectoryLock(dir.string(), "Zentrova", &holder);
      if (s.ok()) return std::string("taken");
      return std::string(s.Is(StatusCode::kLocked) ? "locked: " : "") + s.message() +
             (holder.pid == 0 && holder.program.empty() ? "" : " (a holder named)") +
             (DirectoryLockHolder(dir.string()).pid == 0 ? "" : " (a holder found)");
    });
    EXPECT_EQ(result, c.message) << c.name;
    EXPECT_FALSE(fs::exists(dir / "made")) << c.name;
    if (fs::exists(dir / "target")) {
      std::ifstream in(dir / "target");
      std::string text;
      in >> text;
      EXPECT_EQ(text, "kept") << c.name;
    }
  }
}

// ZVb.exe from the clock's menu works under the clock's lock: the clock's
// own descriptor, handed down, holds it, and keeps holding it if the clock
// dies meanwhile. The same file opened anew by anyone, another file or a
// made-up number hold nothing.
TEST(DirectoryLock, ALentLockHoldsOnlyThroughTheLendersDescriptor) {
  TempDir temp;
  const std::string dir = temp.path().string();
  std::ofstream(temp / "other") << "x";
  // Each way of naming a lent lock, tried by a process of the holder's.
  struct Case {
    const char* name;
    std::function<int(int lent)> descriptor;  // what the variable names; -1: "abc"
    bool held;
  } cases[] = {
      {"the lender's descriptor", [](int lent) { return lent; }, true},
      {"the lock file opened anew",
       [&](int) { return ::open((temp / "zentrova.lock").c_str(), O_RDWR); }, false},
      {"another file", [&](int) { return ::open((temp / "other").c_str(), O_RDWR); }, false},
      {"no number", [](int) { return -1; }, false},
      {"a closed descriptor", [](int) { return 999; }, false},
  };
  for (const Case& c : cases) {
    const std::string result = InChild([&] {
      LockHolder holder;
      if (!HoldDirectoryLock(dir, "Zentrova", &holder).ok()) return std::string("not taken");
      const int lent = LendableLockDescriptor(dir);
      if (lent < 0) return std::string("nothing to lend");
      return InChild([&] {
        const int fd = c.descriptor(lent);
        ::setenv(kLentLockVariable, fd < 0 ? "abc" : std::to_string(fd).c_str(), 1);
        Status s = HoldLentDirectoryLock(dir);
        std::string out = s.ok() ? "held" : "refused";
        if (std::getenv(kLentLockVariable) != nullptr) out += ", the variable stays";
        return out;
      });
    });
    EXPECT_EQ(result, c.held ? "held" : "refused") << c.name;
  }

  // The lender dies; the program it lent the lock to keeps the folder. (The
  // borrower is this child's again once the lender is gone.)
  const std::string kept = InChild([&] {
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return std::string("no subreaper");
    int ready[2];
    if (pipe(ready) != 0) return std::string("no pipe");
    pid_t lender = fork();
    if (lender == 0) {
      LockHolder holder;
      if (!HoldDirectoryLock(dir, "Zentrova", &holder).ok()) _exit(1);
      const int lent = LendableLockDescriptor(dir);
      pid_t borrower = fork();
      if (borrower == 0) {
        ::setenv(kLentLockVariable, std::to_string(lent).c_str(), 1);
        const int answer = HoldLentDirectoryLock(dir).ok() ? static_cast<int>(getpid()) : 0;
        if (::write(ready[1], &answer, sizeof answer) != sizeof answer) _exit(1);
        for (;;) pause();
      }
      for (;;) pause();
    }
    ::close(ready[1]);
    int borrower = 0;
    const bool told = ::read(ready[0], &borrower, sizeof borrower) == sizeof borrower;
    ::close(ready[0]);
    KillAndWait(lender);
    if (!told || borrower <= 0) return std::string("not lent");
    std::string out = "lender gone: " + AnotherProcessTries(dir).substr(0, 7);
    KillAndWait(borrower);
    return out + "; borrower gone: " + AnotherProcessTries(dir);
  });
  EXPECT_EQ(kept, "lender gone: refused; borrower gone: taken");
}

}  // namespace
}  // namespace zv
