#include "platform/directory_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/child_process_test_support.h"
#include "platform/temp_dir_test_support.h"

namespace zv {
namespace {

// Read by another process: opening and closing the file here would drop a
// lock this process holds.
std::string LockFileText(const TempDir& dir) {
  return InChild([&] {
    std::ifstream in(dir / "zentrova.lock");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  });
}

// What another process finds: "refused by PID" or "taken".
std::string AnotherProcessTries(const std::string& dir) {
  return InChild([&] {
    int holder = -1;
    Status s = HoldDirectoryLock(dir, &holder);
    if (s.ok()) return std::string("taken");
    return s.message() + " by " + std::to_string(holder) + ", holder " +
           std::to_string(DirectoryLockHolder(dir));
  });
}

// A second clock on the same folder is refused while the first lives, and
// a first that is killed leaves the folder free.
TEST(DirectoryLock, OneProcessAtATimeUntilItDies) {
  TempDir temp;
  const std::string dir = temp.path().string();
  EXPECT_EQ(DirectoryLockHolder(dir), 0);
  EXPECT_FALSE(std::filesystem::exists(temp / "zentrova.lock"));  // looking makes nothing

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int holder = 0;
    char answer = HoldDirectoryLock(dir, &holder).ok() ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1) _exit(1);
    for (;;) pause();
  }
  ::close(ready[1]);
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(answer, 'y');

  int holder = 0;
  Status refused = HoldDirectoryLock(dir, &holder);
  EXPECT_EQ(refused.message(), kDirectoryLocked);
  EXPECT_EQ(holder, child);
  EXPECT_EQ(DirectoryLockHolder(dir), child);
  EXPECT_EQ(LockFileText(temp), std::to_string(child) + "\n");

  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(DirectoryLockHolder(dir), 0);
  ASSERT_TRUE(HoldDirectoryLock(dir, &holder).ok());
  EXPECT_EQ(DirectoryLockHolder(dir), getpid());
  EXPECT_EQ(LockFileText(temp), std::to_string(getpid()) + "\n");
  EXPECT_EQ(AnotherProcessTries(dir), std::string(kDirectoryLocked) + " by " +
                                          std::to_string(getpid()) + ", holder " +
                                          std::to_string(getpid()));
}

// A POSIX lock is gone once its process closes any descriptor of the file:
// taking it again and asking who holds it, under any spelling of the
// folder, must not let it go.
TEST(DirectoryLock, LookingAgainKeepsTheLock) {
  TempDir temp;
  const std::string dir = temp.path().string();
  int holder = 0;
  ASSERT_TRUE(HoldDirectoryLock(dir, &holder).ok());
  for (const std::string& same : {dir, dir + "/.", dir + "/../" + temp.path().filename().string()}) {
    EXPECT_TRUE(HoldDirectoryLock(same, &holder).ok()) << same;
    EXPECT_EQ(DirectoryLockHolder(same), getpid()) << same;
    EXPECT_EQ(AnotherProcessTries(dir), std::string(kDirectoryLocked) + " by " +
                                            std::to_string(getpid()) + ", holder " +
                                            std::to_string(getpid()))
        << same;
  }
}

// Programs started from the clock (a shell, ZVb.exe) do not get the lock
// file's descriptor.
TEST(DirectoryLock, ProgramsStartedDoNotInheritIt) {
  TempDir temp;
  int holder = 0;
  ASSERT_TRUE(HoldDirectoryLock(temp.path().string(), &holder).ok());
  FILE* shell = popen("for f in /proc/$$/fd/*; do readlink \"$f\" || true; done", "r");
  ASSERT_NE(shell, nullptr);
  std::string open_files;
  char buf[512];
  while (fgets(buf, sizeof buf, shell) != nullptr) open_files += buf;
  ASSERT_EQ(pclose(shell), 0);
  EXPECT_NE(open_files.find("/dev/"), std::string::npos) << open_files;  // it did list
  EXPECT_EQ(open_files.find("zentrova.lock"), std::string::npos) << open_files;
}

TEST(DirectoryLock, AFolderWhereNoLockCanBeMade) {
  TempDir temp;
  int holder = -1;
  Status s = HoldDirectoryLock((temp / "no-such-folder").string(), &holder);
  EXPECT_EQ(s.message(), "File not found");
  EXPECT_EQ(holder, 0);
  EXPECT_EQ(DirectoryLockHolder((temp / "no-such-folder").string()), 0);
}

}  // namespace
}  // namespace zv
