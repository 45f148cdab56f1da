#include "maintenance/employee_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/sound_cues.h"
#include "platform/keys.h"
#include "testing/clocking_installation.h"
#include "testing/file_door.h"
#include "testing/golden_screen.h"

namespace zv {
namespace {

using clocking_test::Installation;
using test_support::CueCount;

// Slots 1-3 "Anna", "Bruno", "Carla"; the rest blank. The screen is yellow
// on magenta, as the maintenance menu leaves it. Keys are scripted a second
// apart from 10:00:00 on.
class EmployeeNamesTest : public ::testing::Test {
 protected:
  explicit EmployeeNamesTest(const std::map<int, std::string>& names = clocking_test::kStaff)
      : site("10:00:00", names) {
    screen.SetColor(14, 5);
    // A session left waiting for a key ends the test instead of hanging it.
    site.platform.StopAt(site.At("12:00:00"));
  }

  // Keys one second apart; the time of the last.
  double Keys(const std::vector<Keystrokes>& keys) {
    for (const Keystrokes& k : keys) site.platform.Press(k, at_ += 1);
    return at_;
  }
  // The slot's key, the name typed, Enter; the time the name was typed.
  double Rename(const std::string& slot_key, const std::string& name) {
    Keys({slot_key});
    site.platform.Type(name, at_ += 1);
    const double typed = at_;
    Keys({keys::kEnter});
    return typed;
  }
  // Lets a notice's wait run out before the next key.
  void Wait(double seconds) { at_ += seconds; }
  // Runs the function with the keys scripted so far and Esc after them.
  void Run() {
    Keys({keys::kEsc});
    EmployeeNames(site.state.console, site.state.config, site.state.roster);
  }
  // Soon after the last key scripted so far.
  void Then(std::function<void()> check) { site.platform.CallAt(at_ + 0.5, std::move(check)); }

  std::string From(int row, int col) {
    return TrimRight(screen.RowText(row).substr(static_cast<size_t>(col - 1)));
  }
  std::string Name(int slot) { return site.Setting(slot, kEmpName); }

  Installation site;
  ScreenGrid& screen = site.platform.Screen();
  double at_ = site.platform.Epoch();
};

// 33 names, two of them 9 characters long.
std::map<int, std::string> FullStaff() {
  const char* names[] = {"Anna",   "Bruno",  "Carla",     "Dieter", "Emil",   "Frieda", "Gustav",
                         "Heinz",  "Irma",   "Josef",     "Karl",   "Lene",   "Martha", "Nils",
                         "Olga",   "Paul",   "Quirin",   "Rosa",   "Sepp",   "Theresa", "Ulf",
                         "Vera",   "Walter", "Xaver",     "Yvonne", "Zenzi",  "Adelheid", "Bernhard",
                         "Cornelia", "Dagobert", "Ernestine", "Fridolin", "Gottfried"};
  std::map<int, std::string> staff;
  for (int e = 1; e <= kEmployees; ++e) staff[e] = names[e - 1];
  return staff;
}

class FullGridTest : public EmployeeNamesTest {
 protected:
  FullGridTest() : EmployeeNamesTest(FullStaff()) {}
};

TEST_F(FullGridTest, ShowsAllSlotsWithTheirKeysAndNames) {
  Then([&] {
    test_support::ExpectGolden(std::filesystem::path(__FILE__).parent_path() / "testdata",
                               "employee_names.txt", test_support::ScreenPicture(screen));
    EXPECT_EQ(screen.RowText(2).substr(26, 25), "\xBA Zentrova Maintenance  \xBA");
    EXPECT_EQ(screen.RowText(3).substr(26, 25), "\xBA   NEW EMPLOYEE NAMES  \xBA");
    // Three to a row from row 11, slot 1 at the top left, slot 33 last.
    // Entries of 25 characters at columns 2, 28 and 54.
    EXPECT_EQ(screen.RowText(11), " " "  Employee F1: Anna      " " " "  Employee F2: Bruno     "
                                  " " "  Employee F3: Carla     " "  ");
    EXPECT_EQ(screen.RowText(13), " " "  Employee F7: Gustav    " " " "Employee F8-A: Heinz     "
                                  " " "Employee F8-B: Irma      " "  ");
    EXPECT_EQ(screen.RowText(21), " " "Employee F8-X: Ernestine " " " "Employee F8-Y: Fridolin  "
                                  " " "Employee F8-Z: Gottfried " "  ");
    EXPECT_EQ(screen.At(11, 2).fg, 7);
    EXPECT_EQ(screen.At(11, 14).fg, 10);  // the key
    EXPECT_EQ(screen.At(11, 15).fg, 7);
    EXPECT_EQ(screen.At(11, 17).fg, 15);  // the name
    EXPECT_EQ(screen.At(11, 17).bg, 5);
    EXPECT_EQ(From(22, 1), "");
    EXPECT_EQ(From(23, 1), "");  // no duplicates
    EXPECT_EQ(From(6, 25), "Change which employee name?");
    EXPECT_EQ(From(7, 1),
              "      (Hit a number 1 to 7 or letter A to Z, or any other key to quit.)");
    EXPECT_EQ(screen.At(7, 21).fg, 10);  // "1"
    EXPECT_EQ(screen.At(7, 22).fg, 7);
    EXPECT_EQ(screen.At(7, 38).fg, 10);  // "A"
  });
  Run();
}

TEST_F(EmployeeNamesTest, KeysOtherThanASlotEndIt) {
  const std::vector<Key> enders = {'8', '9', '0', keys::kEsc, keys::kEnter, ' ', '.',
                                   '[', keys::F(1), keys::F(8), keys::F(10), keys::kHome};
  const std::string settings = site.Bytes(kSettingsFile);
  for (const Key key : enders) {
    SCOPED_TRACE("key " + testing::PrintToString(key));
    const int writes = site.platform.faulty_files().calls();
    site.state.console.PendingKey = 'n';  // the menu's own key answers nothing
    Keys({key});
    EXPECT_TRUE(EmployeeNames(site.state.console, site.state.config, site.state.roster));
    EXPECT_EQ(site.state.console.PendingKey, key);
    EXPECT_EQ(site.platform.KeysLeft(), 0u);
    EXPECT_EQ(site.platform.faulty_files().calls(), writes);
  }
  EXPECT_EQ(site.Bytes(kSettingsFile), settings);
}

// Left alone, the question for the slot and the entry of a name each give
// up a minute after the last key (false: the menu goes back to the clock),
// and the name half typed is not stored.
TEST_F(EmployeeNamesTest, AScreenLeftAloneGivesUpAfterAMinute) {
  struct Case {
    const char* name;
    std::vector<Keystrokes> keys;  // a second apart
    double gives_up;                // seconds after the last key
  } cases[] = {
      {"the slot", {}, 60},
      {"after a rename", {"2", "B", "e", "n", keys::kEnter}, 60},
      {"the new name", {"2"}, 60},
      {"a name half typed", {"2", "B", "e"}, 60},
  };
  const std::string settings = site.Bytes(kSettingsFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site.state.roster.Employees[2].EmpName = Pad("Bruno", 10);
    ASSERT_TRUE(test_support::Door(site.platform.Files()).WriteAt(kSettingsFile, 0, settings).ok());
    at_ = site.platform.Epoch();
    const double last = c.keys.empty() ? at_ : Keys(c.keys);
    EXPECT_FALSE(EmployeeNames(site.state.console, site.state.config, site.state.roster));
    EXPECT_NEAR(site.platform.Epoch(), last + c.gives_up, 0.01);
    EXPECT_EQ(site.state.console.PendingKey, keys::kNone);
    const bool renamed = c.keys.size() == 5;
    EXPECT_EQ(Name(2), renamed ? "Ben       " : "Bruno     ");
    EXPECT_EQ(site.state.roster.Employees[2].EmpName, renamed ? "Ben       " : "Bruno     ");
  }
}

TEST_F(EmployeeNamesTest, AnySlotIsRenamedByItsKeyInEitherCase) {
  struct Case {
    std::string key;
    int slot;
    std::string label;  // row 5 from column 25
  } cases[] = {
      {"3", 3, "   Employee F3 is now Carla"},
      {"7", 7, "   Employee F7 is now"},
      {"a", 8, " Employee F8-A is now"},
      {"A", 8, " Employee F8-A is now Hanna"},
      {"z", 33, " Employee F8-Z is now"},
  };
  std::vector<std::string> labels;
  for (const Case& c : cases) {
    Keys({c.key});
    Then([&] { labels.push_back(From(5, 25)); });
    site.platform.Type(c.key == "a" ? "Hanna" : "x" + c.key, at_ += 1);
    Keys({keys::kEnter});
  }
  Then([&] { EXPECT_EQ(From(11, 54), "  Employee F3: x3"); });
  Run();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(labels[i], cases[i].label);
  }
  EXPECT_EQ(Name(3), "x3        ");
  EXPECT_EQ(Name(7), "x7        ");
  EXPECT_EQ(Name(8), "xA        ");  // "a" named it Hanna, "A" renamed it
  EXPECT_EQ(Name(33), "xz        ");
  EXPECT_EQ(site.state.roster.Employees[8].EmpName, "xA        ");
  EXPECT_EQ(site.state.roster.Employees[33].EmpName, "xz        ");
  EXPECT_EQ(Name(1), "Anna      ");
}

TEST_F(EmployeeNamesTest, AskingForTheNewName) {
  Keys({"2"});
  Then([&] {
    EXPECT_EQ(From(5, 25), "   Employee F2 is now Bruno");
    EXPECT_EQ(screen.At(5, 47).fg, 15);  // the name in white
    EXPECT_EQ(screen.RowText(6).substr(24), "What is the new name?" + std::string(10, ' ') +
                                                "\xB2" + std::string(24, ' '));
    EXPECT_EQ(screen.RowText(7), std::string(10, ' ') +
                                     "(Type in the name of up to 9 letters, then hit ENTER.)" +
                                     std::string(16, ' '));
    EXPECT_EQ(screen.Row(), 6);
    EXPECT_EQ(screen.Col(), 47);
  });
  // Nine characters fill the field up to the block; the case and the blanks
  // are kept as typed.
  site.platform.Type("Mary Lou!", at_ += 1);
  Then([&] {
    EXPECT_EQ(screen.RowText(6).substr(46, 10), "Mary Lou!\xB2");
    EXPECT_EQ(screen.At(6, 47).fg, 15);
  });
  Keys({keys::kEnter});
  Then([&] { EXPECT_EQ(From(11, 28).substr(0, 25), "  Employee F2: Mary Lou! "); });
  Run();
  EXPECT_EQ(Name(2), "Mary Lou! ");
  EXPECT_EQ(site.state.roster.Employees[2].EmpName, "Mary Lou! ");
}

TEST_F(EmployeeNamesTest, ANameOfTenIsTooLong) {
  const std::string settings = site.Bytes(kSettingsFile);
  const double typed = Rename("1", "Alexandria");
  Then([&] {
    EXPECT_EQ(From(8, 25), "TOO LONG!");
    EXPECT_EQ(screen.At(8, 25).fg, 15);
  });
  site.platform.CallAt(typed + 7, [&] {
    EXPECT_EQ(From(8, 1), "");
    EXPECT_EQ(From(6, 25), "Change which employee name?");  // the slot is asked for again
  });
  Wait(7);
  Run();
  EXPECT_EQ(CueCount(site.platform.tones, Cue::kBad), 1);
  EXPECT_EQ(site.Bytes(kSettingsFile), settings);
  EXPECT_EQ(site.state.roster.Employees[1].EmpName, "Anna      ");
}

TEST_F(EmployeeNamesTest, SpacesEmptyASlotAndNothingTypedStoresNothing) {
  Keys({"1", keys::kEnter});                        // nothing typed
  Keys({"1", "A", "b", keys::kEsc});                // left with Esc
  Keys({"1", "x", keys::kBackspace, keys::kEnter});  // typed and taken back
  Then([&] { EXPECT_EQ(From(6, 25), "Change which employee name?"); });
  Rename("2", " ");
  Then([&] {
    EXPECT_EQ(From(11, 28), "  Employee F2: " + std::string(10, ' ') + " " + "  Employee F3: Carla");
  });
  Run();
  EXPECT_EQ(Name(1), "Anna      ");
  EXPECT_EQ(Name(2), std::string(10, ' '));
  EXPECT_EQ(site.state.roster.Employees[2].EmpName, std::string(10, ' '));
  EXPECT_EQ(CueCount(site.platform.tones, Cue::kBad), 0);  // Bruno was not clocked in
}

TEST_F(EmployeeNamesTest, DuplicateNamesAreReportedUntilRenamed) {
  Rename("5", "ANNA");  // slot 1 is "Anna"
  Then([&] {
    EXPECT_EQ(From(23, 15), "Are you aware that there are duplicate names?");
    EXPECT_EQ(screen.At(23, 15).fg, 27);
  });
  Rename("6", "Bruno");  // still one pair, and a second one
  Then([&] { EXPECT_EQ(From(23, 15), "Are you aware that there are duplicate names?"); });
  Rename("5", "Annette");
  Rename("6", "Benno");
  Then([&] { EXPECT_EQ(From(23, 1), ""); });
  Run();
  // On entry no warning (the blank slots are all alike, and count for
  // nobody); one pip for each redraw that found a pair.
  EXPECT_EQ(CueCount(site.platform.tones, Cue::kPip), 3);
}

TEST_F(EmployeeNamesTest, AFailedWriteIsShownAndTheNameStays) {
  site.platform.faulty_files().FailWritesAfter(0);
  Rename("3", "Dora");
  Then([&] {
    EXPECT_EQ(From(8, 25), "The name was not stored: Disk full.");
    EXPECT_EQ(From(11, 54), "  Employee F3: Carla");
  });
  Wait(11);
  Run();
  EXPECT_EQ(Name(3), "Carla     ");
  EXPECT_EQ(site.state.roster.Employees[3].EmpName, "Carla     ");
  EXPECT_EQ(CueCount(site.platform.tones, Cue::kBad), 1);
}

// The clock-in stays with the slot (the next day's start clocks it out on
// paper); the owner is told.
TEST_F(EmployeeNamesTest, EmptyingTheSlotOfSomeoneClockedInWarns) {
  site.SetSetting(3, kEmpInTime, "08:00:00");
  site.SetSetting(3, kEmpInDate, "01-05-2027");
  site.LoadEmployees();
  Rename("3", " ");
  Then([&] {
    EXPECT_EQ(From(8, 1),
              "Carla is still clocked in; the next day's start clocks the slot out.");
  });
  Wait(16);
  Run();
  EXPECT_EQ(Name(3), std::string(10, ' '));
  EXPECT_TRUE(site.state.roster.Employees[3].ClockedIn);
  EXPECT_EQ(site.Setting(3, kEmpInTime), "08:00:00  ");
  EXPECT_EQ(CueCount(site.platform.tones, Cue::kBad), 1);
}

}  // namespace
}  // namespace zv
