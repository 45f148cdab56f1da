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
  // The set of an older version: no archives, and none in the folder.
  std::map<std::string, std::string> Backup() {
    return {{kWorkOrderFile, old_orders_}, {kSettingsFile, old_settings_},
            {kHistoryFile, old_history_}, {kHoursFile, old_hours_},
            {kHistoryArchive, "(missing)"}, {kArchiveFile, "(missing)"}};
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
  EXPECT_EQ(Row(13), "  HISTORY.arc   missing                         missing");
  EXPECT_EQ(Row(14), "  WORKORDE.arc  missing                         missing");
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
    EXPECT_EQ(Row(16), c.said);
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
  session.DriveOverride = 'D';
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
    EXPECT_EQ(TrimRight(Row(16) + " " + TrimLeft(Row(17))),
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
  fake.CallAt(fake.Epoch() + 0.5, [&] { note = Row(18); });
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

// The archives travel with the set: a backup copies them, and a restore puts
// them back beside the history and settings of the same moment, over a
// folder that has archives since and over one that has none. Every entry
// is then once in the archive or the history, in order.
TEST_F(UseBackupTest, TheArchivesGoToTheDriveAndComeBackWithTheSet) {
  const std::string drive = fake.DriveFolder('B');
  Put(kHistoryArchive, History(1, 20));
  Put(kHistoryFile, History(21, 25));
  Put(kArchiveFile, Order("9", " 1-04-2027", "SHIPPED"));
  BackupRun run;
  ASSERT_TRUE(BackUp(files(), drive, kToday, &run).ok()) << run.failed;
  EXPECT_EQ(Bytes(drive + "/HISTORY.arc"), History(1, 20));
  EXPECT_EQ(Bytes(drive + "/WORKORDE.arc"), Order("9", " 1-04-2027", "SHIPPED"));
  const auto friday = Current();

  for (const bool archives_since : {true, false}) {
    SCOPED_TRACE(archives_since ? "over archives made since" : "over a folder without archives");
    // Since: more entries, a shortening that took 21 to 26 off, a removal.
    Put(kHistoryFile, History(21, 30));
    ASSERT_TRUE(Store(files()).ReplaceHistory(4, kToday).ok());
    ASSERT_EQ(Bytes(kHistoryArchive), History(1, 26));
    Put(kArchiveFile, Order("9", " 1-04-2027", "SHIPPED") + Order("17", kToday10, "SHIPPED"));
    if (!archives_since) {
      ASSERT_TRUE(test_support::Door(files()).Remove(kHistoryArchive).ok());
      ASSERT_TRUE(test_support::Door(files()).Remove(kArchiveFile).ok());
    }
    const auto before = Current();
    std::string shown;
    // The set at the top (the day's set is there too).
    TypeIn(1, "A");
    fake.CallAt(fake.Epoch() + 1.5, [&] { shown = Row(13) + "|" + Row(14) + "|" + Row(18); });
    TypeIn(2, "Y");
    EXPECT_EQ(Run('U'), FunctionEnd::kChanged);
    EXPECT_EQ(shown, archives_since
                         ? "  HISTORY.arc      1520      20  1-08-2027         1976      26  1-08-2027|"
                           "  WORKORDE.arc       76       1  1-04-2027          152       2  1-11-2027|"
                         : "  HISTORY.arc      1520      20  1-08-2027      missing|"
                           "  WORKORDE.arc       76       1  1-04-2027      missing|");
    EXPECT_EQ(Current(), friday);
    EXPECT_EQ(Bytes(kHistoryArchive) + Bytes(kHistoryFile), History(1, 25));
    EXPECT_TRUE(IsBlank(Record(kHistoryArchiveMarkRecord)));
    EXPECT_EQ(Row(22), "");  // nothing to say of the archives
    // The ones replaced are aside with the rest.
    std::string aside;
    for (const auto& [name, data] : Snapshot()) {
      if (name.find("before-restore-") != std::string::npos && name.ends_with("/HISTORY")) {
        aside = name.substr(0, name.size() - std::string("/HISTORY").size());
      }
    }
    ASSERT_FALSE(aside.empty());
    for (const char* archive : {kHistoryArchive, kArchiveFile}) {
      EXPECT_EQ(Bytes(aside + "/" + archive), before.at(archive)) << archive;
    }
    int finished = -1;
    ASSERT_TRUE(Store(files()).Recover(kToday, &finished).ok());
    EXPECT_EQ(finished, 0);
    std::filesystem::remove_all(aside);
  }
}

// A set of an older version has no archives: of the folder's, what the
// set's own history (and work-order file) proves to come before it stays,
// and the screen says so; what does not fit is only in the folder of the
// files put aside. Every entry is once in the archive or the history.
TEST_F(UseBackupTest, AnOlderSetWithoutArchivesKeepsWhatItProvesOfTheFolders) {
  const std::string earlier = History(90, 95);  // archived before the backup
  struct Case {
    const char* name;
    std::string archive, history;  // the folder's
    std::string kept;              // HISTORY.arc after
    const char* said;
  } cases[] = {
      {"shortened since", earlier + History(1, 2), History(3, 5), earlier,
       "  HISTORY.arc keeps 6 of its 8 entries: the rest came after the backup."},
      {"shortened past the set's end", earlier + History(1, 4), History(5, 5), earlier,
       "  HISTORY.arc keeps 6 of its 10 entries: the rest came after the backup."},
      {"not shortened since", earlier, History(1, 5), earlier,
       "  HISTORY.arc stays as it was: the backup follows it."},
      {"another folder's", History(50, 55), History(60, 62), "",
       "  HISTORY.arc does not fit the backup: it is only in that folder now."},
  };
  // Work order 18 of the set was removed since; 9 before the backup.
  const std::string orders = Order("9", " 1-04-2027", "SHIPPED") +
                             Order("18", " 1-07-2027", "SHIPPED") + Order("21", kToday10, "SHIPPED");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(kHistoryArchive, c.archive);
    Put(kHistoryFile, c.history);
    Put(kArchiveFile, orders);
    const auto before = Current();
    std::string note;
    fake.CallAt(fake.Epoch() + 0.5, [&] { note = Row(18); });
    TypeIn(1, "Y");
    EXPECT_EQ(Run('U'), FunctionEnd::kChanged);
    EXPECT_EQ(note, "  This backup has no archives: the current ones stay as far as it proves them.");
    EXPECT_EQ(Row(22), "  WORKORDE.arc keeps 1 of its 3 work orders: the rest were removed since.");
    EXPECT_EQ(Row(23), c.said);
    EXPECT_EQ(Bytes(kHistoryArchive), c.kept);
    EXPECT_EQ(Bytes(kHistoryArchive) + Bytes(kHistoryFile), c.kept + old_history_);
    EXPECT_EQ(Bytes(kArchiveFile), Order("9", " 1-04-2027", "SHIPPED"));
    EXPECT_TRUE(IsBlank(Record(kHistoryArchiveMarkRecord)));
    EXPECT_TRUE(IsBlank(Record(kArchiveMarkRecord)));
    // Nothing is lost: the folder's archives are whole in the folder aside.
    const std::string aside = TrimRight(Row(21).substr(std::string("  The files they replaced are in the folder ").size()));
    ASSERT_TRUE(aside.ends_with("."));
    for (const char* archive : {kHistoryArchive, kArchiveFile}) {
      EXPECT_EQ(Bytes(aside.substr(0, aside.size() - 1) + "/" + archive), before.at(archive));
    }
    std::filesystem::remove_all(fake.DataDir() + "/" + aside.substr(0, aside.size() - 1));
  }
}

// An archive of the folder that cannot be read is no empty one: a restore
// of a set without archives, which must know it to keep any of it, then
// changes nothing and says why.
TEST_F(UseBackupTest, AnArchiveThatCannotBeReadStopsTheRestoreOfAnOlderSet) {
  Put(kHistoryArchive, History(90, 95));
  const auto before = Current();
  fake.faulty_files().before_read = [](int, const std::string& what) {
    return what == std::string("ReadAll ") + kHistoryArchive ? Status::Error("Read fault")
                                                             : Status::OK();
  };
  TypeIn(1, "Y");
  EXPECT_EQ(Run('U'), FunctionEnd::kFailed);
  fake.faulty_files().before_read = nullptr;
  EXPECT_TRUE(ScreenHas("Reading the archives failed: Read fault")) << ScreenText();
  EXPECT_EQ(Current(), before);
  EXPECT_FALSE(files().Exists(kRestoreMarker));
  for (const BackupCopy& copy : kBackupCopies) {
    EXPECT_FALSE(files().Exists(std::string(copy.source) + kRestoreTempSuffix)) << copy.source;
  }
}

// A restore or backup that an older version's kill cut off behind its
// marker (four files) is finished as that marker says: the archives, which
// it never named, stay as they are.
TEST_F(UseBackupTest, AMarkerOfAnOlderVersionIsFinishedAsItSays) {
  Put(kHistoryArchive, History(90, 91));
  const std::string drive = fake.DriveFolder('B');
  const std::map<std::string, std::string> temps = {
      {"WORKORDE.rs", old_orders_}, {"zvstuff", old_settings_}, {"HISTORY", old_history_},
      {"HOURS", old_hours_}};
  std::string restore = "Zentrova restore: these files take their names\r\n";
  std::string backup = "Zentrova backup: these copies take their names\r\n";
  for (const auto& [name, data] : temps) Put(name + ".zv-restore", data);
  for (const char* name : {"WORKORDE.rs", "zvstuff", "HISTORY", "HOURS"}) {
    restore += std::string(name) + ".zv-restore " + name + "\r\n";
  }
  for (const char* name : {"WORKORDE.bak", "zvstuff.bak", "HISTORY.bak", "hours.bak"}) {
    backup += std::string(name) + ".zv-new " + name + "\r\n";
    Put(drive + "/" + name + ".zv-new", std::string("new ") + name);
  }
  Put(kRestoreMarker, restore);
  Put(drive + "/" + kBackupSetMarker, backup);
  ASSERT_TRUE(FinishRestore(files()).ok());
  ASSERT_TRUE(FinishBackupSet(files(), drive).ok());
  for (const auto& [name, data] : temps) EXPECT_EQ(Bytes(name), data) << name;
  EXPECT_EQ(Bytes(kHistoryArchive), History(90, 91));
  EXPECT_EQ(Bytes(drive + "/HISTORY.bak"), "new HISTORY.bak");
  EXPECT_FALSE(files().Exists(kRestoreMarker));
  EXPECT_FALSE(files().Exists(drive + "/" + kBackupSetMarker));
  // A marker naming anything else is no marker of ours: left as it is.
  Put(kRestoreMarker, restore + "HISTORY.arc.zv-restore HISTORY\r\n");
  EXPECT_TRUE(FinishRestore(files()).Is(StatusCode::kDamaged));
}

// With the days' sets on the drive, the restore offers them, newest first
// (the set at the top, then each day's), with their dates, the bytes of
// each copy and of both archives together ("-" for an older version's set
// without them), and restores the one picked as it restores the one at the
// top.
TEST_F(UseBackupTest, OffersTheDaysSetsNewestFirstAndRestoresThePickedOne) {
  const std::string drive = fake.DriveFolder('B');
  // Friday's set as the day's set of 2027-01-08; a later one with its
  // archives at the top and as the day's set of 2027-01-11; an older day
  // with a copy missing.
  auto put_set = [&](const std::string& folder, const std::map<std::string, std::string>& set) {
    std::filesystem::create_directories(folder);
    for (const BackupCopy& copy : kBackupCopies) {
      if (set.contains(copy.source) && set.at(copy.source) != "(missing)") {
        Put(folder + "/" + copy.target, set.at(copy.source));
      }
    }
  };
  put_set(drive + "/zentrova-2027-01-08", Backup());
  std::map<std::string, std::string> later = current_;
  later[kHistoryArchive] = History(1, 3);  // 228 bytes
  later[kArchiveFile] = Order("16", " 1-04-2027", "SHIPPED");  // 76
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
                      "     set                       work orders   history   hours  settings archives",
                      "  A  the latest, 2027-01-11            152       380      22      3000      304",
                      "  B  2027-01-11                        152       380      22      3000      304",
                      "  C  2027-01-08                        228       228      33      3000        -",
                      "  D  2027-01-04                        228       228       -      3000        -",
                      "",
                      "  Bytes of each copy, both archives together; - where there is none.",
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
  EXPECT_EQ(Row(16), "  hours.bak is missing.");
  for (const Key key : {Key('E'), Key('1'), keys::kEsc}) {
    TypeIn(1, key);
    EXPECT_EQ(Run('U'), FunctionEnd::kNoChange);
  }
  EXPECT_EQ(Run('U'), FunctionEnd::kNoChange);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace zv
