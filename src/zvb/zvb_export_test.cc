#include "zvb/zvb_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

#include "files/backup_set.h"
#include "files/history_file.h"
#include "platform/fake_platform.h"
#include "testing/file_door.h"
#include "testing/installation.h"
#include "testing/temp_dir.h"

namespace zv {
namespace {

const std::string kDay = DailyTimeEntry("Anna", "01-04-2027", " 2.50") + "\r\n";

TEST(RunExport, WritesTheDaysAskedToStandardOutputOrAFile) {
  FakePlatform fake(2027, 1, 6, "08:00:00");
  test_support::PutFile(fake, kHistoryFile, kDay);
  std::string csv, message;
  ASSERT_EQ(RunExport(fake.Files(), fake.Pauses(), {"--from", "2027-01-01", "--to", "2027-01-07"},
                      &csv, &message),
            0)
      << message;
  const std::string expected = "kind,employee,date,in,out,hours,work order,total,mark,comment\r\n"
                               "daily time,Anna,2027-01-04,,,2.50,,,,\r\n";
  EXPECT_EQ(csv, expected);
  ASSERT_EQ(RunExport(fake.Files(), fake.Pauses(),
                      {"--to", "2027-01-07", "--from", "2027-01-01", "--out", "week.csv"}, &csv,
                      &message),
            0);
  EXPECT_EQ(csv, "");
  EXPECT_EQ(test_support::FileBytes(fake, "week.csv"), expected);
  EXPECT_FALSE(fake.Files().Exists("week.csv.new"));
}

// --out replaces a regular file (through a new one beside it) or makes a
// missing one; a symbolic link, a FIFO, a device or a folder at that path
// is refused with a message that names it, and stays what it was. The
// device is a null device made in the test's folder, never /dev/null.
TEST(RunExport, OutIsOnlyEverAFile) {
  FakePlatform fake(2027, 1, 6, "08:00:00");
  test_support::PutFile(fake, kHistoryFile, kDay);
  TempDir outside;
  const std::string victim = (outside / "victim").string();
  std::ofstream(victim) << "not an export";
  const std::string dir = fake.DataDir();
  std::filesystem::create_symlink(victim, dir + "/link.csv");
  std::filesystem::create_symlink(outside / "none", dir + "/dangling.csv");
  ASSERT_EQ(::mkfifo((dir + "/fifo.csv").c_str(), 0600), 0);
  std::filesystem::create_directory(dir + "/folder.csv");
  const bool have_device = ::mknod((dir + "/null").c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"link.csv", "a symbolic link"}, {"dangling.csv", "a symbolic link"},
      {"fifo.csv", "a FIFO"},           {"folder.csv", "a folder"},
      {"null", have_device ? "a device" : ""},
  };
  for (const auto& [name, what] : refused) {
    if (what.empty()) continue;
    std::string csv, message;
    struct stat before {};
    ASSERT_EQ(::lstat((dir + "/" + name).c_str(), &before), 0);
    EXPECT_EQ(
        RunExport(fake.Files(), fake.Pauses(),
                  {"--from", "2027-01-01", "--to", "2027-01-07", "--out", name}, &csv, &message),
        1)
        << name;
    EXPECT_EQ(message, "ZVb.exe export: " + name + " is " + what +
                           ", not a file: it is neither followed nor replaced.");
    EXPECT_EQ(csv, "");
    struct stat after {};
    ASSERT_EQ(::lstat((dir + "/" + name).c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << name;
    EXPECT_EQ(after.st_ino, before.st_ino) << name;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir + "/" + name + ".new")));
  }
  std::ifstream in(victim);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "not an export");
  EXPECT_FALSE(std::filesystem::exists(outside / "none"));

  // A regular file is replaced, a missing one made.
  std::string csv, message;
  test_support::PutFile(fake, "old.csv", "last week");
  for (const char* name : {"old.csv", "new.csv"}) {
    ASSERT_EQ(
        RunExport(fake.Files(), fake.Pauses(),
                  {"--from", "2027-01-01", "--to", "2027-01-07", "--out", name}, &csv, &message),
        0)
        << message;
    EXPECT_NE(test_support::FileBytes(fake, name).find("daily time,Anna"), std::string::npos);
  }
}

TEST(RunExport, RefusesABadCommandLineAndTellsAFailure) {
  FakePlatform fake(2027, 1, 6, "08:00:00");
  std::string csv, message;
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--from", "2027-01-01"},
      {"--from", "2027-01-08", "--to", "2027-01-01"},
      {"--from", "5.1.2027", "--to", "2027-01-07"},
      {"--from", "2027-01-01", "--to", "2027-01-07", "--week"},
      {"--from", "2027-01-01", "--to"},
  };
  for (const auto& args : bad) {
    EXPECT_EQ(RunExport(fake.Files(), fake.Pauses(), args, &csv, &message), 2) << args.size();
    EXPECT_FALSE(message.empty());
  }
  test_support::PutFile(fake, kHistoryFile, kDay + "xyz");
  EXPECT_EQ(RunExport(fake.Files(), fake.Pauses(), {"--from", "2027-01-01", "--to", "2027-01-07"},
                      &csv, &message),
            1);
  EXPECT_NE(message.find("damaged"), std::string::npos) << message;
}

// Into a file, the CSV goes through "FILE.new": a history that cannot be
// read to its end leaves FILE as it was and no temporary file.
TEST(RunExport, AFailureOnTheWayLeavesTheFileAsItWas) {
  FakePlatform fake(2027, 1, 6, "08:00:00");
  test_support::PutFile(fake, kHistoryFile, kDay + kDay);
  test_support::PutFile(fake, "week.csv", "last week's\r\n");
  fake.faulty_files().FailReadsFrom(fake.faulty_files().read_calls() + 2);
  std::string csv, message;
  EXPECT_EQ(RunExport(fake.Files(), fake.Pauses(),
                      {"--from", "2027-01-01", "--to", "2027-01-07", "--out", "week.csv"}, &csv,
                      &message),
            1);
  fake.faulty_files().HealReads();
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(test_support::FileBytes(fake, "week.csv"), "last week's\r\n");
  EXPECT_FALSE(fake.Files().Exists("week.csv.new"));
}

// --out into a folder that is not there names the path in the message.
TEST(RunExport, AMissingFolderIsNamed) {
  FakePlatform fake(2027, 1, 6, "08:00:00");
  test_support::PutFile(fake, kHistoryFile, kDay);
  std::string csv, message;
  const std::string out = fake.DataPath("no-such-folder") + "/week.csv";
  EXPECT_EQ(RunExport(fake.Files(), fake.Pauses(),
                      {"--from", "2027-01-01", "--to", "2027-01-07", "--out", out}, &csv, &message),
            1);
  EXPECT_NE(message.find(out + ": "), std::string::npos) << message;
}

TEST(RunExport, TheSummaryGoesWhereTheCsvGoes) {
  FakePlatform fake(2027, 1, 6, "08:00:00");
  test_support::PutFile(fake, kHistoryFile, kDay);
  std::string csv, message;
  ASSERT_EQ(RunExport(fake.Files(), fake.Pauses(),
                      {"--summary", "--from", "2027-01-01", "--to", "2027-01-07"}, &csv, &message),
            0)
      << message;
  const std::string expected = "employee,date,clocked hours,chargeable time,mark\r\n"
                               "Anna,2027-01-04,0.00,2.50,\r\n"
                               "Anna,total,0.00,2.50,\r\n";
  EXPECT_EQ(csv, expected);
  ASSERT_EQ(
      RunExport(fake.Files(), fake.Pauses(),
                {"--from", "2027-01-01", "--to", "2027-01-07", "--out", "sum.csv", "--summary"},
                &csv, &message),
      0);
  EXPECT_EQ(test_support::FileBytes(fake, "sum.csv"), expected);
}

// Behind a restore's marker the export looks again after a pause through
// the platform, each twice the one before: its five looks span 0.75 s, and
// a restore whose renames finish within them is waited for.
TEST(RunExport, ItsLooksAreSpacedSoThatARestoreCanFinish) {
  FakePlatform fake(2027, 1, 6, "08:00:00");
  test_support::PutFile(fake, kHistoryFile, kDay);
  test_support::PutFile(fake, kRestoreMarker, "a restore's marker");
  double start = fake.Epoch();
  std::vector<double> looks;  // seconds from the start, at each look for the marker
  fake.faulty_files().before_stat = [&](const std::string& name) {
    if (name == kRestoreMarker) looks.push_back(fake.Epoch() - start);
    return Status::OK();
  };
  const std::vector<std::string> week = {"--from", "2027-01-01", "--to", "2027-01-07"};
  std::string csv, message;
  EXPECT_EQ(RunExport(fake.Files(), fake.Pauses(), week, &csv, &message), 1);
  EXPECT_EQ(message, "ZVb.exe export: A restore is under way: ask again in a moment.");
  const std::vector<double> spaced = {0, 0.05, 0.15, 0.35, 0.75};
  ASSERT_EQ(looks.size(), spaced.size());
  for (size_t i = 0; i < spaced.size(); ++i) EXPECT_NEAR(looks[i], spaced[i], 1e-6) << i;

  // The marker goes half a second after the first look.
  start = fake.Epoch();
  looks.clear();
  fake.CallAt(start + 0.5,
              [&] { ASSERT_TRUE(test_support::Door(fake.Files()).Remove(kRestoreMarker).ok()); });
  ASSERT_EQ(RunExport(fake.Files(), fake.Pauses(), week, &csv, &message), 0) << message;
  EXPECT_EQ(csv,
            "kind,employee,date,in,out,hours,work order,total,mark,comment\r\n"
            "daily time,Anna,2027-01-04,,,2.50,,,,\r\n");
  ASSERT_GE(looks.size(), 5u);
  EXPECT_NEAR(looks[4], 0.75, 1e-6);
  EXPECT_EQ(fake.ChecksLeft(), 0u);
  fake.faulty_files().before_stat = nullptr;
}

}  // namespace
}  // namespace zv
