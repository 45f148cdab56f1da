// "ZVb.exe init" and "ZVb.exe set": the installation settings that no screen
// of the time clock writes (the item word, the column header word, the
// backup drive and the DOS-shell permission, the four arrow-key macros, the
// history limit, the site name), taken as options. init creates a new
// installation's settings file with them; set changes them in an existing
// one. Every value is checked, and a bad one refused with a plain message.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace zv {

// Each one only when given.
struct InstallationSettings {
  std::optional<std::string> item_word;    // 1-10 characters
  std::optional<std::string> column_word;  // 1-8 characters
  std::optional<char> drive;               // 'A'-'D'
  std::optional<bool> shell;               // the DOS-shell key allowed
  std::array<std::optional<std::string>, 4> macros;  // Up, Down, Right, Left: 0-10 characters
  std::optional<int> history_limit;        // 100-10000
  std::optional<std::string> site;         // 0-35 characters
  bool new_password = false;               // set: a new password is read (never an argument)
  bool empty() const;
};

struct InitOptions {
  std::map<int, std::string> names;  // slot 1-33 -> code page 437, 1-9 characters
  InstallationSettings settings;
};

// The arguments after "init": --name SLOT=NAME (repeatable) and the
// installation settings' options; "--password" alone may stand among them
// (the password is always read, never taken from the command line). False,
// with the reason in `error`, when they do not fit.
bool ParseInitArguments(const std::vector<std::string>& args, InitOptions* options,
                        std::string* error);
// The arguments after "set": at least one installation setting's option,
// or "--password" alone (the new password is read).
bool ParseSetArguments(const std::vector<std::string>& args, InstallationSettings* settings,
                       std::string* error);

// The settings records that `settings` writes, given BackupOptions as it
// stands (its other character is kept) and without the site name.
std::vector<std::pair<int, std::string>> SettingsRecords(const InstallationSettings& settings,
                                                         const std::string& backup_options);

// The options of the installation settings, for the help.
extern const char kInstallationOptionsHelp[];

// Reads a password typed by the person at the PC (without echo, twice) or
// fed on standard input; never from the command line.
using PasswordReader = std::function<Status(std::string* password)>;

// The password as the settings file keeps it (in capitals, as the clock's
// password entry takes the letters), or false with the reason in `error`:
// 1 to 9 of the digits 0-9 and the letters A-Z, not beginning with 0 (the
// entry drops a leading 0, so such a password could never be typed there).
bool CheckPassword(const std::string& typed, std::string* password, std::string* error);

// Parses, reads the password and creates the settings file in `files`.
// Returns the exit code: 0 created, 1 not created (the file exists, the
// password was not read or does not fit, the write failed), 2 bad
// arguments. `message` gets what to tell the user.
int RunInit(FileSystem& files, const std::vector<std::string>& args,
            const PasswordReader& read_password, std::string* message);

// Parses and writes the settings into the existing settings file, in one
// write, after what a killed run left unfinished is done (`today`, the system
// date, is for that). `refused` is why no change may be made now (none when it
// may). With --password the new password is read (only when the change may
// be made) and written with them. Exit codes: 0 changed, 1 not (no usable
// settings file, a password not read or refused, a failed write), 2 bad
// arguments, 3 refused.
int RunSet(FileSystem& files, const std::vector<std::string>& args,
           const std::optional<std::string>& refused,
           const std::string& today, const PasswordReader& read_password, std::string* message);

}  // namespace zv
