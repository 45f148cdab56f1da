/*
 * Turns the command lines of "init" and "set" into records of the settings file and has them
 * written. Both parsers hand the shared options to ParseSetting, which fills optional fields, so
 * that an option not given stays apart from one given an empty text. SettingsRecords then makes
 * pairs of record number and text from the fields that are set; init passes them to the creation
 * of a new file, set to the replacement of the present one. The whole command line is checked
 * before a file is looked at, and the password comes only through the caller's reader, after the
 * other checks.
 */
#include "zvb/zvb_init.h"

#include <cctype>

#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "platform/cp437.h"
#include "zvb/session.h"

namespace zv {

namespace {

// RunSet spreads the site name over four records of 10 bytes, so this limit stays within the 40
// bytes they hold.
constexpr size_t kSiteLength = 35;

// A byte below the blank (a CR or LF above all) would break the history
// file's lines when the name is filed with an entry, or a screen's row.
bool HasControlByte(const std::string& text) {
  // The bytes must be unsigned: code page 437 has letters above 127, and the byte 0x84, taken as a
  // signed char, would be -124 and count as a control byte.
  for (unsigned char c : text) {
    if (c < 32 || c == 127) return true;
  }
  return false;
}

// At most two characters, all of them digits, reach std::stoi, so it cannot throw. "7" and "07"
// both give 7; "0" and "34" are refused by the range, after *slot has already been written.
bool ParseSlot(const std::string& text, int* slot) {
  if (text.empty() || text.size() > 2) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  *slot = std::stoi(text);
  return *slot >= 1 && *slot <= 33;
}

// Both tables and InstallationSettings::macros share one index: 2 is "--macro-right",
// kMacroRightRecord and macros[2]. An entry moved in one of them alone would store a text under
// the wrong arrow key.
const char* const kMacroOptions[] = {"--macro-up", "--macro-down", "--macro-right", "--macro-left"};
const int kMacroRecords[] = {kMacroUpRecord, kMacroDownRecord, kMacroRightRecord, kMacroLeftRecord};

// A text of at most `most` characters (code page 437), no control bytes;
// `at_least` 1 also refuses one that is blank.
bool TextValue(const std::string& option, const std::string& value, size_t at_least, size_t most,
               std::string* text, std::string* error) {
  *text = Utf8ToCp437(value);
  // The length is taken after the conversion, since the limit counts bytes of the record: an "ä"
  // has two bytes in UTF-8 but one in code page 437. With `at_least` 0 an empty value passes,
  // which is how a site name or a macro is cleared.
  if (text->size() > most || HasControlByte(*text) || (at_least > 0 && IsBlank(*text))) {
    *error = option + " takes " + (at_least > 0 ? "1 to " : "at most ") + std::to_string(most) +
             " printable characters";
    return false;
  }
  return true;
}

// One option of the installation settings. False when `option` is none of
// them (`*known` false) or its value does not fit (`error` says why).
bool ParseSetting(const std::string& option, const std::string& value, InstallationSettings* s,
                  bool* known, std::string* error) {
  *known = true;
  // Each branch checks into this local text or the raw value first and stores last, so a refused
  // value leaves its field in `s` as it was.
  std::string text;
  if (option == "--item-word") {
    if (!TextValue(option, value, 1, kSettingsRecordLength, &text, error)) return false;
    // Blanks inside are fine, as in "work order", but " job" is refused.
    if (text != TrimRight(TrimLeft(text))) {
      *error = "--item-word takes a word without blanks at its ends";
      return false;
    }
    s->item_word = text;
  } else if (option == "--column-word") {
    if (!TextValue(option, value, 1, 8, &text, error)) return false;
    s->column_word = text;
  } else if (option == "--drive") {
    // A small letter is taken too: "b" is stored as B, while "AB" and "E" are refused.
    const std::string letter = Upper(value);
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'D') {
      *error = "--drive takes one of the letters A, B, C and D";
      return false;
    }
    s->drive = letter[0];
  } else if (option == "--shell") {
    if (value != "yes" && value != "no") {
      *error = "--shell takes yes or no";
      return false;
    }
    s->shell = value == "yes";
  } else if (option == "--history-limit") {
    // The tests for length and digits stand before std::stoi, which would throw on other text.
    // Leading zeros pass within five characters: "00100" is 100, but "010000" is refused for its
    // length.
    if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(value) < 100 || std::stoi(value) > 10000) {
      *error = "--history-limit takes a whole number from 100 to 10000";
      return false;
    }
    s->history_limit = std::stoi(value);
  } else if (option == "--site") {
    if (!TextValue(option, value, 0, kSiteLength, &text, error)) return false;
    s->site = text;
  } else {
    // A matching macro option leaves the function from inside the loop, so the end of the loop is
    // reached only by an option that no branch knows. `error` is not set then; the callers see
    // `*known` false and write the message themselves.
    for (size_t i = 0; i < 4; ++i) {
      if (option != kMacroOptions[i]) continue;
      if (!TextValue(option, value, 0, kSettingsRecordLength, &text, error)) return false;
      s->macros[i] = text;
      return true;
    }
    *known = false;
    return false;
  }
  return true;
}

}  // namespace

// Used by init alone; set leaves the stored limit untouched unless --history-limit is given. The
// help below names the same number.
constexpr int kInitHistoryLimit = 10000;

// The limits in these lines are typed by hand and repeat those that ParseSetting enforces, so the
// two have to be changed together.
const char kInstallationOptionsHelp[] =
    "      --site TEXT            the site name on the clock screen and the\n"
    "                             journal (at most 35 characters)\n"
    "      --item-word WORD       the word for a work order in every text\n"
    "                             (1 to 10 characters; \"work order\")\n"
    "      --column-word WORD     the heading of the number column (1 to 8\n"
    "                             characters; \"W.ORDER\")\n"
    "      --drive LETTER         the backup drive, A to D (B)\n"
    "      --shell yes|no         whether Alt+X opens a DOS shell (no)\n"
    "      --macro-up TEXT, --macro-down TEXT, --macro-right TEXT,\n"
    "      --macro-left TEXT      what each arrow key types into a comment\n"
    "                             (at most 10 characters)\n"
    "      --history-limit N      the most entries the history keeps, 100 to\n"
    "                             10000 (init: 10000)\n";

// Ends in the middle of a command on purpose: each parser appends its own rest, "init ..." or "set
// --password".
const char kPasswordNotAnArgument[] =
    "The password is never taken from the command line, where every user of the PC can read "
    "it: give --password alone and type it when asked, or feed it on standard input, as in "
    "printf '%s\\n' NEWPW | ZVb.exe ";

// `*password` gets the capital form, and only when everything fits: "abc1" becomes "ABC1", while
// "0AB", "A-1" and ten letters are refused. The error text has no full stop, because ReadPassword
// puts one after it.
bool CheckPassword(const std::string& typed, std::string* password, std::string* error) {
  const std::string upper = Upper(typed);
  // The test for an empty text comes first, so that the first character is looked at only when
  // there is one.
  bool fits = !upper.empty() && upper.size() <= 9 && upper[0] != '0';
  for (char c : upper) fits = fits && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'));
  if (!fits) {
    *error = "A password holds 1 to 9 of the digits 0-9 and the letters A-Z (small letters are "
             "taken as capitals) and does not begin with 0: the clock's password entry takes "
             "nothing else. The password typed does not fit";
    return false;
  }
  *password = upper;
  return true;
}

// Asks whether a setting was given, not what it holds: `--site ""` and `--shell no` both count as
// something to set. A new field has to be tested here too, or set would answer "Nothing to set"
// when it is given alone.
bool InstallationSettings::empty() const {
  if (new_password) return false;
  if (item_word || column_word || drive || shell || history_limit || site) return false;
  for (const auto& m : macros) {
    if (m) return false;
  }
  return true;
}

// The result is reset at the start but may be half filled when an error is returned, so `options`
// is good for use only after true.
bool ParseInitArguments(const std::vector<std::string>& args, InitOptions* options,
                        std::string* error) {
  *options = InitOptions{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--password") {
      // A word after --password that does not begin with "--" is taken for a password typed on the
      // command line. It is refused, and the message does not repeat it.
      if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
        *error = std::string(kPasswordNotAnArgument) + "init ...";
        return false;
      }
      continue;  // it is read in any case
    }
    if (!option.starts_with("--")) {
      *error = "Unknown argument: " + option;
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = option + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    if (option == "--name") {
      size_t equals = value.find('=');
      int slot = 0;
      // The test for a missing "=" has to come first, since substr would otherwise take the whole
      // value as the slot. The first "=" divides, so "3=A=B" names slot 3 "A=B", and "=Anna" fails
      // for its empty slot.
      if (equals == std::string::npos || !ParseSlot(value.substr(0, equals), &slot)) {
        *error = "--name needs SLOT=NAME with a slot from 1 to 33: " + value;
        return false;
      }
      std::string name = Utf8ToCp437(value.substr(equals + 1));
      if (IsBlank(name) || name.size() > 9 || HasControlByte(name)) {
        *error = "The name for slot " + std::to_string(slot) +
                 " must have 1 to 9 printable characters";
        return false;
      }
      // The slot is compared as a number, so "3=Anna" and "03=Ben" clash. Without this test the
      // later name would silently win.
      if (options->names.count(slot) != 0) {
        *error = "Slot " + std::to_string(slot) + " is named twice";
        return false;
      }
      options->names[slot] = name;
    } else {
      bool known = false;
      if (!ParseSetting(option, value, &options->settings, &known, error)) {
        if (!known) *error = "Unknown argument: " + option;
        return false;
      }
    }
  }
  return true;
}

bool ParseSetArguments(const std::vector<std::string>& args, InstallationSettings* settings,
                       std::string* error) {
  *settings = InstallationSettings{};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--password") {
      if (i + 1 < args.size() && !args[i + 1].starts_with("--")) {
        *error = std::string(kPasswordNotAnArgument) + "set --password";
        return false;
      }
      // Only noted here: RunSet asks for the password once the rest of the command line and the
      // data files have passed their checks.
      settings->new_password = true;
      continue;
    }
    if (option == "--name") {
      *error = "--name is not set here: the names have their screen in the maintenance menu (N)";
      return false;
    }
    if (!option.starts_with("--")) {
      *error = "Unknown argument: " + option;
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = option + " needs a value";
      return false;
    }
    bool known = false;
    if (!ParseSetting(option, args[++i], settings, &known, error)) {
      if (!known) *error = "Unknown argument: " + option;
      return false;
    }
  }
  // A command line without arguments ends here as well, so RunSet never goes on with nothing to
  // write.
  if (settings->empty()) {
    *error = "Nothing to set";
    return false;
  }
  return true;
}

// The password and the site name are not among the pairs: RunInit passes them to
// CreateSettingsFile on their own, and RunSet appends its records for them afterwards.
std::vector<std::pair<int, std::string>> SettingsRecords(const InstallationSettings& settings,
                                                         const std::string& backup_options) {
  std::vector<std::pair<int, std::string>> records;
  if (settings.item_word) records.emplace_back(kItemWordRecord, *settings.item_word);
  if (settings.column_word) records.emplace_back(kHeaderWordRecord, *settings.column_word);
  // Drive and shell are the first two bytes of one record, so that record is built on the options
  // passed in and only the bytes asked for change: from "B" and blanks, --shell yes makes "BX" and
  // keeps the drive. Padding comes first so that both positions exist.
  if (settings.drive || settings.shell) {
    std::string options = Pad(backup_options, kSettingsRecordLength);
    if (settings.drive) options[0] = *settings.drive;
    if (settings.shell) options[1] = *settings.shell ? 'X' : ' ';
    records.emplace_back(kBackupOptionsRecord, options);
  }
  for (size_t i = 0; i < 4; ++i) {
    if (settings.macros[i]) records.emplace_back(kMacroRecords[i], *settings.macros[i]);
  }
  if (settings.history_limit) {
    records.emplace_back(kHistoryLimitRecord, std::to_string(*settings.history_limit));
  }
  return records;
}

namespace {

// The password read and checked; false with `message` set when it was not.
bool ReadPassword(const PasswordReader& read_password, std::string* password, std::string* message) {
  std::string typed;
  const Status s = read_password(&typed);
  std::string error;
  // The text is checked only when the reading succeeded; `error` is filled by CheckPassword or,
  // below, from the failed status, never by both.
  const bool fits = s.ok() && CheckPassword(typed, password, &error);
  std::fill(typed.begin(), typed.end(), '\0');
  if (!s.ok()) {
    // The status message becomes the start of a sentence, hence the capital. std::toupper needs
    // the unsigned cast, as a negative char is outside its range.
    error = s.message();
    error[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(error[0])));
  }
  if (!fits) *message = error + ". Nothing has been changed.";
  return fits;
}

}  // namespace

int RunInit(FileSystem& files, const std::vector<std::string>& args,
            const PasswordReader& read_password, std::string* message) {
  InitOptions options;
  std::string error;
  if (!ParseInitArguments(args, &options, &error)) {
    *message = error;
    return 2;
  }
  const std::string exists = "The settings file " + std::string(kSettingsFile) +
                             " already exists; it has not been changed.";
  // Looked at before the password is asked for, so that nobody types one in vain. The file may
  // still appear while the user types, which is why a failed creation looks once more.
  if (files.Exists(kSettingsFile)) {
    *message = exists;
    return 1;
  }
  // A shop of six writes some 70 entries a day: the largest limit keeps
  // weeks, which the weekly export needs.
  if (!options.settings.history_limit) options.settings.history_limit = kInitHistoryLimit;
  std::string password;
  if (!ReadPassword(read_password, &password, message)) return 1;
  // A new file has no earlier options to keep, so ten blanks serve as the base: --drive C alone
  // gives "C" and nine blanks. With neither --drive nor --shell no such record is passed.
  Status s = CreateSettingsFile(files, password, options.names,
                                options.settings.site.value_or(""),
                                SettingsRecords(options.settings, std::string(10, ' ')));
  // Made, but its folder entry may not survive a power cut: said so.
  if (s.Is(StatusCode::kNotDurable)) {
    *message = "Created the settings file " + std::string(kSettingsFile) +
               ", but the disc failed to store it safely (" + s.message() +
               "); check it after the next start.";
    // The status is 1 although the file is there, so running init again would stop at the test for
    // an existing file.
    return 1;
  }
  // A failed creation leaves no file: one that is there now was made by
  // someone else in the meantime.
  if (!s.ok() && files.Exists(kSettingsFile)) {
    *message = exists;
    return 1;
  }
  if (!s.ok()) {
    *message = "The settings file could not be written: " + s.message();
    return 1;
  }
  *message = "Created the settings file " + std::string(kSettingsFile) + " with " +
             std::to_string(options.names.size()) +
             (options.names.size() == 1 ? " employee." : " employees.");
  return 0;
}

int RunSet(FileSystem& files, const std::vector<std::string>& args,
           const std::optional<std::string>& refused,
           const std::string& today, const PasswordReader& read_password, std::string* message) {
  InstallationSettings settings;
  std::string error;
  if (!ParseSetArguments(args, &settings, &error)) {
    *message = error;
    return 2;
  }
  // `refused` carries the caller's finished sentence on why nothing may be changed now. It is
  // looked at after the arguments, so a bad command line gives 2 even then.
  if (refused) {
    *message = *refused + " Nothing has been set.";
    return 3;
  }
  SettingsFile file(files);
  std::string data;
  Status s = file.ReadAll(&data);
  if (!s.ok()) {
    *message = "The settings file " + std::string(kSettingsFile) + " cannot be used: " +
               s.message() + ". Nothing has been set.";
    return 1;
  }
  s = SettleDataFiles(files, today, true);
  if (!s.ok()) {
    *message = "What was left unfinished cannot be finished: " + s.message() +
               ". Nothing has been set.";
    return 1;
  }
  auto records = SettingsRecords(settings, SettingsRecordOf(data, kBackupOptionsRecord));
  // The last question before the write: a password that does not fit ends the run before any of
  // the other settings is stored.
  if (settings.new_password) {
    std::string password;
    if (!ReadPassword(read_password, &password, message)) return 1;
    records.emplace_back(kPasswordRecord, StoredPassword(password));
  }
  // All four records are written even for a short name, so that no tail of a longer old one
  // remains: "Harbour Works" gives "Harbour Wo", "rks" with blanks, and two blank records. The
  // closing message counts records, so a site name alone is told as 4.
  if (settings.site) {
    const std::string site = Pad(*settings.site, 40);  // records 4-7; the last 5 bytes unused
    for (int r = 0; r < 4; ++r) {
      records.emplace_back(kSiteNameRecord + r, site.substr(static_cast<size_t>(r) * 10, 10));
    }
  }
  // All of them or none: a new settings file in one rename.
  s = Store(files).ReplaceSettings(records, today);
  if (!s.ok()) {
    *message = "The settings could not be written: " + s.message() + ". Nothing has been set.";
    return 1;
  }
  *message = "Set " + std::to_string(records.size()) + " settings record" +
             (records.size() == 1 ? "" : "s") + " in " + kSettingsFile;
  // Set, but the folder's sync after the rename failed: a power cut may
  // bring the old settings back, and that is said, not a plain success.
  if (!files.ChangesStopped().ok()) {
    *message += ", but the disc failed to store them safely (" +
                files.ChangesStopped().message() + "); check them after the next start.";
    // Here 1 does not mean that nothing changed: the new records are in the file, and only their
    // lasting is in doubt.
    return 1;
  }
  *message += ".";
  return 0;
}

}  // namespace zv
