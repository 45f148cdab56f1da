#include "platform/terminal/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/directory_lock.h"
#include "testing/temp_dir.h"
#include "testing/terminal_model.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteScript(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all);
}

// A temporary folder, and environment variables put back afterwards.
class SystemTest : public ::testing::Test {
 protected:
  TempDir temp_;
  fs::path dir_ = temp_.path();
  ScopedEnv env_;
};

TEST_F(SystemTest, PrinterFileIsAppendedTo) {
  std::string target = (dir_ / "LPT1.txt").string();
  std::string error;
  ASSERT_TRUE(SendToPrinter(target, "line 1\r\n", &error, nullptr)) << error;
  ASSERT_TRUE(SendToPrinter(target, "over\rprint\r\n\f", &error, nullptr)) << error;
  EXPECT_EQ(ReadFile(target), "line 1\r\nover\rprint\r\n\f");
}

TEST_F(SystemTest, PrinterCommandGetsTheBytesOnItsStdin) {
  std::string out = (dir_ / "piped").string();
  std::string error;
  ASSERT_TRUE(SendToPrinter("|cat >> '" + out + "'", "A\r\n", &error, nullptr)) << error;
  ASSERT_TRUE(SendToPrinter("|cat >> '" + out + "'", "B\r\n", &error, nullptr)) << error;
  EXPECT_EQ(ReadFile(out), "A\r\nB\r\n");
  // More than a pipe holds at once, and more than a FIFO does.
  std::string report;
  for (int line = 0; report.size() < (1u << 20); ++line) report += "line " + std::to_string(line) + "\r\n";
  ASSERT_TRUE(SendToPrinter("|cat > '" + out + "'", report, &error, nullptr)) << error;
  EXPECT_EQ(ReadFile(out), report);
  fs::path fifo = dir_ / "lp-fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadFile(fifo); });
  // The reader may not have opened it yet: then it is not ready, and the
  // next job goes through.
  bool sent = false;
  for (int i = 0; i < 100 && !sent; ++i) {
    sent = SendToPrinter(fifo.string(), report, &error, nullptr);
    if (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!sent) {  // lets the reader go
    int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) ::close(writer);
  }
  reader.join();
  EXPECT_TRUE(sent) << error;
  EXPECT_EQ(received, report);
}

// A printer that does not take the bytes, or a printer command that does
// not end, gives "Not ready" within its few seconds; the clock does not
// wait for it. (Run side by side: each case takes its few seconds.)
TEST_F(SystemTest, APrinterThatHangsIsNotReadySoon) {
  fs::path unread = dir_ / "unread-fifo";
  fs::path full = dir_ / "full-fifo";
  fs::path left_behind = dir_ / "left-behind";
  ASSERT_EQ(mkfifo(unread.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(full.c_str(), 0600), 0);
  // A reader that never reads: the FIFO fills and then takes nothing.
  int reader = ::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const std::string line = "x\r\n";
  const std::string big(1 << 20, 'x');
  struct Case {
    std::string what;
    std::string target;
    const std::string& bytes;
  } cases[] = {
      {"a FIFO nobody reads", unread.string(), line},
      {"a FIFO whose reader never reads", full.string(), big},
      {"a command that never reads", "|sleep 30", big},
      {"a command that never reads a line", "|sleep 30", line},
      {"a command that reads but never ends", "|cat > /dev/null; sleep 30", big},
      {"a command whose child never ends",
       "|sleep 30 & echo $! > '" + left_behind.string() + "'; cat > /dev/null; wait", line},
  };
  struct Outcome {
    bool sent;
    std::string error;
    double seconds;
  };
  std::vector<std::future<Outcome>> outcomes;
  for (const Case& c : cases) {
    outcomes.push_back(std::async(std::launch::async, [&c] {
      auto start = std::chrono::steady_clock::now();
      Outcome o{};
      o.sent = SendToPrinter(c.target, c.bytes, &o.error, nullptr);
      o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return o;
    }));
  }
  for (size_t i = 0; i < outcomes.size(); ++i) {
    Outcome o = outcomes[i].get();
    EXPECT_FALSE(o.sent) << cases[i].what;
    EXPECT_EQ(o.error, "Not ready") << cases[i].what;
    EXPECT_LT(o.seconds, 20) << cases[i].what;  // the command alone would take 30
  }
  ::close(reader);
  // The command's own child went with it (once its parent reaps it).
  std::string pid = ReadFile(left_behind);
  ASSERT_FALSE(pid.empty());
  pid.erase(pid.find_last_not_of("\n") + 1);
  fs::path stat = "/proc/" + pid + "/stat";
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    std::string text = ReadFile(stat);
    size_t close_paren = text.rfind(')');
    gone = text.empty() || (close_paren != std::string::npos && text.substr(close_paren + 2, 1) == "Z");
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(gone) << "the command's child " << pid << " still runs";
}

TEST_F(SystemTest, PrinterFailuresSayWhyInPlainWords) {
  struct Case {
    std::string target;
    std::string reason;
  } cases[] = {
      {"|exit 3", "Not ready"},                            // the command failed
      {"|true", "Not ready"},                              // ... or read nothing: the bytes are lost
      {(dir_ / "no-such-folder" / "lp").string(), "Not ready"},
      {"/dev/zentrova-no-such-printer", "Not ready"},      // a device is never created
      {"", "Not ready"},
  };
  std::string big(1 << 20, 'x');  // more than a pipe holds, for "|true"
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(SendToPrinter(c.target, big, &error, nullptr)) << c.target;
    EXPECT_EQ(error, c.reason) << c.target;
  }
  EXPECT_FALSE(fs::exists("/dev/zentrova-no-such-printer"));
  if (geteuid() != 0) {  // root may write anywhere
    fs::path locked = dir_ / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(SendToPrinter((locked / "lp").string(), "x", &error, nullptr));
    EXPECT_EQ(error, "Access denied");
  }
}

// What a printer took before it stopped is said, so that only the rest is
// sent again: a FIFO whose reader stops reading holds exactly that much.
TEST_F(SystemTest, APrinterThatStopsSaysHowMuchItTook) {
  fs::path full = dir_ / "full-fifo";
  ASSERT_EQ(mkfifo(full.c_str(), 0600), 0);
  int reader = ::open(full.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string bytes;
  for (int line = 0; bytes.size() < (1u << 20); ++line) bytes += "line " + std::to_string(line) + "\r\n";
  std::string error;
  size_t taken = 12345;
  EXPECT_FALSE(SendToPrinter(full.string(), bytes, &error, &taken));
  EXPECT_EQ(error, "Not ready");
  std::string received;
  char buffer[4096];
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
  ::close(reader);
  EXPECT_GT(taken, 0u);
  EXPECT_LT(taken, bytes.size());
  EXPECT_EQ(received, bytes.substr(0, taken));

  struct Case {
    std::string target;
    bool sent;
    size_t taken;
  } cases[] = {
      {(dir_ / "LPT1.txt").string(), true, 7},
      {"|cat > /dev/null", true, 7},
      {"|cat > /dev/null; exit 1", false, 0},  // a command that failed printed nothing
      {(dir_ / "no-such-folder" / "lp").string(), false, 0},
  };
  for (const Case& c : cases) {
    taken = 12345;
    EXPECT_EQ(SendToPrinter(c.target, "line\r\n\f", &error, &taken), c.sent) << c.target;
    EXPECT_EQ(taken, c.taken) << c.target;
  }
}

// The start-up check names a printer that cannot work before anything is
// printed, and sends nothing; a file not there yet is fine.
TEST_F(SystemTest, APrinterIsCheckedWithoutPrinting) {
  fs::path fifo = dir_ / "unread-fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::path existing = dir_ / "journal.txt";
  std::ofstream(existing) << "old";
  fs::create_directory(dir_ / "bin");
  WriteScript(dir_ / "bin" / "myspool", "cat > /dev/null");
  env_.Set("PATH", ((dir_ / "bin").string() + ":/usr/bin:/bin").c_str());
  struct Case {
    std::string target;
    std::string reason;  // "" when fine
  } cases[] = {
      {(dir_ / "LPT1.txt").string(), ""},                     // made at the first print
      {existing.string(), ""},
      {"LPT1.txt", ""},                                       // in the data folder
      {"/dev/null", ""},
      {"/dev/usb/zentrova-no-such-lp", "no such device"},
      {(dir_ / "no-such-folder" / "lp.txt").string(), "its folder does not exist"},
      {(existing / "lp.txt").string(), "its folder does not exist"},  // a file in the way
      {fifo.string(), "nobody reads it"},
      {"|myspool -d journal", ""},
      {"|cat > /dev/null", ""},
      {"|zentrova-no-such-spooler -d journal", "Bad command or file name"},
      {"| exec cat > /dev/null", ""},                          // the shell's own word
      {"|LANG=C lp", ""},                                      // an assignment: not judged
      {"", "no printer is named"},
  };
  for (const Case& c : cases) {
    Status status = CheckPrinterTarget(c.target);
    EXPECT_EQ(status.ok() ? "" : status.message(), c.reason) << c.target;
  }
  EXPECT_FALSE(fs::exists(dir_ / "LPT1.txt"));
  EXPECT_EQ(ReadFile(existing), "old");
  if (geteuid() != 0) {  // root may write anywhere
    fs::path locked = dir_ / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(CheckPrinterTarget((locked / "lp").string()).message(), "Access denied");
  }
}

TEST_F(SystemTest, ProgramsAreFoundInTheProgramFolderFirst) {
  fs::create_directory(dir_ / "prog");
  fs::create_directory(dir_ / "bin");
  WriteScript(dir_ / "prog" / "logo", "exit 0");
  WriteScript(dir_ / "bin" / "logo", "exit 0");
  WriteScript(dir_ / "bin" / "noon", "exit 0");
  std::ofstream(dir_ / "bin" / "plain") << "not executable";
  env_.Set("PATH", (dir_ / "bin").string().c_str());

  EXPECT_EQ(FindProgram((dir_ / "prog").string(), "logo"), (dir_ / "prog" / "logo").string());
  EXPECT_EQ(FindProgram((dir_ / "prog").string(), "noon"), (dir_ / "bin" / "noon").string());
  EXPECT_EQ(FindProgram((dir_ / "prog").string(), "plain"), "");
  EXPECT_EQ(FindProgram((dir_ / "prog").string(), "missing"), "");
}

TEST_F(SystemTest, ArgumentsReachTheProgramAsTheyAre) {
  fs::path script = dir_ / "show";
  fs::path out = dir_ / "args";
  WriteScript(script, "for a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + out.string() + "'");
  // Blanks, quotes and shell syntax in an argument are no commands.
  ASSERT_TRUE(RunProgram(script.string(), {"show", "\x0f" "A", "two words", "; touch x", "$(id)"}));
  EXPECT_EQ(ReadFile(out), "[\x0f" "A][two words][; touch x][$(id)]");
  EXPECT_FALSE(fs::exists(dir_ / "x"));
}

// Only the program the lock is lent to gets its descriptor, and the
// variable that names it; any other program gets neither, also when the
// variable came from outside.
TEST_F(SystemTest, ALentLockReachesOnlyTheProgramItIsLentTo) {
  const fs::path lock = dir_ / "zentrova.lock";
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  const fs::path out = dir_ / "seen";
  WriteScript(dir_ / "look", "{ printf '%s ' \"${ZENTROVA_LOCK_FD-none}\"; "
                             "readlink /proc/$$/fd/$1 || echo closed; } > '" + out.string() + "'");
  const std::string number = std::to_string(fd);
  env_.Set(kLentLockVariable, number.c_str());
  ASSERT_TRUE(RunProgram((dir_ / "look").string(), {"look", number}));
  EXPECT_EQ(ReadFile(out), "none closed\n");
  ASSERT_TRUE(RunProgram((dir_ / "look").string(), {"look", number}, fd));
  EXPECT_EQ(ReadFile(out), number + " " + lock.string() + "\n");
  // Still close-on-exec here: the next program does not get it.
  ASSERT_TRUE(RunProgram((dir_ / "look").string(), {"look", number}));
  EXPECT_EQ(ReadFile(out), "none closed\n");
  ::close(fd);
}

// A program that cannot be carried out was not started ("Bad command or
// file name"); one that ran was, whatever it returned.
TEST_F(SystemTest, AProgramThatCannotBeExecutedWasNotStarted) {
  // Executable files: one whose first line names an interpreter that is
  // not there, and one that is no program at all.
  std::ofstream(dir_ / "no-interpreter") << "#!/no/such/interpreter\nexit 0\n";
  std::ofstream(dir_ / "not-a-program") << "\x01\x02 plain bytes\n";
  for (const char* name : {"no-interpreter", "not-a-program"}) {
    fs::permissions(dir_ / name, fs::perms::owner_all);
  }
  WriteScript(dir_ / "fails", "exit 127");
  struct Case {
    std::string path;
    bool started;
  } cases[] = {
      {(dir_ / "no-interpreter").string(), false},
      {(dir_ / "not-a-program").string(), false},
      {(dir_ / "missing").string(), false},
      {(dir_ / "fails").string(), true},
      {"/bin/true", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunProgram(c.path, {fs::path(c.path).filename().string()}), c.started) << c.path;
  }
}

TEST_F(SystemTest, DriveFolders) {
  env_.Set("ZENTROVA_DRIVE_A", (dir_ / "stick").string().c_str());
  env_.Set("ZENTROVA_DRIVE_B", nullptr);
  env_.Set("XDG_DATA_HOME", (dir_ / "xdg").string().c_str());
  // A named folder is used as it is; it is not made (the stick may be out).
  EXPECT_EQ(DriveFolderFor('A'), (dir_ / "stick").string());
  EXPECT_FALSE(fs::exists(dir_ / "stick"));
  // The default one is made when first asked for.
  EXPECT_EQ(DriveFolderFor('b'), (dir_ / "xdg" / "zentrova" / "drive-B").string());
  EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "zentrova" / "drive-B"));

  env_.Set("XDG_DATA_HOME", nullptr);
  env_.Set("HOME", (dir_ / "home").string().c_str());
  EXPECT_EQ(DriveFolderFor('C'), (dir_ / "home" / ".local/share/zentrova/drive-C").string());
}

TEST_F(SystemTest, AvailableMemoryIsSomeOfTheMachines) {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  int64_t total_kb = -1;
  meminfo >> key >> total_kb;
  ASSERT_EQ(key, "MemTotal:");
  int64_t bytes = AvailableMemory();
  EXPECT_GT(bytes, 0);
  EXPECT_LE(bytes, total_kb * 1024);
}

}  // namespace
}  // namespace zv
