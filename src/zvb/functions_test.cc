#include "zvb/functions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "files/settings_file.h"
#include "platform/keys.h"
#include "testing/zvb_test_fixture.h"
#include "zvb/zvb_help.h"

namespace zv {
namespace {

using test_support::History;

TEST(MaintenanceFunctions, ByKeyInEitherCaseAndByName) {
  const std::string keys = "USFPMD";
  const std::vector<std::string> names = {"restore", "shipped", "forgotten", "print", "macros", "drive"};
  for (size_t i = 0; i < keys.size(); ++i) {
    const char key = keys[i];
    ASSERT_NE(FunctionForKey(key), nullptr) << key;
    EXPECT_EQ(FunctionForKey(key), FunctionForKey(static_cast<char>(key + 32)));
    EXPECT_EQ(FunctionForKey(key), FunctionNamed(names[i]));
  }
  for (char key : std::string("WTEVABNCXu ")) {
    if (key == 'u') continue;
    EXPECT_EQ(FunctionForKey(key), nullptr) << key;
  }
  EXPECT_EQ(FunctionNamed("RESTORE"), nullptr);
  EXPECT_FALSE(FunctionForKey('P')->changes_files);
}

// What a bad option of the time clock shows, and the commands of ZVb.exe.
TEST(Help, ListsTheClocksOptionsAndEveryCommand) {
  const std::string help = HelpText();
  for (const char* line : {"        B   back the data files up", "        C   print the clock-in",
                           "        J   the journal", "        Q   quick start", "        S   sound off",
                           "        R   accepted", "with or without \"/\" and blanks",
                           "ZVb.exe init [--name SLOT=NAME ...]", "ZVb.exe set [--password] [SETTINGS]",
                           "not beginning with 0", "--item-word WORD",
                           "--column-word WORD", "--drive LETTER", "--shell yes|no", "--macro-up TEXT",
                           "--history-limit N", "--site TEXT", "ZVb.exe h", "then E (exit to DOS)",
                           "WORKORDE.arc"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
  for (const MaintenanceFunction& f : MaintenanceFunctions()) {
    EXPECT_NE(help.find(std::string("ZVb.exe ") + f.name), std::string::npos) << f.name;
  }
  // Readable on a screen of 80 columns.
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_TRUE(IsHelpArgument("h"));
  EXPECT_TRUE(IsHelpArgument("H"));
  EXPECT_FALSE(IsHelpArgument("hh"));
}

class RunFunctionTest : public zvb_test::ZvbTest {};

// Without a settings file that reads, only the restore runs: it is what
// brings one back.
TEST_F(RunFunctionTest, ADamagedSettingsFileLeavesOnlyTheRestore) {
  Put(kSettingsFile, std::string(2990, ' '));
  Put(kWorkOrderFile, Order("1", " 1-02-2026", "SHIPPED"));
  const auto before = Snapshot();
  for (char key : std::string("SFPMD")) {
    SCOPED_TRACE(key);
    TypeIn(1, keys::kEnter.text() + "Y");
    EXPECT_EQ(Run(key), FunctionEnd::kRefused);
    EXPECT_EQ(Row(20), "  The settings file zvstuff is damaged: 2990 bytes, not 3000.");
    EXPECT_EQ(Row(21), "  Nothing has been changed. \"Use the backup data files\" (U, or");
    EXPECT_EQ(Row(22), "  ZVb.exe restore) puts the settings file of the backup in place.");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(fake.printed, "");
  }
  // Here it gets as far as the copies, of which there are none.
  EXPECT_EQ(Run('U'), FunctionEnd::kRefused);
  EXPECT_NE(Row(12).find("    2990     299"), std::string::npos) << Row(12);
  EXPECT_EQ(Row(16), "  WORKORDE.bak is missing.");
}

// While another clock holds the folder its unfinished change is its own:
// ZVb.exe neither finishes it nor changes anything; a print still prints.
TEST_F(RunFunctionTest, AnotherClocksFilesAreLeftAlone) {
  const std::string history = History(1, 3);
  Put(kHistoryFile, history + Order("1", kToday10, "SHIPPED"));
  SetRecord(kLogMarkRecord, test_support::MarkOf(history));
  session.ChangeRefused = [] { return std::string("A time clock (process 42) runs on this folder."); };
  const auto before = Snapshot();
  for (char key : std::string("USFMD")) {
    SCOPED_TRACE(key);
    TypeIn(1, "Y");
    EXPECT_EQ(Run(key), FunctionEnd::kRefused);
    EXPECT_EQ(Row(20), "  A time clock (process 42) runs on this folder.");
    EXPECT_EQ(Snapshot(), before);
  }
  TypeIn(1, "G");
  EXPECT_EQ(Run('P'), FunctionEnd::kNoChange);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_NE(fake.printed, "");

  // The clock gone, the next run finishes the change first.
  session.ChangeRefused = [] { return std::optional<std::string>(); };
  TypeIn(1, keys::kEsc);
  EXPECT_EQ(Run('D'), FunctionEnd::kNoChange) << ScreenText();
  EXPECT_EQ(Bytes(kWorkOrderFile), Order("1", kToday10, "SHIPPED"));
  EXPECT_EQ(Record(kLogMarkRecord), test_support::MarkOf(Bytes(kHistoryFile)));
  EXPECT_EQ(Bytes(kHistoryFile).size(), history.size() + 76);
}

}  // namespace
}  // namespace zv
