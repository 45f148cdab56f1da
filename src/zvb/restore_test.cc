#include "zvb/restore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/backup_set.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "platform/keys.h"
#include "testing/file_door.h"
#include "testing/zvb_test_fixture.h"
#include "zvb/archive.h"

namespace zv {
namespace {

using test_support::History;

class UseBackupTest : public zvb_test::ZvbTest {
 protected:
  UseBackupTest() {
    // The backup of Friday: three work orders, three history entries, an
    // older report and Anna still called ANNE.
    WriteSettings({{EmpRecord(1, kEmpName), "ANNE"}, {kLastStartDateRecord, kFriday}});
    old_history_ = History(1, 3);
    Put(kHistoryFile, old_history_);  // sets the mark as the backup has it
    old_settings_ = Bytes(kSettingsFile);
    old_orders_ = Order("17", " 1-08-2027", "FINISHED") + Order("18", " 1-07-2027", "SHIPPED") +
                  Order("19", " 1-08-2027", kOpenMarker);
    old_hours_ = "report of  1-04-2027\r\nold lines\r\n";
    PutBackup('B');

    // Today's files.
    WriteSettings({});
    Put(kHistoryFile, History(1, 5));
    Put(kWorkOrderFile, Order("17", kToday10, "FINISHED") + Order("20", kToday10, kOpenMarker));
    Put(kHoursFile, "report of  1-08-2027\r\n");
    current_ = Current();
  }

  void PutBackup(char drive) {
    const std::string folder = fake.DriveFolder(drive) + "/";
    Put(folder + "WORKORDE.bak", old_orders_);
    Put(folder + "zvstuff.bak", old_settings_);
    Put(folder + "HISTORY.bak", old_history_);
    Put(folder + "hours.bak", old_hours_);
  }
  // The four files, by name.
  std::map<std::string, std::string> Current() {
    std::map<std::string, std::string> files;
    for (const DataFile& f : RestoredFiles()) files[f.name] = Bytes(f.name);
    return files;
  }
  std::map<std::string, std::string> Backup() {
    return {{kWorkOrderFile, old_orders_}, {kSettingsFile, old_settings_},
            {kHistoryFile, old_history_}, {kHoursFile, old_hours_}};
  }
  std::map<std::string, std::string> Aside(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const DataFile& f : RestoredFiles()) files[f.name] = Bytes(folder + "/" + f.name);
    return files;
  }

  std::string old_settings_, old_history_, old_orders_, old_hours_;
  std::map<std::string, std::string> current_;
};

TEST_F(UseBackupTest, ShowsTheCopiesBesideTheFilesAndRestoresOnY) {
  TypeIn(1, "y");
  EXPECT_EQ(Run('U'), FunctionEnd::kChanged);
  EXPECT_EQ(Row(3), "                        \xBA  USE THE BACKUP DATA FILES  \xBA");
  EXPECT_EQ(Row(5), "  Backup copies on drive B (" + fake.DriveFolder('B') + ")");
  EXPECT_EQ(Row(7), "                           copy on drive B                    current file");
  EXPECT_EQ(Row(8), "  file            bytes records     newest        bytes records     newest");
  EXPECT_EQ(Row(9), "  Work orders       228       3  1-08-2027          152       2  1-11-2027");
  EXPECT_EQ(Row(10), "  History           228       3  1-08-2027          380       5  1-08-2027");
  EXPECT_EQ(Row(11), "  Hours              33       2  1-04-2027           22       1  1-08-2027");
  EXPECT_EQ(Row(12), "  Settings         3000     300  1-08-2027         3000     300  1-11-2027");
  EXPECT_EQ(Row(20), "  The backup files are in use now.");
  EXPECT_EQ(Row(21), "  The files they replaced are in the folder before-restore-20270111-080001.");

  EXPECT_EQ(Current(), Backup());
  EXPECT_EQ(Aside("before-restore-20270111-080001"), current_);
  // The store reads the restored history as done.
  Store store(files());
  int finished = -1;
  ASSERT_TRUE(store.Recover(kToday, &finished).ok());
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(Current(), Backup());
}

// A folder of that name is there already (a restore in the same second, or
// anything else): its files stay, and the next free name is taken.
TEST_F(UseBackupTest, AnEarlierFolderIsNeverWrittenOver) {
  ASSERT_TRUE(test_support::Door(files()).MakeFolder("before-restore-20270111-080001").ok());
  Put("before-restore-20270111-080001/WORKORDE.rs", "an earlier restore's");
  TypeIn(1, "Y");
  EXPECT_EQ(Run('U'), FunctionEnd::kChanged);
  EXPECT_EQ(Bytes("before-restore-20270111-080001/WORKORDE.rs"), "an earlier restore's");
  EXPECT_EQ(Aside("before-restore-20270111-080001-2"), current_);
  EXPECT_EQ(Current(), Backup());
}

TEST_F(UseBackupTest, AMissingOrDamagedCopyIsRefused) {
  struct Case {
    const char* copy;
    std::string data;  // "(missing)": removed
    const char* said;
  };
  const Case cases[] = {
      {"HISTORY.bak", "(missing)", "  HISTORY.bak is missing."},
      {"hours.bak", "(missing)", "  hours.bak is missing."},
      {"WORKORDE.bak", std::string(761, 'x'),
       "  WORKORDE.bak is damaged: 761 bytes, not a multiple of 76."},
      {"HISTORY.bak", std::string(77, 'x'),
       "  HISTORY.bak is damaged: 77 bytes, not a multiple of 76."},
      {"zvstuff.bak", std::string(2990, ' '), "  zvstuff.bak is damaged: 2990 bytes, not 3000."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copy);
    PutBackup('B');
    const std::string path = fake.DriveFolder('B') + "/" + c.copy;
    if (c.data == "(missing)") {
      std::filesystem::remove(path);
    } else {
      Put(path, c.data);
    }
    const auto before = Snapshot();
    TypeIn(1, "Y");
    EXPECT_EQ(Run('U'), FunctionEnd::kRefused);
    EXPECT_EQ(Row(15), c.said);
    EXPECT_EQ(Row(20), "  Nothing has been restored: every one of the four copies is needed.");
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(UseBackupTest, EscTheTimeOutOrNoYChangeNothing) {
  const auto before = Snapshot();
  TypeIn(1, keys::kEsc);
  EXPECT_EQ(Run('U'), FunctionEnd::kNoChange);
  TypeIn(1, "n");
  EXPECT_EQ(Run('U'), FunctionEnd::kNoChange);
  const double start = fake.Epoch();
  EXPECT_EQ(Run('U'), FunctionEnd::kNoChange);
  EXPECT_NEAR(fake.Epoch() - start, 60, 0.01);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(UseBackupTest, TheDriveOfTheSettingsOrOfTheCommandLine) {
  PutBackup('C');
  for (const DataFile& f : RestoredFiles()) {
    std::filesystem::remove(fake.DriveFolder('B') + "/" + f.copy);
  }
  SetRecord(kBackupOptionsRecord, "cX");
  TypeIn(1, "Y");
  EXPECT_EQ(Run('U'), FunctionEnd::kChanged);
  EXPECT_EQ(Current(), Backup());

  // "ZVb.exe restore D" looks on D whatever the settings say: none there.
  session.drive_override = 'D';
  TypeIn(1, "Y");
  EXPECT_EQ(Run('U'), FunctionEnd::kRefused);
  EXPECT_EQ(Row(5), "  Backup copies on drive D (" + fake.DriveFolder('D') + ")");
}

// A copy that fails on its way beside the data files leaves every data file
// as it was, and no temporary copy behind.
TEST_F(UseBackupTest, AFailedCopyLeavesTheFilesAsTheyWere) {
  for (const char* failing : {"Copy " , "Replace "}) {
    SCOPED_TRACE(failing);
    WriteSettings({});
    Put(kHistoryFile, History(1, 5));
    current_ = Current();
    int copies = 0;
    fake.faulty_files().before = [&](int, const std::string& what) {
      // The four copies aside, then the work-order file and the history;
      // the hours file fails (or, with "Replace", the settings file).
      const bool copy = what.starts_with("Copy ");
      copies += copy;
      const bool fail = std::string(failing) == "Copy " ? copy && copies == 7
                                                        : what.starts_with("Replace zvstuff");
      return fail ? Status::Error("Disk full") : Status::OK();
    };
    TypeIn(1, "Y");
    EXPECT_EQ(Run('U'), FunctionEnd::kFailed);
    fake.faulty_files().Heal();
    EXPECT_EQ(Current(), current_);
    EXPECT_TRUE(ScreenHas("failed: Disk full; the files are as they were.")) << ScreenText();
    for (const BackupCopy& copy : kBackupCopies) {
      EXPECT_FALSE(files().Exists(std::string(copy.source) + kRestoreTempSuffix)) << copy.source;
    }
    EXPECT_FALSE(files().Exists(kRestoreMarker));
  }
}

// Copies that are each whole but not of one backup (the settings of one
// day beside the history of another, or a settings copy without a log
// mark) are refused before anything is written: a mix of them is what a
// backup that went on past a failed copy used to leave.
TEST_F(UseBackupTest, ASettingsCopyWhoseMarkDoesNotFitItsHistoryCopyIsRefused) {
  struct Case {
    const char* name;
    std::string mark;     // record 16 of zvstuff.bak
    std::string history;  // HISTORY.bak
    const char* said;     // the end of row 15
  } cases[] = {
      {"the history of a later day", "228", History(1, 5),
       "the settings' log mark 228 does not fit a history of 380 bytes."},
      {"the history of an earlier day", "228", History(1, 2),
       "the settings' log mark 228 does not fit a history of 152 bytes."},
      {"no mark", "", History(1, 3), "the settings have no log mark."},
      {"not a mark", "12x", History(1, 3),
       "the settings' log mark 12x does not fit a history of 228 bytes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutBackup('B');
    std::string settings = old_settings_;
    SetField(settings, (kLogMarkRecord - 1) * 10, 10, c.mark);
    Put(fake.DriveFolder('B') + "/zvstuff.bak", settings);
    Put(fake.DriveFolder('B') + "/HISTORY.bak", c.history);
    const auto before = Snapshot();
    TypeIn(1, "Y");
    EXPECT_EQ(Run('U'), FunctionEnd::kRefused);
    EXPECT_EQ(TrimRight(Row(15) + " " + TrimLeft(Row(16))),
              std::string("  zvstuff.bak and HISTORY.bak are not of one backup: ") + c.said)
        << ScreenText();
    EXPECT_EQ(Row(20), "  Nothing has been restored: every one of the four copies is needed.");
    EXPECT_EQ(Snapshot(), before);
  }
}

// Without a settings file that can be read (the very file a restore may be
// needed for), the restore still works: the drive is B. A damaged current
// file is told, and restored like the others.
TEST_F(UseBackupTest, WorksWithoutAUsableSettingsFile) {
  Put(kSettingsFile, "short");
  Put(kWorkOrderFile, current_[kWorkOrderFile] + "torn");
  std::string note;
  fake.CallAt(fake.Epoch() + 0.5, [&] { note = Row(17); });
  TypeIn(1, "Y");
  EXPECT_EQ(Run('U'), FunctionEnd::kChanged);
  EXPECT_EQ(note, "  The current WORKORDE.rs is damaged: 156 bytes, not a multiple of 76.");
  EXPECT_EQ(Current(), Backup());
}

// The archive goes on: a removal mark of the backup's day stands for
// nothing in it now.
TEST_F(UseBackupTest, TheArchiveMarkOfTheCopyIsCleared) {
  SetField(old_settings_, (kArchiveMarkRecord - 1) * 10, 10, "0");
  PutBackup('B');
  Put(kArchiveFile, old_orders_.substr(0, 76));
  TypeIn(1, "Y");
  EXPECT_EQ(Run('U'), FunctionEnd::kChanged);
  EXPECT_TRUE(IsBlank(Record(kArchiveMarkRecord)));
  ASSERT_TRUE(FinishRemoval(files()).ok());
  EXPECT_EQ(Bytes(kWorkOrderFile), old_orders_);
}

// With the days' sets on the drive, the restore offers them, newest first
// (the set at the top, then each day's), with their dates and the bytes of
// each copy, and restores the one picked as it restores the one at the top.
TEST_F(UseBackupTest, OffersTheDaysSetsNewestFirstAndRestoresThePickedOne) {
  const std::string drive = fake.DriveFolder('B');
  // Friday's set as the day's set of 2027-01-08; a later one at the top
  // and as the day's set of 2027-01-11; an older day with a copy missing.
  auto put_set = [&](const std::string& folder, const std::map<std::string, std::string>& set) {
    std::filesystem::create_directories(folder);
    for (const BackupCopy& copy : kBackupCopies) {
      if (set.contains(copy.source)) Put(folder + "/" + copy.target, set.at(copy.source));
    }
  };
  put_set(drive + "/zentrova-2027-01-08", Backup());
  std::map<std::string, std::string> later = current_;
  put_set(drive, later);
  put_set(drive + "/zentrova-2027-01-11", later);
  std::map<std::string, std::string> older = Backup();
  older.erase(kHoursFile);
  put_set(drive + "/zentrova-2027-01-04", older);

  std::vector<std::string> list;
  fake.CallAt(fake.Epoch() + 1, [&] {
    for (int row = 5; row <= 12; ++row) list.push_back(Row(row));
    list.push_back(Row(23));
    list.push_back(Row(24));
  });
  TypeIn(2, "c");
  std::string chosen;
  fake.CallAt(fake.Epoch() + 2.5, [&] { chosen = Row(5) + "|" + Row(6); });
  TypeIn(3, "Y");
  EXPECT_EQ(Run('U'), FunctionEnd::kChanged);
  EXPECT_EQ(list, (std::vector<std::string>{
                      "  Backup sets on drive B (" + drive + "), newest first:",
                      "",
                      "     set                       work orders   history   hours  settings",
                      "  A  the latest, 2027-01-11            152       380      22      3000",
                      "  B  2027-01-11                        152       380      22      3000",
                      "  C  2027-01-08                        228       228      33      3000",
                      "  D  2027-01-04                        228       228       -      3000",
                      "",
                      "  Bytes of each copy; - where there is none.",
                      "  Hit the letter of the set to use; any other key, Esc or 60 seconds leave.",
                  }));
  EXPECT_EQ(chosen, "  Backup copies of 2027-01-08 on drive B, in|  " + drive + "/zentrova-2027-01-08");
  EXPECT_EQ(Current(), Backup());
  EXPECT_EQ(Aside("before-restore-20270111-080003"), current_);

  // A set with a copy missing is refused as the one at the top would be;
  // a key that picks none, or none at all, leaves.
  const auto before = Snapshot();
  TypeIn(1, "D");
  TypeIn(2, "Y");
  EXPECT_EQ(Run('U'), FunctionEnd::kRefused);
  EXPECT_EQ(Row(15), "  hours.bak is missing.");
  for (const std::string& key : {std::string("E"), std::string("1"), keys::kEsc}) {
    TypeIn(1, key);
    EXPECT_EQ(Run('U'), FunctionEnd::kNoChange);
  }
  EXPECT_EQ(Run('U'), FunctionEnd::kNoChange);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace zv
