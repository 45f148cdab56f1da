#include "platform/terminal/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/temp_dir_test_support.h"
#include "platform/terminal/terminal_test_support.h"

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
  ASSERT_TRUE(SendToPrinter(target, "line 1\r\n", &error)) << error;
  ASSERT_TRUE(SendToPrinter(target, "over\rprint\r\n\f", &error)) << error;
  EXPECT_EQ(ReadFile(target), "line 1\r\nover\rprint\r\n\f");
}

TEST_F(SystemTest, PrinterCommandGetsTheBytesOnItsStdin) {
  std::string out = (dir_ / "piped").string();
  std::string error;
  ASSERT_TRUE(SendToPrinter("|cat >> '" + out + "'", "A\r\n", &error)) << error;
  ASSERT_TRUE(SendToPrinter("|cat >> '" + out + "'", "B\r\n", &error)) << error;
  EXPECT_EQ(ReadFile(out), "A\r\nB\r\n");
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
    EXPECT_FALSE(SendToPrinter(c.target, big, &error)) << c.target;
    EXPECT_EQ(error, c.reason) << c.target;
  }
  EXPECT_FALSE(fs::exists("/dev/zentrova-no-such-printer"));
  if (geteuid() != 0) {  // root may write anywhere
    fs::path locked = dir_ / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    EXPECT_FALSE(SendToPrinter((locked / "lp").string(), "x", &error));
    EXPECT_EQ(error, "Access denied");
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
