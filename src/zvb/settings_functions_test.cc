/*
 * Tests of the two settings screens, driven by keys scripted at set seconds of a fake clock. Each
 * run is judged by the rows left on the screen, the bytes of the settings file and the FunctionEnd
 * returned. The cases that leave or are refused compare a snapshot from before the run with one
 * from after it.
 */
#include "zvb/settings_functions.h"

#include <gtest/gtest.h>

#include "files/settings_file.h"
#include "platform/keys.h"
#include "testing/zvb_test_fixture.h"

namespace zv {
namespace {

// The Down text starts with a blank on purpose, to show that leading blanks survive reading,
// showing and storing.
class MacroTest : public zvb_test::ZvbTest {
 protected:
  MacroTest() {
    SetRecord(kMacroUpRecord, "PARTS");
    SetRecord(kMacroDownRecord, " ESTIMATE");
    SetRecord(kMacroLeftRecord, "SHIPPED");
  }
  // The settings file but for records 11-14.
  std::string OtherRecords() {
    std::string data = Bytes(kSettingsFile);
    // Records are ten bytes each, so record 11 starts at byte (11 - 1) * 10 = 100 and record 14
    // ends before byte 140.
    return data.substr(0, 100) + data.substr(140);
  }
};

TEST_F(MacroTest, ShowsTheFourTextsAndChangesOne) {
  const std::string others = OtherRecords();
  PressIn(1, keys::kRight);
  TypeIn(2, "Finished" + keys::kEnter.text());
  TypeIn(3, "y");
  // The screen loops after storing, so a further key is needed to leave it; the result is still
  // kChanged.
  PressIn(4, keys::kEsc);
  EXPECT_EQ(Run('M'), FunctionEnd::kChanged);
  EXPECT_EQ(Row(3), "                          \xBA    MACRO KEY SETUP     \xBA");
  EXPECT_EQ(Row(7), "  Up       [PARTS     ]");
  EXPECT_EQ(Row(8), "  Down     [ ESTIMATE ]");
  EXPECT_EQ(Row(9), "  Right    [Finished  ]");
  EXPECT_EQ(Row(10), "  Left     [SHIPPED   ]");
  EXPECT_EQ(Row(20), "  Stored: the Right arrow types \"Finished \".");
  EXPECT_EQ(Record(kMacroRightRecord), "Finished  ");
  EXPECT_EQ(Record(kMacroUpRecord), "PARTS     ");
  // This record was not edited but is written along with the changed one, and must come out the
  // same.
  EXPECT_EQ(Record(kMacroDownRecord), " ESTIMATE ");
  EXPECT_EQ(OtherRecords(), others);
}

// The letters stand for the arrows, in either case; the text typed replaces
// the old one, Backspace edits it, control bytes and an eleventh character
// are not taken; an empty text blanks the macro.
TEST_F(MacroTest, EditingTheText) {
  struct Case {
    Key choose;
    std::string typed;
    int record;
    std::string stored;
  };
  // A first character replaces the old text, while a first Backspace edits it: "SHIPPED" less two
  // is "SHIPP", and "PING" makes "SHIPPPING". The seventeen characters of the first case stop at
  // ten, "WAITING FO".
  const Case cases[] = {
      {'u', "WAITING FOR PARTS", kMacroUpRecord, "WAITING FO"},
      {'L', keys::kBackspace.text() + keys::kBackspace.text() + "PING", kMacroLeftRecord, "SHIPPPING "},
      {'d', "a\x01" "b\x7f" "c", kMacroDownRecord, "abc       "},
      {keys::kUp, "x" + keys::kBackspace.text(), kMacroUpRecord, std::string(10, ' ')},
      {'R', "caf\x82", kMacroRightRecord, "caf\x82      "},
  };
  // The cases share one settings file, so the fourth starts from the "WAITING FO" that the first
  // one stored.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    fake.Press(c.choose, fake.Epoch() + 1);
    TypeIn(2, c.typed + keys::kEnter.text());
    TypeIn(3, "Y");
    TypeIn(4, keys::kEsc);
    EXPECT_EQ(Run('M'), FunctionEnd::kChanged);
    EXPECT_EQ(Record(c.record), c.stored);
  }
}

// A key may come too late or not at all, so each case also checks how long the screen waited
// before it left.
TEST_F(MacroTest, LeavingChangesNothing) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, Keystrokes>> keys;
    double took;
  };
  const Case cases[] = {
      {"Esc at the choice", {{1, keys::kEsc}}, 1},
      {"another key at the choice", {{1, "x"}}, 1},
      {"no key", {}, 60},
      {"Esc in the text", {{1, "U"}, {2, "NEW"}, {3, keys::kEsc}}, 3},
      {"no key in the text", {{1, "U"}, {2, "NEW"}}, 62},
      {"N at the question", {{1, "U"}, {2, "NEW"}, {3, keys::kEnter}, {4, "n"}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Snapshot();
    for (const auto& [at, key] : c.keys) fake.Type(key, fake.Epoch() + at);
    const double start = fake.Epoch();
    EXPECT_EQ(Run('M'), FunctionEnd::kNoChange);
    // The 60 seconds count from the last key, not from the start: with "NEW" typed at second 2 the
    // screen leaves at 2 + 60 = 62.
    EXPECT_NEAR(fake.Epoch() - start, c.took, 0.01);
    EXPECT_EQ(Snapshot(), before);
  }
}

class DriveTest : public zvb_test::ZvbTest {};

TEST_F(DriveTest, ALetterFromAToDAndY) {
  // The X stands in the second character, which choosing a drive must leave alone.
  SetRecord(kBackupOptionsRecord, "BX");
  const std::string before = Bytes(kSettingsFile);
  TypeIn(1, "c");
  TypeIn(3, "y");
  std::string question;
  // Read at second 2, between the choice at 1 and the answer at 3, while the question is still on
  // the screen.
  fake.CallAt(fake.Epoch() + 2, [&] { question = Row(22); });
  EXPECT_EQ(Run('D'), FunctionEnd::kChanged);
  EXPECT_EQ(Row(3), "                         \xBA  SELECT DRIVE FOR BACKUP  \xBA");
  EXPECT_EQ(Row(5), "  Backups are made on drive B.");
  for (char drive = 'A'; drive <= 'D'; ++drive) {
    EXPECT_EQ(Row(10 + (drive - 'A')), std::string("    ") + drive + ": " + fake.DriveFolder(drive));
  }
  EXPECT_EQ(question, "  Hit Y to make drive C the backup drive.");
  EXPECT_EQ(Row(20), "  Backups go to drive C from now on.");
  // The DOS-shell permission stays.
  EXPECT_EQ(Record(kBackupOptionsRecord), "CX        ");
  std::string after = Bytes(kSettingsFile);
  // Byte 80 is the first of record 9, (9 - 1) * 10, and the only one in the file that may differ.
  EXPECT_EQ(after.substr(0, 80) + after.substr(81), before.substr(0, 80) + before.substr(81));
}

// B is already in force here, yet choosing it is a change, because the stored "e" is not "B".
TEST_F(DriveTest, ASettingThatIsNoDriveShowsAsB) {
  SetRecord(kBackupOptionsRecord, "e");
  TypeIn(1, "B");
  TypeIn(2, "Y");
  EXPECT_EQ(Run('D'), FunctionEnd::kChanged);
  EXPECT_EQ(Row(5), "  Backups are made on drive B.");
  EXPECT_EQ(Row(6), "  (The setting holds \"e\", which stands for drive B: only A to D are drives.)");
  EXPECT_EQ(Record(kBackupOptionsRecord), Pad("B", 10));
}

TEST_F(DriveTest, LeavingChangesNothing) {
  SetRecord(kBackupOptionsRecord, "A");
  struct Case {
    const char* what;
    std::vector<Keystrokes> keys;
    FunctionEnd end;
  };
  // The small "a" is raised to A and matches the stored letter, so that case ends without a
  // question.
  const Case cases[] = {
      {"Esc", {keys::kEsc}, FunctionEnd::kNoChange},
      {"E is no drive", {"E"}, FunctionEnd::kNoChange},
      {"no key", {}, FunctionEnd::kNoChange},
      {"the drive it is already", {"a"}, FunctionEnd::kNoChange},
      {"N at the question", {"D", "n"}, FunctionEnd::kNoChange},
      {"no key at the question", {"D"}, FunctionEnd::kNoChange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Snapshot();
    double at = 1;
    // One key a second, beginning at second 1, so that a choice comes before its answer.
    for (const Keystrokes& key : c.keys) TypeIn(at++, key);
    EXPECT_EQ(Run('D'), c.end);
    EXPECT_EQ(Snapshot(), before);
  }
  // The last case ran out of time at the question, which leaves no outcome on row 20. The run
  // below then shows the message for a drive that is already set.
  EXPECT_EQ(Row(20), "");
  TypeIn(1, "A");
  Run('D');
  EXPECT_EQ(Row(20), "  Drive A is the backup drive already.");
}

TEST_F(DriveTest, RefusedWhileAnotherClockRuns) {
  // The refusal stands for the whole run, so even a choice confirmed with Y must leave the folder
  // as it was.
  session.ChangeRefused = [] { return std::string("A time clock runs on this folder."); };
  const auto before = Snapshot();
  TypeIn(1, "C");
  TypeIn(2, "Y");
  EXPECT_EQ(Run('D'), FunctionEnd::kRefused);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace zv
