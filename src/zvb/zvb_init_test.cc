#include "zvb/zvb_init.h"

#include <gtest/gtest.h>

#include <fstream>

#include "files/settings_file.h"
#include "files/text.h"
#include "platform/fake_platform.h"

namespace zv {
namespace {

TEST(ParseInitArguments, AcceptsWhatAnInstallationNeeds) {
  InitOptions options;
  std::string error;
  ASSERT_TRUE(ParseInitArguments({"--password", "abc12", "--site", "Smith & Sons", "--name",
                                  "1=Anna", "--name", "33=J\xc3\xbcrgen"},
                                 &options, &error))
      << error;
  EXPECT_EQ(options.password, "ABC12");
  EXPECT_EQ(options.settings.site, "Smith & Sons");
  EXPECT_EQ(options.names.size(), 2u);
  EXPECT_EQ(options.names[1], "Anna");
  EXPECT_EQ(options.names[33], "J\x81rgen");
  // Nine characters after the conversion, though ten bytes of UTF-8.
  ASSERT_TRUE(ParseInitArguments({"--name", "2=M\xc3\xbcllerman", "--password", "1"}, &options,
                                 &error))
      << error;
  EXPECT_EQ(options.names[2], "M\x81llerman");
}

TEST(ParseInitArguments, RefusesWhatDoesNotFit) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--site", "Shop"},
      {"--password"},
      {"--password", ""},
      {"--password", "1234567890"},
      {"--password", "AB-1"},
      {"--password", "AB 1"},
      {"--password", "\xc3\xbc"},
      {"--password", "PW", "--name", "0=Anna"},
      {"--password", "PW", "--name", "34=Anna"},
      {"--password", "PW", "--name", "x=Anna"},
      {"--password", "PW", "--name", "Anna"},
      {"--password", "PW", "--name", "1="},
      {"--password", "PW", "--name", "1=   "},
      {"--password", "PW", "--name", "1=Maximilian"},
      {"--password", "PW", "--name", "1=An\rna"},
      {"--password", "PW", "--name", "1=Anna", "--name", "1=Bob"},
      {"--password", "PW", "--site", std::string(36, 'x')},
      {"--password", "PW", "extra"},
  };
  for (const auto& args : cases) {
    InitOptions options;
    std::string error;
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    EXPECT_FALSE(ParseInitArguments(args, &options, &error)) << joined;
    EXPECT_FALSE(error.empty()) << joined;
  }
}

TEST(RunInit, CreatesOnceAndNeverOverwrites) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  FileSystem& files = platform.Files();
  std::string message;
  EXPECT_EQ(RunInit(files, {"--password", "pw"}, &message), 0) << message;
  SettingsFile settings(files);
  EXPECT_EQ(settings.Length(), 3000);
  std::string stored;
  ASSERT_TRUE(settings.Read(kPasswordRecord, &stored).ok());
  EXPECT_EQ(PasswordFromStored(stored), Pad("PW", 10));
  std::string before;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &before).ok());

  EXPECT_EQ(RunInit(files, {"--password", "OTHER", "--name", "1=Anna"}, &message), 1);
  EXPECT_NE(message.find("already exists"), std::string::npos);
  std::string after;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &after).ok());
  EXPECT_EQ(after, before);

  EXPECT_EQ(RunInit(files, {"--password", "no good"}, &message), 2);
}

// A second "ZVb.exe init" makes the settings file after this one looked:
// the file it made stays as it is.
TEST(RunInit, NeverOverAFileMadeInBetween) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  FaultyFileSystem& files = platform.faulty_files();
  files.before = [&](int, const std::string& what) {
    if (what.find(kSettingsFile) != std::string::npos && !files.Exists(kSettingsFile)) {
      std::ofstream(platform.DataPath(kSettingsFile)) << "made in between";
    }
    return Status::OK();
  };
  std::string message;
  EXPECT_EQ(RunInit(files, {"--password", "PW", "--name", "1=Anna"}, &message), 1);
  EXPECT_NE(message.find("already exists"), std::string::npos) << message;
  files.before = nullptr;
  std::string data;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &data).ok());
  EXPECT_EQ(data, "made in between");
  EXPECT_FALSE(files.Exists("zvstuff.new"));
}

TEST(RunInit, ReportsAFailedWrite) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  platform.faulty_files().FailWritesAfter(0);
  std::string message;
  EXPECT_EQ(RunInit(platform.Files(), {"--password", "PW"}, &message), 1);
  EXPECT_NE(message.find("Disk full"), std::string::npos);
  EXPECT_FALSE(platform.Files().Exists(kSettingsFile));
}

}  // namespace
}  // namespace zv
