#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/faulty_file_system.h"
#include "platform/temp_dir_test_support.h"

namespace zv {
namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { fs = NewPosixFileSystem(dir); }
  std::string Contents(const std::string& name) {
    std::string data;
    EXPECT_TRUE(fs->ReadAll(name, &data).ok()) << name;
    return data;
  }
  TempDir temp;
  std::string dir = temp.path().string();
  std::unique_ptr<FileSystem> fs;
};

TEST_F(PosixFileSystemTest, NamesAreFoundWithoutRegardToCase) {
  std::ofstream(dir + "/workorde.rs") << "old";
  EXPECT_EQ(fs->Size("WORKORDE.rs"), 3);
  ASSERT_TRUE(fs->Append("WORKORDE.rs", "+").ok());
  EXPECT_EQ(Contents("workorde.rs"), "old+");
  EXPECT_FALSE(std::filesystem::exists(dir + "/WORKORDE.rs") &&
               !std::filesystem::equivalent(dir + "/WORKORDE.rs", dir + "/workorde.rs"));
}

TEST_F(PosixFileSystemTest, MissingFiles) {
  EXPECT_EQ(fs->Size("HISTORY"), -1);
  std::string data;
  EXPECT_EQ(fs->ReadAll("HISTORY", &data).message(), "File not found");
  EXPECT_FALSE(fs->WriteAt("zvstuff", 0, "x").ok());
  EXPECT_FALSE(fs->Exists("zvstuff"));  // a failed write creates nothing
  EXPECT_TRUE(fs->Remove("HISTORY").ok());
  EXPECT_EQ(fs->Copy("HISTORY", "HISTORY.bak").message(), "File not found");
  // A source that is there, to a drive folder that is not.
  ASSERT_TRUE(fs->Append("HISTORY", "entry").ok());
  EXPECT_EQ(fs->Copy("HISTORY", dir + "/no-stick/HISTORY.bak").message(), "Not ready");
}

TEST_F(PosixFileSystemTest, ReadAtAndWriteAt) {
  ASSERT_TRUE(fs->Replace("f", "0123456789", "f.tmp").ok());
  EXPECT_FALSE(fs->Exists("f.tmp"));
  ASSERT_TRUE(fs->WriteAt("f", 3, "abc").ok());
  std::string part;
  ASSERT_TRUE(fs->ReadAt("f", 2, 5, &part).ok());
  EXPECT_EQ(part, "2abc6");
  ASSERT_TRUE(fs->ReadAt("f", 8, 5, &part).ok());
  EXPECT_EQ(part, "89");
}

TEST_F(PosixFileSystemTest, FailedReplaceLeavesTheOldFile) {
  ASSERT_TRUE(fs->Append("HISTORY", "entry").ok());
  // A folder where the temporary file must go: the write cannot happen.
  std::filesystem::create_directory(dir + "/HISTORY.tmp");
  EXPECT_FALSE(fs->Replace("HISTORY", "new", "HISTORY.tmp").ok());
  EXPECT_EQ(Contents("HISTORY"), "entry");
}

TEST_F(PosixFileSystemTest, FaultyFileSystemFailsWritesOnCue) {
  FaultyFileSystem faulty(NewPosixFileSystem(dir));
  faulty.FailWritesAfter(1);
  EXPECT_TRUE(faulty.Append("HISTORY", "one").ok());
  EXPECT_EQ(faulty.Append("HISTORY", "two").message(), "Disk full");
  EXPECT_FALSE(faulty.Replace("HISTORY", "x", "HISTORY.tmp").ok());
  EXPECT_EQ(Contents("HISTORY"), "one");
  faulty.Heal();
  EXPECT_TRUE(faulty.Append("HISTORY", "two").ok());
  EXPECT_EQ(Contents("HISTORY"), "onetwo");
}

// The crash and failure tests stand on these hooks: each write call is
// numbered and named, a refused call changes nothing and has no `after`.
TEST_F(PosixFileSystemTest, FaultyFileSystemShowsEveryWriteToItsHooks) {
  FaultyFileSystem faulty(NewPosixFileSystem(dir));
  std::vector<std::string> before, after;
  faulty.before = [&](int call, const std::string& what) {
    before.push_back(std::to_string(call) + " " + what);
    return what == "Copy HISTORY" ? Status::Error("Not ready") : Status::OK();
  };
  faulty.after = [&](int call, const std::string& what) {
    after.push_back(std::to_string(call) + " " + what);
  };
  ASSERT_TRUE(faulty.Append("HISTORY", "one").ok());
  EXPECT_TRUE(faulty.CreateIfMissing("HISTORY").ok());  // there already: no write
  EXPECT_EQ(faulty.Copy("HISTORY", "COPY").message(), "Not ready");
  std::string data;
  EXPECT_TRUE(faulty.ReadAll("HISTORY", &data).ok());
  EXPECT_TRUE(faulty.Rename("HISTORY", "OLD").ok());
  EXPECT_EQ(before, (std::vector<std::string>{"1 Append HISTORY", "2 Copy HISTORY",
                                              "3 Rename HISTORY"}));
  EXPECT_EQ(after, (std::vector<std::string>{"1 Append HISTORY", "3 Rename HISTORY"}));
  EXPECT_EQ(faulty.calls(), 3);
  EXPECT_FALSE(std::filesystem::exists(dir + "/COPY"));

  faulty.FailFrom(5, "Disk full");
  EXPECT_TRUE(faulty.Append("OLD", "two").ok());           // call 4
  EXPECT_EQ(faulty.Remove("OLD").message(), "Disk full");  // call 5
  EXPECT_FALSE(faulty.Append("OLD", "three").ok());
  EXPECT_EQ(Contents("OLD"), "onetwo");
}

}  // namespace
}  // namespace zv
