#include "files/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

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

// The archives are looked at as the data files are, without a program
// naming them: a backup set holds them, and the start of any program may
// finish a restore's renames of them.
TEST_F(DataFolderTest, TheArchivesAreLookedAtLikeTheDataFiles) {
  TempDir outside;
  std::ofstream(outside / "target") << "outside";
  std::filesystem::create_symlink(outside / "target", dir + "/HISTORY.arc");
  std::filesystem::create_directory(dir + "/WORKORDE.arc");
  EXPECT_EQ(DataFolderRefusal(*files, {}),
            "HISTORY.arc is a symbolic link, not a file: it is neither followed nor replaced.\n"
            "WORKORDE.arc is a folder, not a file: it is neither followed nor replaced.\n"
            "Nothing has been changed. Only files of its own are used in the data folder: move "
            "what is named away (its file from the backup drive can take its place), then start "
            "again.\n");
}

// What a restore leaves for the start to finish is looked at before the
// start renames it over a data file.
TEST_F(DataFolderTest, ARestoresMarkerAndCopiesAreLookedAt) {
  TempDir outside;
  std::ofstream(outside / "target") << "outside";
  std::filesystem::create_symlink(outside / "target", dir + "/RESTORE.zv");
  std::filesystem::create_symlink(outside / "target", dir + "/HISTORY.zv-restore");
  std::filesystem::create_directory(dir + "/HISTORY.arc.zv-restore");
  EXPECT_EQ(DataFolderRefusal(*files, {}),
            "RESTORE.zv is a symbolic link, not a file: it is neither followed nor replaced.\n"
            "HISTORY.zv-restore is a symbolic link, not a file: it is neither followed nor "
            "replaced.\n"
            "HISTORY.arc.zv-restore is a folder, not a file: it is neither followed nor replaced.\n"
            "Nothing has been changed. Only files of its own are used in the data folder: move "
            "what is named away (its file from the backup drive can take its place), then start "
            "again.\n");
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
