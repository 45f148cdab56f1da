/*
 * Runs BackupToFloppy on a scripted platform, where keys are pressed and checks are made at set
 * times on the fake clock, so the pauses can be measured exactly. The fixture lays out source
 * files, and each test then compares what lies in the drive's folder with its source byte for
 * byte. Text on the screen is checked while a run is under way, through callbacks, as well as
 * after it. Row 20 stands for the form that starts at once, and row 10 for the one that asks
 * first.
 */
#include "maintenance/backup.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "testing/day_test_fixture.h"

namespace zv {
namespace {

using testing_day::DayTest;
using test_support::CueSequence;
using test_support::History;
using test_support::WorkOrderRecord;

class BackupTest : public DayTest {
 protected:
  BackupTest() {
    Put(kWorkOrderFile, WorkOrderRecord("17", "ANNA", kToday10, " 7:00", " 7", " 1.5", "FINISHED"));
    Put(kHistoryFile, History(1, 3));
    Put(kHoursFile, "a filed report\r\n");
  }
  // Only builds the path, so a test can ask whether the folder exists without going through the
  // platform.
  std::string Drive(char d) { return fake.DataDir() + "/drive-" + d + "/"; }
  // Screen columns count from 1 and the string from 0, so column 15 starts at index 14. Trailing
  // blanks are dropped.
  std::string From(int row, int col) {
    return TrimRight(screen.RowText(row).substr(static_cast<size_t>(col - 1)));
  }
  void ExpectBackedUp(char d) {
    for (const BackupCopy& copy : kBackupCopies) {
      EXPECT_EQ(Bytes(Drive(d) + copy.target), Bytes(copy.source)) << copy.target;
    }
  }
  // Each old copy holds its own name, as in "old HISTORY.bak", so a kept backup can be told from a
  // replaced one.
  void PutOldBackups(char d) {
    for (const BackupCopy& copy : kBackupCopies) {
      Put(fake.DriveFolder(d) + "/" + copy.target, std::string("old ") + copy.target);
    }
  }
};

TEST_F(BackupTest, DirectFormCopiesAtOnceAndReportsOnItsRow) {
  state.BackupDrive = 'A';
  state.PendingKey = "q";  // emptied before copying
  std::vector<std::string> labels;
  // The label must be read from inside the copy call, because the backup blanks it as soon as the
  // call returns. Returning OK lets the copy go ahead.
  fake.faulty_files().before = [&](int, const std::string& what) {
    if (what.rfind("Copy ", 0) == 0) labels.push_back(From(22, 15));
    return Status::OK();
  };
  const double start = fake.Epoch();
  BackupToFloppy(state, 20);

  ExpectBackedUp('A');
  EXPECT_FALSE(std::filesystem::exists(Drive('B')));
  EXPECT_EQ(labels, (std::vector<std::string>{"Copying WORKORDE.RS", "Copying configuration",
                                               "Copying HISTORY", "Copying HOURS"}));
  EXPECT_EQ(From(20, 15), "Backing up the data files onto floppy disc A");
  EXPECT_EQ(screen.At(20, 15).fg, 15);
  EXPECT_EQ(screen.RowTrimmed(22), "");
  EXPECT_EQ(screen.RowTrimmed(3), "");  // no BACKUP screen
  EXPECT_EQ(fake.tones, CueSequence({Cue::kCancelled}));
  // No key is scripted, so the closing wait runs its full 5 seconds.
  EXPECT_NEAR(fake.Epoch() - start, 5, 0.01);
  EXPECT_EQ(state.PendingKey, "");
}

TEST_F(BackupTest, OlderBackupsAreReplacedAndAKeyEndsTheLastPause) {
  PutOldBackups('B');
  // The key cuts the 5-second closing wait to 2 seconds and stays in PendingKey for the caller.
  fake.Press(keys::F(2), fake.Epoch() + 2);
  const double start = fake.Epoch();
  BackupToFloppy(state, 20);
  ExpectBackedUp('B');
  EXPECT_NEAR(fake.Epoch() - start, 2, 0.01);
  EXPECT_EQ(state.PendingKey, keys::F(2));
}

TEST_F(BackupTest, InteractiveFormAsksFirst) {
  struct Case {
    std::string key;  // "": nobody answers
    bool copies;
  } cases[] = {
      {keys::kEsc, false}, {"", false}, {keys::kEnter, true}, {"n", true}, {keys::F(1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(keys::FunctionKeyNumber(c.key)
                     ? "F" + std::to_string(keys::FunctionKeyNumber(c.key))
                     : "code " + std::to_string(c.key.empty() ? -1 : c.key[0]));
    // Copies left by the case before would otherwise hide whether this one wrote anything.
    std::filesystem::remove_all(Drive('B'));
    const double start = fake.Epoch();
    bool asked = false;
    // One second in, the question is still up, since the earliest answer comes at 3 seconds.
    fake.CallAt(start + 1, [&] {
      asked = true;
      EXPECT_EQ(screen.RowText(2).substr(28, 20), "Zentrova Maintenance");
      EXPECT_EQ(screen.At(2, 29).fg, 14);
      EXPECT_EQ(screen.RowText(3).substr(36, 6), "BACKUP");
      EXPECT_EQ(screen.At(1, 27).ch, 0xC9);
      EXPECT_EQ(screen.At(4, 51).ch, 0xBC);
      EXPECT_EQ(From(10, 20), "Backup drive is B.");
      EXPECT_EQ(From(12, 20), "Hit any key to start, or ESC to quit.");
      EXPECT_EQ(screen.At(12, 20).fg, 7);
    });
    if (!c.key.empty()) fake.Press(c.key, start + 3);
    BackupToFloppy(state, 10);
    EXPECT_TRUE(asked);
    if (c.copies) {
      ExpectBackedUp('B');
      EXPECT_EQ(From(10, 15), "Backing up the data files onto floppy disc B");
      EXPECT_EQ(screen.RowTrimmed(12), "");
      // Three seconds until the answer, then the closing wait of five.
      EXPECT_NEAR(fake.Epoch() - start, 3 + 5, 0.01);
    } else {
      EXPECT_FALSE(std::filesystem::exists(Drive('B') + "zvstuff.bak"));
      EXPECT_NEAR(fake.Epoch() - start, c.key.empty() ? 30 : 3, 0.01);
    }
  }
}

TEST_F(BackupTest, AFailedCopyIsShownAndTheOthersStillRun) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::vector<std::string> copied;  // the others keep the old backup
    std::vector<std::string> shown;   // rows 23 and 24 from column 15
  } cases[] = {
      {"no hours file",
       [this] { ASSERT_TRUE(files().Remove(kHoursFile).ok()); },
       {"WORKORDE.bak", "zvstuff.bak", "HISTORY.bak"},
       {"HOURS: File not found", ""}},
      {"disc full at the history",
       [this] {
         fake.faulty_files().before = [](int, const std::string& what) {
           return what == "Copy HISTORY" ? Status::Error("Disk full") : Status::OK();
         };
       },
       {"WORKORDE.bak", "zvstuff.bak", "hours.bak"},
       {"HISTORY: Disk full", ""}},
      {"drive not usable",
       [this] { fake.faulty_files().FailWritesAfter(0, "Not ready"); },
       {},
       {"WORKORDE.rs: Not ready   zvstuff: Not ready", "HISTORY: Not ready   HOURS: Not ready"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case removes this file, so it is put back for the later ones.
    Put(kHoursFile, "a filed report\r\n");
    PutOldBackups('B');
    // The backup doesn't blank rows 23 and 24 itself, so failures from the previous case would
    // still be showing.
    screen.Clear();
    c.setup();
    BackupToFloppy(state, 20);
    fake.faulty_files().Heal();
    for (const BackupCopy& copy : kBackupCopies) {
      const char* name = copy.target;
      bool copied = std::find(c.copied.begin(), c.copied.end(), name) != c.copied.end();
      // Holds both ways: a copy listed in `copied` must have lost its old text, and one not listed
      // must still have it.
      EXPECT_EQ(Bytes(Drive('B') + name) == std::string("old ") + name, !copied) << name;
    }
    EXPECT_EQ(From(23, 15), c.shown[0]);
    EXPECT_EQ(From(24, 15), c.shown[1]);
  }
}

}  // namespace
}  // namespace zv
