// The installation's settings as the programs use them: the settings file
// read once and every value derived from its records, with the defaults of
// blank ones. The clock, ZVb.exe and the maintenance menu all take their
// words, drive, macros and password from here, so they cannot disagree.
#pragma once

#include <array>
#include <string>

#include "files/settings_file.h"
#include "platform/file_system.h"

namespace zv {

// The journal's column titles after the item's column word.
inline constexpr const char* kJournalColumnTitles =
    "  EMPLOYEE     DATE       TIME   TOTAL    COMMENTS";

struct Settings {
  std::string ItemWord = "work order";  // record 1
  std::string ColumnWord = "W.ORDER ";  // record 2, 8 characters
  std::string JournalColumnHeader = std::string("W.ORDER ") + kJournalColumnTitles;
  std::string SiteName = std::string(35, ' ');  // records 4-7
  std::string BackupOptions = std::string(10, ' ');  // record 9 as stored
  char BackupDrive = 'B';     // its first character
  bool ShellAllowed = false;  // its second character
  // Comment macros for Up, Down, Right, Left: trailing blanks removed, one
  // blank appended.
  std::array<std::string, 4> Macros = {" ", " ", " ", " "};
  std::string Password = std::string(10, ' ');  // padded, as typed
  // Slots 1 ... 33 ([0] unused), as stored.
  std::array<std::string, kEmployees + 1> EmpName;
  std::array<std::string, kEmployees + 1> EmpLastOrder;
};

// The values of a whole settings file (3000 bytes, as SettingsFile::ReadAll
// gives it).
Settings SettingsOf(const std::string& data);

// Reads the settings file and derives its values. A file that cannot be read
// is an error, never the defaults: a blank name or number taken on a guess
// would be written over the real one by the next save.
Status LoadSettings(FileSystem& files, Settings* settings);

}  // namespace zv
