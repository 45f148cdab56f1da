#include "maintenance/backup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/store.h"
#include "platform/keys.h"
#include "testing/day_test_fixture.h"
#include "testing/file_door.h"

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
    // What an earlier shortening and a removal took off: they travel too.
    Put(kHistoryArchive, History(101, 102));
    Put(kArchiveFile, WorkOrderRecord("9", "CARL", " 1-04-2027", " 9:00", " 2", " 3.0", "SHIPPED"));
  }
  std::string Drive(char d) { return fake.DataDir() + "/drive-" + d + "/"; }
  std::string From(int row, int col) {
    return TrimRight(screen.RowText(row).substr(static_cast<size_t>(col - 1)));
  }
  // The set at the top of the drive's folder and the day's set.
  void ExpectBackedUp(char d) {
    for (const std::string& folder : {Drive(d), Drive(d) + kTodaysSet + "/"}) {
      for (const BackupCopy& copy : kBackupCopies) {
        EXPECT_EQ(Bytes(folder + copy.target), Bytes(copy.source)) << folder << copy.target;
      }
    }
  }
  static constexpr const char* kTodaysSet = "zentrova-2027-01-11";
  void PutOldBackups(char d) {
    for (const BackupCopy& copy : kBackupCopies) {
      Put(fake.DriveFolder(d) + "/" + copy.target, std::string("old ") + copy.target);
    }
  }
};

TEST_F(BackupTest, DirectFormCopiesAtOnceAndReportsOnItsRow) {
  state.config.BackupDrive = 'A';
  state.console.PendingKey = 'q';  // emptied before copying
  std::vector<std::string> labels;
  fake.faulty_files().before = [&](int, const std::string& what) {
    if (what.rfind("Copy ", 0) == 0) labels.push_back(From(22, 15));
    return Status::OK();
  };
  const double start = fake.Epoch();
  BackupToFloppy(state.console, state.config, 20);

  ExpectBackedUp('A');
  EXPECT_FALSE(std::filesystem::exists(Drive('B')));
  // The set at the top, then the day's.
  EXPECT_EQ(labels, (std::vector<std::string>{"Copying WORKORDE.RS", "Copying configuration",
                                               "Copying HISTORY", "Copying HOURS",
                                               "Copying WORKORDE.arc", "Copying HISTORY.arc",
                                               "Copying WORKORDE.RS", "Copying configuration",
                                               "Copying HISTORY", "Copying HOURS",
                                               "Copying WORKORDE.arc", "Copying HISTORY.arc"}));
  EXPECT_EQ(From(20, 15), "Backing up the data files onto floppy disc A");
  EXPECT_EQ(screen.At(20, 15).fg, 15);
  EXPECT_EQ(screen.RowTrimmed(22), "");
  EXPECT_EQ(screen.RowTrimmed(3), "");  // no BACKUP screen
  EXPECT_EQ(fake.tones, CueSequence({Cue::kCancelled}));
  EXPECT_NEAR(fake.Epoch() - start, 5, 0.01);
  EXPECT_EQ(state.console.PendingKey, keys::kNone);
}

TEST_F(BackupTest, OlderBackupsAreReplacedAndAKeyEndsTheLastPause) {
  PutOldBackups('B');
  fake.Press(keys::F(2), fake.Epoch() + 2);
  const double start = fake.Epoch();
  BackupToFloppy(state.console, state.config, 20);
  ExpectBackedUp('B');
  EXPECT_NEAR(fake.Epoch() - start, 2, 0.01);
  EXPECT_EQ(state.console.PendingKey, keys::F(2));
}

TEST_F(BackupTest, InteractiveFormAsksFirst) {
  struct Case {
    Key key;  // none: nobody answers
    bool copies;
  } cases[] = {
      {keys::kEsc, false}, {keys::kNone, false}, {keys::kEnter, true}, {'n', true}, {keys::F(1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.key));
    std::filesystem::remove_all(Drive('B'));
    const double start = fake.Epoch();
    bool asked = false;
    fake.CallAt(start + 1, [&] {
      asked = true;
      EXPECT_EQ(screen.RowText(2).substr(28, 20), "Zentrova Maintenance");
      EXPECT_EQ(screen.At(2, 29).fg, 14);
      EXPECT_EQ(screen.RowText(3).substr(36, 6), "BACKUP");
      EXPECT_EQ(screen.At(1, 27).ch, 0xC9);
      EXPECT_EQ(screen.At(4, 51).ch, 0xBC);
      EXPECT_EQ(From(10, 20), "Backup drive is B.");
      EXPECT_EQ(From(11, 20), ("Its folder: " + fake.DriveFolder('B')).substr(0, 60));
      EXPECT_EQ(From(12, 20), "Hit any key to start, or ESC to quit.");
      EXPECT_EQ(screen.At(12, 20).fg, 7);
    });
    if (!c.key.none()) fake.Press(c.key, start + 3);
    BackupToFloppy(state.console, state.config, 10);
    EXPECT_TRUE(asked);
    if (c.copies) {
      ExpectBackedUp('B');
      EXPECT_EQ(From(10, 15), "Backing up the data files onto floppy disc B");
      EXPECT_EQ(screen.RowTrimmed(12), "");
      EXPECT_NEAR(fake.Epoch() - start, 3 + 5, 0.01);
    } else {
      EXPECT_FALSE(std::filesystem::exists(Drive('B') + "zvstuff.bak"));
      EXPECT_NEAR(fake.Epoch() - start, c.key.none() ? 30 : 3, 0.01);
    }
  }
}

// The store settles first, so the settings copy's log mark describes the
// history copy: a change whose records wait for the settle is carried out
// and on the disc before anything is copied. A data file not made yet is
// copied as the empty file it reads as.
TEST_F(BackupTest, TheSetIsSettledFirstAndItsMarkFitsItsHistory) {
  const std::string drive = fake.DriveFolder('B');
  // An entry past the mark: a change not settled yet.
  ASSERT_TRUE(test_support::Door(files()).Append(kHistoryFile, History(4, 4)).ok());
  ASSERT_FALSE(CheckSetMark(Bytes(kSettingsFile), 4 * 76, History(4, 4)).ok());
  fake.Press("x", fake.Epoch() + 1);
  BackupToFloppy(state.console, state.config, 20);
  ExpectBackedUp('B');
  EXPECT_EQ(Bytes(drive + "/HISTORY.bak"), History(1, 4));
  EXPECT_TRUE(CheckBackupSet(files(), drive).ok()) << CheckBackupSet(files(), drive).message();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive), {}), 7);  // and the day's

  // No history made yet, as a new installation has it (a history that
  // vanished beside a mark of four entries is damage the settle refuses),
  // nor any archive: their copies are empty, and the set is whole.
  ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryFile).ok());
  ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryArchive).ok());
  ASSERT_TRUE(test_support::Door(files()).Remove(kArchiveFile).ok());
  EXPECT_TRUE(Store(files()).Settle(kToday).Is(StatusCode::kDamaged));
  ASSERT_TRUE(test_support::Door(files()).WriteRecord(kLogMarkRecord, LogMarkText(0, "")).ok());
  ASSERT_TRUE(Store(files()).Settle(kToday).ok());
  fake.Press("x", fake.Epoch() + 1);
  BackupToFloppy(state.console, state.config, 20);
  EXPECT_EQ(Bytes(drive + "/HISTORY.bak"), "");
  EXPECT_EQ(Bytes(drive + "/HISTORY.arc"), "");
  EXPECT_EQ(Bytes(drive + "/WORKORDE.arc"), "");
  bool archives = false;
  EXPECT_TRUE(CheckBackupSet(files(), drive, &archives).ok()) << CheckBackupSet(files(), drive).message();
  EXPECT_TRUE(archives);
}

// The first copy that fails ends the backup: the drive keeps the old set,
// all four, with no temporary copy beside it, and the screen names the
// folder and the reason until a key is pressed. A settle that fails (or
// changes stopped by an earlier failed write) makes no backup at all.
TEST_F(BackupTest, AFailedStepLeavesTheOldSetWholeAndSaysSoUntilAKey) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::string said;  // from row 22, column 2, after the folder
  } cases[] = {
      {"the settings not readable",
       [this] {
         fake.faulty_files().before = [](int, const std::string& what) {
           return what == "Copy zvstuff" ? Status::Error("Read fault") : Status::OK();
         };
       },
       " failed: zvstuff: Read fault."},
      {"disc full at the history",
       [this] {
         fake.faulty_files().before = [](int, const std::string& what) {
           return what == "Copy HISTORY" ? Status::Error("Disk full") : Status::OK();
         };
       },
       " failed: HISTORY: Disk full."},
      // An archive that is there but cannot be read is no empty one.
      {"the history's archive not readable",
       [this] {
         fake.faulty_files().before = [](int, const std::string& what) {
           return what == "Copy HISTORY.arc" ? Status::Error("Read fault") : Status::OK();
         };
       },
       " failed: HISTORY.arc: Read fault."},
      {"drive not usable", [this] { fake.faulty_files().FailWritesAfter(0, "Not ready"); },
       " failed: WORKORDE.rs: Not ready."},
      {"the set's marker",
       [this] {
         fake.faulty_files().before = [](int, const std::string& what) {
           return what.ends_with("BACKUP.zv-set") ? Status::Error("Disk full") : Status::OK();
         };
       },
       " failed: BACKUP.zv-set: Disk full."},
      {"a settle that fails",
       [this] {
         // A change past the log mark whose carrying out cannot be written.
         ASSERT_TRUE(test_support::Door(files()).Append(kHistoryFile, History(4, 4)).ok());
         fake.faulty_files().before = [](int, const std::string& what) {
           return what.starts_with("WriteAt zvstuff") ? Status::Error("Write fault")
                                                       : Status::OK();
         };
       },
       " failed: the settle: Write fault."},
      // A shortening's mark past its archive: the settings and the archive
      // are not of one moment. (The mark stays for the case below, which
      // fails before the settle.)
      {"an archive shorter than its mark",
       [this] { SetRecord(kHistoryArchiveMarkRecord, "760"); },
       " failed: the check of the copies: the mark of HISTORY.arc does not fit its 152 bytes."},
      // Last: the stop holds until the program starts again.
      {"changes stopped", [this] { files().StopChanges(Status::Error("Write fault")); },
       " failed: the settle: Write fault."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kHistoryFile, History(1, 3));
    PutOldBackups('B');
    const auto before = Snapshot();
    screen.Clear();
    fake.tones.clear();
    c.setup();
    std::string shown;
    fake.CallAt(fake.Epoch() + 1000, [&] {
      auto row = [&](int r) { return TrimLeft(screen.RowTrimmed(r)); };
      shown = TrimRight(row(22) + " " + row(23)) + "|" + row(24);
    });
    fake.Press("x", fake.Epoch() + 2000);
    const double start = fake.Epoch();
    BackupToFloppy(state.console, state.config, 20);
    fake.faulty_files().Heal();
    // Nothing on the drive differs from before.
    for (const BackupCopy& copy : kBackupCopies) {
      EXPECT_EQ(Bytes(Drive('B') + copy.target), std::string("old ") + copy.target) << copy.target;
    }
    for (const auto& [name, data] : Snapshot()) {
      if (name.find("drive-B") == std::string::npos) continue;
      EXPECT_TRUE(before.contains(name)) << name << " left on the drive";
    }
    EXPECT_EQ(shown, "The backup to " + fake.DriveFolder('B') + c.said +
                         "|The backup there is as it was. Hit any key to continue.");
    EXPECT_NEAR(fake.Epoch() - start, 2000, 0.01);  // no time limit at start-up
    EXPECT_TRUE(fake.tones.empty());                 // no "done" cue
    EXPECT_EQ(screen.RowTrimmed(22) + screen.RowTrimmed(24), "");
  }
}

// Besides the set at the top, the sets of the 14 newest days: a second
// backup of the day replaces the day's set, and the days past the newest
// 14 go, with what a removal cut off left; nothing else on the drive is
// touched.
TEST_F(BackupTest, TheSetsOfTheFourteenNewestDaysAreKept) {
  const std::string drive = fake.DriveFolder('B') + "/";
  std::vector<std::string> earlier;
  for (int day = 20; day <= 31; ++day) earlier.push_back("zentrova-2026-12-" + std::to_string(day));
  for (int day = 1; day <= 9; day += 2) earlier.push_back("zentrova-2027-01-0" + std::to_string(day));
  for (const std::string& set : earlier) {
    std::filesystem::create_directories(drive + set);
    for (const BackupCopy& copy : kBackupCopies) Put(drive + set + "/" + copy.target, set);
  }
  std::filesystem::create_directories(drive + "zentrova-2026-11-30.zv-gone");
  Put(drive + "zentrova-2026-11-30.zv-gone/hours.bak", "half removed");
  std::filesystem::create_directories(drive + "photos");
  Put(drive + "notes.txt", "the owner's");

  fake.Press("x", fake.Epoch() + 1);
  BackupToFloppy(state.console, state.config, 20);
  ExpectBackedUp('B');
  std::vector<std::string> sets;
  ASSERT_TRUE(ListDatedSets(files(), drive, &sets).ok());
  std::vector<std::string> kept = {kTodaysSet};
  kept.insert(kept.end(), earlier.rbegin(), earlier.rbegin() + 13);
  EXPECT_EQ(sets, kept);
  for (const std::string& set : kept) {
    if (set != kTodaysSet) {
      EXPECT_EQ(Bytes(drive + set + "/HISTORY.bak"), set);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(drive + "zentrova-2026-11-30.zv-gone"));
  EXPECT_TRUE(std::filesystem::exists(drive + "photos"));
  EXPECT_EQ(Bytes(drive + "notes.txt"), "the owner's");

  // Later that day: the day's set is replaced, the others stay.
  Put(kHoursFile, "a later report\r\n");
  fake.Press("x", fake.Epoch() + 1);
  BackupToFloppy(state.console, state.config, 20);
  ExpectBackedUp('B');
  ASSERT_TRUE(ListDatedSets(files(), drive, &sets).ok());
  EXPECT_EQ(sets, kept);
}

// A backup that fails after the set at the top is made names the folder it
// was writing, and what of the backup stands.
TEST_F(BackupTest, AFailureAfterTheSetAtTheTopSaysWhatIsMade) {
  struct Case {
    const char* name;
    std::function<bool(const std::string&)> fails;
    std::string folder;  // after the drive's folder
    std::string said;
  } cases[] = {
      {"the day's copy of the history",
       [n = 0](const std::string& what) mutable { return what == "Copy HISTORY" && ++n == 2; },
       std::string("/") + kTodaysSet,
       " failed: HISTORY: Disk full.|The latest set is made; this folder is as it was. Hit any "
       "key to continue."},
      {"the removal of an old set",
       [](const std::string& what) { return what.starts_with("RemoveFolder"); }, "",
       " failed: removing the older set zentrova-2026-12-01: Disk full.|The backup itself is "
       "made. Hit any key to continue."},
  };
  const std::string drive = fake.DriveFolder('B');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(drive);
    std::filesystem::create_directories(drive);
    for (int day = 1; day <= 14; ++day) {
      std::filesystem::create_directories(drive + "/zentrova-2026-12-" + (day < 10 ? "0" : "") +
                                          std::to_string(day));
    }
    fake.faulty_files().before = [&](int, const std::string& what) {
      return c.fails(what) ? Status::Error("Disk full") : Status::OK();
    };
    std::string shown;
    fake.CallAt(fake.Epoch() + 100, [&] {
      auto row = [&](int r) { return TrimLeft(screen.RowTrimmed(r)); };
      shown = TrimRight(row(22) + " " + row(23)) + "|" + row(24);
    });
    fake.Press("x", fake.Epoch() + 200);
    BackupToFloppy(state.console, state.config, 20);
    fake.faulty_files().Heal();
    EXPECT_EQ(shown, "The backup to " + drive + c.folder + c.said);
    for (const BackupCopy& copy : kBackupCopies) {
      EXPECT_EQ(Bytes(drive + "/" + copy.target), Bytes(copy.source)) << copy.target;
    }
    // A day's folder made for a set that failed is not left to be offered.
    EXPECT_EQ(std::filesystem::exists(drive + "/" + kTodaysSet), c.folder.empty());
  }
}

// A rename on the drive whose folder sync fails stands: the backup counts
// it as made, keeps its marker there for the next backup to go over the
// renames again, and a stick that did not confirm stops nothing of the
// clock's.
TEST_F(BackupTest, ARenameOnTheDriveWhoseSyncFailsCountsAsDone) {
  const std::string drive = fake.DriveFolder('B');
  fake.faulty_files().before = [&](int, const std::string& what) {
    return what == "Rename " + drive + "/WORKORDE.bak.zv-new"
               ? Status::Error(StatusCode::kNotDurable, "Not ready")
               : Status::OK();
  };
  BackupToFloppy(state.console, state.config, 20);
  fake.faulty_files().Heal();
  ExpectBackedUp('B');
  EXPECT_TRUE(files().ChangesStopped().ok());
  EXPECT_TRUE(files().Exists(drive + "/BACKUP.zv-set"));
  EXPECT_EQ(screen.RowTrimmed(22), "");
  ASSERT_TRUE(FinishBackupSet(files(), drive).ok());
  EXPECT_FALSE(files().Exists(drive + "/BACKUP.zv-set"));
  ExpectBackedUp('B');
}

}  // namespace
}  // namespace zv
