/*
 * Checks the settings file on three levels. The derivation functions are run on plain strings. The
 * SettingsFileTest fixture starts from 300 numbered records, changes some through FileDoor,
 * because the writers of SettingsFile are private, and compares the whole file with an expected
 * copy. The CreateSettingsFile tests start on a platform without a settings file. Write failures
 * are switched on in the fake platform and healed before the bytes are checked.
 */
#include "files/settings_file.h"

#include <gtest/gtest.h>

#include "files/text.h"
#include "platform/fake_platform.h"
#include "testing/file_door.h"

namespace zv {
namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every record tells its number, so a write to the wrong place shows.
    for (int r = 1; r <= kSettingsRecords; ++r) original += Pad("r" + std::to_string(r), 10);
    ASSERT_TRUE(test_support::Door(files()).Replace(kSettingsFile, original, "setup.tmp").ok());
  }
  // Reads around SettingsFile, so the byte checks do not rest on the class under test. EXPECT is
  // used because ASSERT works only in functions that return void.
  std::string Bytes() {
    std::string data;
    EXPECT_TRUE(files().ReadAll(kSettingsFile, &data).ok());
    return data;
  }
  FileSystem& files() { return platform.Files(); }

  // Declared before settings and door, which are built from its file system: members are
  // initialised in this order.
  FakePlatform platform{2027, 1, 5, "08:00:00"};
  SettingsFile settings{platform.Files()};
  FileDoor door{platform.Files()};
  std::string original;
};

// The two characters are judged apart: "@X" falls back to drive B and still allows the shell. '@'
// and 'E' are the direct neighbours of the range A to D.
TEST(SettingsDerived, BackupOptions) {
  struct Case {
    const char* record;
    char drive;
    bool shell;
  } cases[] = {
      {"e         ", 'B', false}, {"c         ", 'C', false}, {"          ", 'B', false},
      {"AX        ", 'A', true},  {"A x       ", 'A', false}, {"dX        ", 'D', true},
      {"@X        ", 'B', true},  {"", 'B', false},           {"Ax        ", 'A', false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeriveBackupDrive(c.record), c.drive) << '"' << c.record << '"';
    EXPECT_EQ(DeriveShellAllowed(c.record), c.shell) << '"' << c.record << '"';
  }
}

TEST(SettingsDerived, HistoryLimitIsBounded) {
  struct Case {
    const char* record;
    int limit;
  } cases[] = {
      {"50        ", 100},   {"25000     ", 10000}, {"          ", 100}, {"2500.7    ", 2500},
      {"abc       ", 100},   {"-500      ", 100},   {"100       ", 100}, {"10000     ", 10000},
      {" 1000     ", 1000},  {"99.9      ", 100},   {"9999999999", 10000},
  };
  for (const Case& c : cases) EXPECT_EQ(DeriveHistoryLimit(c.record), c.limit) << c.record;
}

TEST(SettingsDerived, WordsMacrosAndSiteName) {
  EXPECT_EQ(DeriveItemWord("          "), "work order");
  EXPECT_EQ(DeriveItemWord("job       "), "job");
  EXPECT_EQ(DeriveItemWord("  job     "), "  job");
  EXPECT_EQ(DeriveColumnWord("          "), "W.ORDER ");
  EXPECT_EQ(DeriveColumnWord("JOB NUMBER"), "JOB NUMB");
  EXPECT_EQ(DeriveColumnWord("JOB       "), "JOB     ");
  EXPECT_EQ(DeriveMacro("          "), " ");
  EXPECT_EQ(DeriveMacro("Done.     "), "Done. ");
  EXPECT_EQ(DeriveSiteName(std::string(40, ' ')), Pad("Zentrova Time Clock", 35));
  EXPECT_EQ(DeriveSiteName(Pad("Smith & Sons Machining", 40) ), Pad("Smith & Sons Machining", 35));
  EXPECT_EQ(DeriveSiteName(std::string(40, 'x')), std::string(35, 'x'));
}

TEST(SettingsDerived, PasswordStoredForm) {
  for (const char* password : {"A", "SECRET1", "123456789", "Z0"}) {
    const std::string padded = Pad(password, 10);
    const std::string stored = StoredPassword(password);
    ASSERT_EQ(stored.size(), 10u);
    for (size_t i = 0; i < 10; ++i) EXPECT_NE(stored[i], padded[i]) << password << " " << i;
    EXPECT_EQ(PasswordFromStored(stored), padded);
    // The tenth byte is padding for all these passwords, so it holds 32 + 101 = 133. Without the
    // cast a signed char would compare as -123.
    EXPECT_EQ(static_cast<unsigned char>(stored[9]), ' ' + kPasswordOffset);
  }
  EXPECT_NE(StoredPassword("abc"), StoredPassword("ABC"));
  // Ten blanks give a password whose tenth character is no blank: nobody.
  const std::string from_blank = PasswordFromStored(std::string(10, ' '));
  EXPECT_NE(from_blank[9], ' ');
  EXPECT_NE(from_blank, Pad("", 10));
}

// Slot 1's name is record 7 * 1 + 13 = 20, and slot 33's day time is 7 * 33 + 18 = 249. The
// 25-character string shows the end of the data: record 3 has five characters and is padded,
// record 4 starts past the end and is blank.
TEST(SettingsDerived, EmployeeRecords) {
  EXPECT_EQ(EmpRecord(1, kEmpName), 20);
  EXPECT_EQ(EmpRecord(1, kEmpDayTime), 25);
  EXPECT_EQ(EmpRecord(33, kEmpName), 244);
  EXPECT_EQ(EmpRecord(33, kEmpDayTime), 249);
  const std::string data = "first     second    third";
  EXPECT_EQ(SettingsRecordOf(data, 2), "second    ");
  EXPECT_EQ(SettingsRecordOf(data, 3), "third     ");
  EXPECT_EQ(SettingsRecordOf(data, 4), std::string(10, ' '));
  EXPECT_EQ(SettingsRecordOf(data, 0), std::string(10, ' '));
}

TEST_F(SettingsFileTest, ReadAndWriteOneRecord) {
  EXPECT_EQ(settings.Length(), 3000);
  std::string text;
  ASSERT_TRUE(settings.Read(249, &text).ok());
  EXPECT_EQ(text, "r249      ");
  ASSERT_TRUE(door.WriteRecord(EmpRecord(33, kEmpDayTime), " 6.50").ok());
  ASSERT_TRUE(door.WriteRecord(1, "a text longer than ten").ok());
  ASSERT_TRUE(door.WriteRecord(300, "").ok());
  // Record n starts at 10 * (n - 1), so 249 is at 2480 and 300 at 2990. Comparing the whole file
  // also shows that no neighbour changed.
  std::string expected = original;
  expected.replace(2480, 10, " 6.50     ");
  expected.replace(0, 10, "a text lon");
  expected.replace(2990, 10, std::string(10, ' '));
  EXPECT_EQ(Bytes(), expected);
  ASSERT_TRUE(settings.Read(249, &text).ok());
  EXPECT_EQ(text, " 6.50     ");
  std::string all;
  ASSERT_TRUE(settings.ReadAll(&all).ok());
  EXPECT_EQ(all, expected);
}

TEST_F(SettingsFileTest, WritesNeverMakeOrLengthenAFile) {
  for (int record : {0, -1, 301}) EXPECT_FALSE(door.WriteRecord(record, "x").ok()) << record;
  EXPECT_EQ(Bytes(), original);

  // Leaves 299 whole records: number 300 is in the map, but its end at 3000 lies past the file.
  ASSERT_TRUE(test_support::Door(files()).Replace(kSettingsFile, original.substr(0, 2990), "setup.tmp").ok());
  EXPECT_FALSE(door.WriteRecord(300, "x").ok());
  // Record 20 lies inside the file, yet the batch is refused as a whole and ANNA must not appear.
  EXPECT_FALSE(door.WriteRecords({{20, "ANNA"}, {300, "x"}}).ok());
  EXPECT_EQ(Bytes(), original.substr(0, 2990));
  // A record past the end is an error, never a blank on a guess.
  std::string record;
  EXPECT_FALSE(settings.Read(300, &record).ok());
  EXPECT_FALSE(settings.ReadAll(&record).ok());

  ASSERT_TRUE(test_support::Door(files()).Remove(kSettingsFile).ok());
  EXPECT_EQ(settings.Length(), -1);
  EXPECT_FALSE(door.WriteRecord(20, "ANNA").ok());
  EXPECT_FALSE(door.WriteRecords({{20, "ANNA"}}).ok());
  EXPECT_FALSE(files().Exists(kSettingsFile));
  std::string text;
  EXPECT_FALSE(settings.Read(20, &text).ok());
  EXPECT_EQ(text, std::string(10, ' '));
}

TEST_F(SettingsFileTest, WriteManyIsAllOrNothing) {
  std::vector<std::pair<int, std::string>> last_orders;
  // EmpLastOrder sits at records 21, 28 and so on to 245, seven apart, so the written span also
  // holds records that must come out unchanged.
  for (int e = 1; e <= 33; ++e) last_orders.emplace_back(EmpRecord(e, kEmpLastOrder), std::to_string(e * 11));
  platform.faulty_files().FailWritesAfter(0);
  EXPECT_FALSE(door.WriteRecords(last_orders).ok());
  platform.faulty_files().Heal();
  EXPECT_EQ(Bytes(), original);

  ASSERT_TRUE(door.WriteRecords(last_orders).ok());
  std::string expected = original;
  for (int e = 1; e <= 33; ++e) {
    expected.replace(10 * (EmpRecord(e, kEmpLastOrder) - 1), 10, Pad(std::to_string(e * 11), 10));
  }
  EXPECT_EQ(Bytes(), expected);
  EXPECT_FALSE(files().Exists("zvstuff.new"));
}

TEST(CreateSettingsFile, WritesANewInstallation) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  FileSystem& files = platform.Files();
  // Slots 1 and 33 are the two ends of the range. The escape \x81 is a single byte, so the second
  // name is six long and gets four blanks.
  ASSERT_TRUE(CreateSettingsFile(files, "SECRET", {{1, "ANNA"}, {33, "J\x81rgen"}},
                                 "Smith & Sons").ok());
  std::string data;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &data).ok());
  ASSERT_EQ(data.size(), 3000u);
  // The offsets follow from the record numbers: the password, 15, is at 140; slot 1's name, 20, at
  // 190 and its hours, 22, at 210; slot 33's name, 244, at 2430.
  std::string expected(3000, ' ');
  expected.replace(140, 10, StoredPassword("SECRET"));
  expected.replace(190, 10, "ANNA      ");
  expected.replace(2430, 10, "J\x81rgen    ");
  expected.replace(210, 10, " 0.00     ");   // EmpHours of the named slots
  expected.replace(2450, 10, " 0.00     ");
  expected.replace(30, 12, "Smith & Sons");
  expected.replace(150, 10, "#000000000");  // the log mark: an empty history, all done
  EXPECT_EQ(data, expected);
  EXPECT_EQ(PasswordFromStored(SettingsRecordOf(data, kPasswordRecord)), "SECRET    ");
  EXPECT_EQ(DeriveSiteName(data.substr(30, 40)), Pad("Smith & Sons", 35));

  // Never over an existing file.
  Status s = CreateSettingsFile(files, "OTHER", {}, "");
  EXPECT_FALSE(s.ok());
  std::string again;
  ASSERT_TRUE(files.ReadAll(kSettingsFile, &again).ok());
  EXPECT_EQ(again, expected);
}

TEST(CreateSettingsFile, RefusesBadValuesAndLeavesNoHalfFile) {
  FakePlatform platform(2027, 1, 5, "08:00:00");
  FileSystem& files = platform.Files();
  // Each call has one value just past its limit: slots 0 and 34, a name and a password of ten
  // characters, a site name of 36.
  EXPECT_FALSE(CreateSettingsFile(files, "PW", {{0, "ANNA"}}, "").ok());
  EXPECT_FALSE(CreateSettingsFile(files, "PW", {{34, "ANNA"}}, "").ok());
  EXPECT_FALSE(CreateSettingsFile(files, "PW", {{1, "TENLETTERS"}}, "").ok());
  EXPECT_FALSE(CreateSettingsFile(files, "1234567890", {}, "").ok());
  EXPECT_FALSE(CreateSettingsFile(files, "PW", {}, std::string(36, 'x')).ok());
  EXPECT_FALSE(files.Exists(kSettingsFile));

  // The values are valid this time and the write itself fails; the settings file must still not
  // appear under its name.
  platform.faulty_files().FailWritesAfter(0);
  EXPECT_FALSE(CreateSettingsFile(files, "PW", {}, "").ok());
  platform.faulty_files().Heal();
  EXPECT_FALSE(files.Exists(kSettingsFile));

  // Without a password record 15 stays blank and admits nobody.
  ASSERT_TRUE(CreateSettingsFile(files, "", {}, "").ok());
  std::string stored;
  ASSERT_TRUE(SettingsFile(files).Read(kPasswordRecord, &stored).ok());
  EXPECT_EQ(stored, std::string(10, ' '));
}

}  // namespace
}  // namespace zv
