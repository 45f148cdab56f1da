#include "files/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace zv {
namespace {

class DataFolderTest : public ::testing::Test {
 protected:
  TempDir temp;
  std::string dir = temp.path().string();
  std::unique_ptr<FileSystem> files = NewPosixFileSystem(dir);
  void Put(const std::string& name, const std::string& data) {
    std::ofstream(dir + "/" + name, std::ios::binary) << data;
  }
  std::optional<std::string> Refusal() { return DataFolderRefusal(*files, {"LPT1.spl"}); }
};

TEST_F(DataFolderTest, AFolderOfFilesOfItsOwnIsFine) {
  Put("zvstuff", std::string(3000, ' '));
  Put("HISTORY", "");
  Put("hours", "");  // an older installation's name
  Put("zentrova.lock", "123\n");
  EXPECT_EQ(Refusal(), std::nullopt);
}

// A symbolic link where the history, the work-order file, a backup name
// or a program's own file belongs, also under the name in
// another case: each is named on its own line.
TEST_F(DataFolderTest, LinksAndFoldersAreNamed) {
  TempDir outside;
  std::ofstream(outside / "target") << "outside";
  std::filesystem::create_symlink(outside / "target", dir + "/HISTORY");
  std::filesystem::create_symlink(outside / "target", dir + "/workorde.rs");
  std::filesystem::create_symlink(outside / "target", dir + "/LPT1.spl");
  std::filesystem::create_directory(dir + "/HISTORY.bak");
  ASSERT_EQ(::mkfifo((dir + "/HOURS").c_str(), 0600), 0);
  EXPECT_EQ(Refusal(),
            "WORKORDE.rs is a symbolic link, not a file: it is neither followed nor replaced.\n"
            "HISTORY is a symbolic link, not a file: it is neither followed nor replaced.\n"
            "HISTORY.bak is a folder, not a file: it is neither followed nor replaced.\n"
            "HOURS is a FIFO, not a file: it is neither followed nor replaced.\n"
            "LPT1.spl is a symbolic link, not a file: it is neither followed nor replaced.\n"
            "Nothing has been changed. Only files of its own are used in the data folder: move "
            "what is named away (its file from the backup drive can take its place), then start "
            "again.\n");
  std::ifstream in(outside / "target");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "outside");
}

// The names no program passes in are looked at as the data files are: the
// archives (a backup set holds them) and what a restore leaves for the start
// to finish, which the start of any program renames over a data file.
TEST_F(DataFolderTest, TheArchivesAndARestoresFilesAreLookedAtLikeTheDataFiles) {
  struct Case {
    std::vector<std::string> links, folders;
    std::vector<std::string> named;  // in the order they are told
  };
  const Case cases[] = {
      {{"HISTORY.arc"}, {"WORKORDE.arc"}, {"HISTORY.arc", "WORKORDE.arc"}},
      {{"RESTORE.zv", "HISTORY.zv-restore"},
       {"HISTORY.arc.zv-restore"},
       {"RESTORE.zv", "HISTORY.zv-restore", "HISTORY.arc.zv-restore"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named.front());
    TempDir folder;
    const std::string here = folder.path().string();
    std::unique_ptr<FileSystem> in = NewPosixFileSystem(here);
    TempDir outside;
    std::ofstream(outside / "target") << "outside";
    for (const std::string& name : c.links) {
      std::filesystem::create_symlink(outside / "target", here + "/" + name);
    }
    for (const std::string& name : c.folders) std::filesystem::create_directory(here + "/" + name);
    std::string expected;
    for (const std::string& name : c.named) {
      const bool link = std::find(c.links.begin(), c.links.end(), name) != c.links.end();
      expected += name + (link ? " is a symbolic link" : " is a folder") +
                  ", not a file: it is neither followed nor replaced.\n";
    }
    EXPECT_EQ(DataFolderRefusal(*in, {}),
              expected +
                  "Nothing has been changed. Only files of its own are used in the data folder: "
                  "move what is named away (its file from the backup drive can take its place), "
                  "then start again.\n");
  }
}

// A 2 GB history with nothing but its first entry on the disc.
TEST_F(DataFolderTest, ASparseHistoryIsNamed) {
  Put("HISTORY", std::string(74, 'x') + "\r\n");
  std::filesystem::resize_file(dir + "/HISTORY", int64_t{76} * 28256363);
  const std::string refusal = Refusal().value_or("");
  EXPECT_EQ(refusal.substr(0, 86),
            "HISTORY is a sparse or damaged file, not read whole or copied: 2147483588 bytes long, ");
  EXPECT_NE(refusal.find(" of them on the disc.\n"), std::string::npos);
}

// Files of an installation made before the modes were kept: the next
// start takes them back to what a new file gets.
TEST_F(DataFolderTest, LooserModesAreTightened) {
  Put("zvstuff", std::string(3000, ' '));
  Put("HISTORY", "");
  Put("zentrova.lock", "");
  ASSERT_EQ(::chmod((dir + "/zvstuff").c_str(), 0644), 0);
  ASSERT_EQ(::chmod((dir + "/HISTORY").c_str(), 0666), 0);
  ASSERT_EQ(::chmod((dir + "/zentrova.lock").c_str(), 0644), 0);
  EXPECT_EQ(Refusal(), std::nullopt);
  auto mode = [&](const std::string& name) {
    struct stat st {};
    EXPECT_EQ(::stat((dir + "/" + name).c_str(), &st), 0);
    return st.st_mode & 07777;
  };
  EXPECT_EQ(mode("zvstuff"), 0600u);
  EXPECT_EQ(mode("HISTORY"), 0640u);
  EXPECT_EQ(mode("zentrova.lock"), 0644u);  // not looked at: the lock's own
}

}  // namespace
}  // namespace zv
