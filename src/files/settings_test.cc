#include "files/settings.h"

#include <gtest/gtest.h>

#include "files/text.h"
#include "platform/fake_platform.h"
#include "testing/file_door.h"

namespace zv {
namespace {

// Every record tells its number, so a value taken from the wrong record shows.
std::string NumberedRecords() {
  std::string data;
  for (int r = 1; r <= kSettingsRecords; ++r) data += Pad("r" + std::to_string(r), 10);
  return data;
}

TEST(Settings, EachValueComesFromItsRecord) {
  std::string data = NumberedRecords();
  SetField(data, (kBackupOptionsRecord - 1) * 10, 10, "cX");
  SetField(data, (kPasswordRecord - 1) * 10, 10, StoredPassword("SECRET1"));
  SetField(data, (kSiteNameRecord - 1) * 10, 40, "Harwell Joinery");
  const Settings settings = SettingsOf(data);
  EXPECT_EQ(settings.ItemWord, "r1");
  EXPECT_EQ(settings.ColumnWord, "r2      ");
  EXPECT_EQ(settings.JournalColumnHeader,
            "r2        EMPLOYEE     DATE       TIME   TOTAL    COMMENTS");
  EXPECT_EQ(settings.SiteName, Pad("Harwell Joinery", 35));
  EXPECT_EQ(settings.BackupOptions, "cX        ");
  EXPECT_EQ(settings.BackupDrive, 'C');
  EXPECT_TRUE(settings.ShellAllowed);
  EXPECT_EQ(settings.Macros, (std::array<std::string, 4>{"r11 ", "r12 ", "r13 ", "r14 "}));
  EXPECT_EQ(settings.Password, "SECRET1   ");
  EXPECT_EQ(settings.EmpName[1], "r20       ");
  EXPECT_EQ(settings.EmpLastOrder[1], "r21       ");
  EXPECT_EQ(settings.EmpName[33], "r244      ");
  EXPECT_EQ(settings.EmpLastOrder[33], "r245      ");
}

// Blank records give the same values as a Settings nobody loaded, but for
// the site name, which has a title of its own.
TEST(Settings, BlankRecordsGiveTheDefaults) {
  const Settings blank = SettingsOf(std::string(kSettingsLength, ' '));
  const Settings defaults;
  EXPECT_EQ(blank.ItemWord, defaults.ItemWord);
  EXPECT_EQ(blank.ColumnWord, defaults.ColumnWord);
  EXPECT_EQ(blank.JournalColumnHeader, defaults.JournalColumnHeader);
  EXPECT_EQ(blank.BackupDrive, defaults.BackupDrive);
  EXPECT_EQ(blank.ShellAllowed, defaults.ShellAllowed);
  EXPECT_EQ(blank.Macros, defaults.Macros);
  EXPECT_EQ(blank.SiteName, Pad("Zentrova Time Clock", 35));
}

// A file that cannot be read is an error, and what the caller held stays:
// defaults taken on a guess would be written over the real values.
TEST(Settings, AFailedReadIsAnErrorAndLeavesTheValue) {
  FakePlatform platform{2027, 1, 5, "08:00:00"};
  Settings settings;
  settings.ItemWord = "job";
  EXPECT_TRUE(LoadSettings(platform.Files(), &settings).Is(StatusCode::kNotFound));
  ASSERT_TRUE(test_support::Door(platform.Files())
                  .Replace(kSettingsFile, NumberedRecords().substr(0, 2990), "setup.tmp")
                  .ok());
  EXPECT_FALSE(LoadSettings(platform.Files(), &settings).ok());
  ASSERT_TRUE(test_support::Door(platform.Files())
                  .Replace(kSettingsFile, NumberedRecords(), "setup.tmp")
                  .ok());
  platform.faulty_files().FailReadsFrom(1);
  EXPECT_FALSE(LoadSettings(platform.Files(), &settings).ok());
  EXPECT_EQ(settings.ItemWord, "job");

  platform.faulty_files().HealReads();
  ASSERT_TRUE(LoadSettings(platform.Files(), &settings).ok());
  EXPECT_EQ(settings.ItemWord, "r1");
}

}  // namespace
}  // namespace zv
