#include "zvb/zvb_export.h"

#include <gtest/gtest.h>

#include "files/history_file.h"
#include "platform/fake_platform.h"
#include "testing/installation.h"

namespace zv {
namespace {

const std::string kDay = DailyTimeEntry("Anna", "01-04-2027", " 2.50") + "\r\n";

TEST(RunExport, WritesTheDaysAskedToStandardOutputOrAFile) {
  FakePlatform fake(2027, 1, 6, "08:00:00");
  test_support::PutFile(fake, kHistoryFile, kDay);
  std::string csv, message;
  ASSERT_EQ(RunExport(fake.Files(), {"--from", "2027-01-01", "--to", "2027-01-07"}, &csv, &message), 0)
      << message;
  const std::string expected = "kind,employee,date,in,out,hours,work order,total,mark,comment\r\n"
                               "daily time,Anna,2027-01-04,,,2.50,,,,\r\n";
  EXPECT_EQ(csv, expected);
  ASSERT_EQ(RunExport(fake.Files(), {"--to", "2027-01-07", "--from", "2027-01-01", "--out",
                                     "week.csv"},
                      &csv, &message),
            0);
  EXPECT_EQ(csv, "");
  EXPECT_EQ(test_support::FileBytes(fake, "week.csv"), expected);
  EXPECT_FALSE(fake.Files().Exists("week.csv.new"));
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
    EXPECT_EQ(RunExport(fake.Files(), args, &csv, &message), 2) << args.size();
    EXPECT_FALSE(message.empty());
  }
  test_support::PutFile(fake, kHistoryFile, kDay + "xyz");
  EXPECT_EQ(RunExport(fake.Files(), {"--from", "2027-01-01", "--to", "2027-01-07"}, &csv, &message),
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
  EXPECT_EQ(RunExport(fake.Files(), {"--from", "2027-01-01", "--to", "2027-01-07", "--out", "week.csv"},
                      &csv, &message),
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
  EXPECT_EQ(RunExport(fake.Files(), {"--from", "2027-01-01", "--to", "2027-01-07", "--out", out},
                      &csv, &message),
            1);
  EXPECT_NE(message.find(out + ": "), std::string::npos) << message;
}

TEST(RunExport, TheSummaryGoesWhereTheCsvGoes) {
  FakePlatform fake(2027, 1, 6, "08:00:00");
  test_support::PutFile(fake, kHistoryFile, kDay);
  std::string csv, message;
  ASSERT_EQ(RunExport(fake.Files(), {"--summary", "--from", "2027-01-01", "--to", "2027-01-07"}, &csv,
                      &message),
            0)
      << message;
  const std::string expected = "employee,date,clocked hours,chargeable time,mark\r\n"
                               "Anna,2027-01-04,0.00,2.50,\r\n"
                               "Anna,total,0.00,2.50,\r\n";
  EXPECT_EQ(csv, expected);
  ASSERT_EQ(RunExport(fake.Files(), {"--from", "2027-01-01", "--to", "2027-01-07", "--out", "sum.csv",
                                     "--summary"},
                      &csv, &message),
            0);
  EXPECT_EQ(test_support::FileBytes(fake, "sum.csv"), expected);
}

}  // namespace
}  // namespace zv
