// A restore cut off part way is finished or undone by the next start of any
// of the three programs, before it reads a data file: the clock, ZVb.exe
// and ORDSCAN.
#include <gtest/gtest.h>

#include "files/backup_set.h"
#include "ordscan/ordscan.h"
#include "platform/keys.h"
#include "shell/start_up.h"
#include "testing/zvb_test_fixture.h"
#include "zvb/restore.h"

namespace zv {
namespace {

using test_support::History;

class RestoreStartTest : public zvb_test::ZvbTest {
 protected:
  // Files that a start leaves as they are (today's date, no one clocked in,
  // no work order open): what a start does to them is only what it does
  // about the restore.
  RestoreStartTest() {
    WriteSettings({{EmpRecord(1, kEmpName), "ANNE"}});
    Put(kHistoryFile, History(1, 3));
    backup_ = {{kWorkOrderFile, Order("17", kToday10, "FINISHED")},
               {kSettingsFile, Bytes(kSettingsFile)},
               {kHistoryFile, History(1, 3)},
               {kHoursFile, "the backup's report\r\n"},
               {kHistoryArchive, History(101, 102)},
               {kArchiveFile, Order("9", kToday10, "SHIPPED")}};
    for (const BackupCopy& copy : kBackupCopies) {
      Put(fake.DriveFolder('B') + "/" + copy.target, backup_[copy.source]);
    }
    WriteSettings({});
    Put(kHistoryFile, History(1, 5));
    Put(kWorkOrderFile, Order("17", kToday10, "FINISHED") + Order("18", kToday10, "SHIPPED"));
    Put(kHoursFile, "today's report\r\n");
    Put(kHistoryArchive, History(101, 104));
    Put(kArchiveFile, Order("9", kToday10, "SHIPPED") + Order("10", kToday10, "SHIPPED"));
    for (const BackupCopy& copy : kBackupCopies) current_[copy.source] = Bytes(copy.source);
  }

  // Runs the restore with the calls that `fails` names failing.
  void CutRestore(const std::function<bool(const std::string&)>& fails) {
    fake.faulty_files().before = [fails](int, const std::string& what) {
      return fails(what) ? Status::Error("Not ready") : Status::OK();
    };
    TypeIn(1, "Y");
    EXPECT_EQ(Run('U'), FunctionEnd::kFailed);
    fake.faulty_files().Heal();
  }

  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const BackupCopy& copy : kBackupCopies) files[copy.source] = Bytes(copy.source);
    return files;
  }
  std::vector<std::string> LeftOver() {
    std::vector<std::string> left;
    for (const BackupCopy& copy : kBackupCopies) {
      const std::string temp = std::string(copy.source) + kRestoreTempSuffix;
      if (files().Exists(temp)) left.push_back(temp);
    }
    if (files().Exists(kRestoreMarker)) left.push_back(kRestoreMarker);
    return left;
  }

  std::map<std::string, std::string> backup_, current_;
};

TEST_F(RestoreStartTest, EachProgramsStartFinishesOrUndoesACutOffRestore) {
  struct Cut {
    const char* name;
    std::function<bool(const std::string&)> fails;
    bool committed;  // the marker was written: the start finishes it
  } cuts[] = {
      // Two files renamed, two to go, the marker standing.
      {"after two renames",
       [](const std::string& what) { return what.starts_with("Rename HISTORY"); }, true},
      // All four copies beside the files, no marker, none taken away again.
      {"before the marker",
       [](const std::string& what) {
         return what.starts_with("Replace RESTORE") || what.starts_with("Remove ");
       },
       false},
  };
  struct Start {
    const char* name;
    std::function<void()> run;
  } starts[] = {
      {"the clock",
       [this] { StartUp(state.console, state.config, state.roster, state.main_screen, "Q"); }},
      {"ZVb.exe",
       [this] {
         TypeIn(1, keys::kEsc);
         Run('U');
       }},
      {"ORDSCAN",
       [this] {
         Console console(fake);
         OrdscanMain(console, "");  // left at the password: it times out
       }},
  };
  for (const Cut& cut : cuts) {
    for (const Start& start : starts) {
      SCOPED_TRACE(std::string(cut.name) + ", then " + start.name);
      for (const BackupCopy& copy : kBackupCopies) Put(copy.source, current_[copy.source]);
      CutRestore(cut.fails);
      ASSERT_FALSE(LeftOver().empty());
      if (cut.committed) {
        // A mix stands until the start: two files of each.
        ASSERT_EQ(Bytes(kWorkOrderFile), backup_[kWorkOrderFile]);
        ASSERT_EQ(Bytes(kHistoryFile), current_[kHistoryFile]);
      }
      start.run();
      EXPECT_EQ(Files(), cut.committed ? backup_ : current_);
      EXPECT_EQ(LeftOver(), std::vector<std::string>{});
    }
  }
}

// A restore cut off after its marker stands is reported so: the next start
// finishes it.
TEST_F(RestoreStartTest, ARenameThatFailsAfterTheMarkerIsLeftToTheNextStart) {
  CutRestore([](const std::string& what) { return what.starts_with("Rename HISTORY"); });
  EXPECT_TRUE(ScreenHas("The restore could not be finished: Not ready; the next start of Zentrova,"))
      << ScreenText();
  EXPECT_TRUE(ScreenHas("ZVb.exe or ORDSCAN finishes it.")) << ScreenText();
  EXPECT_EQ(LeftOver(), (std::vector<std::string>{"HISTORY.zv-restore", "HOURS.zv-restore",
                                                  "WORKORDE.arc.zv-restore",
                                                  "HISTORY.arc.zv-restore", kRestoreMarker}));
}

}  // namespace
}  // namespace zv
