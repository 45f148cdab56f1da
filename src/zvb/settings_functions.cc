/*
 * Two maintenance screens that change the settings file: one edits the texts of the four arrow
 * keys, the other the backup drive. Both read the file afresh, show what it holds, take a choice
 * and, after a Y, ask once more whether this run may write. Only then does Store write the
 * records, so leaving earlier drops the change in hand. The macro screen loops and can store
 * several texts in one visit, while the drive screen ends after one choice.
 */
#include "zvb/settings_functions.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "platform/keys.h"
#include "zvb/screen.h"

namespace zv {

namespace {

// One arrow key and its settings record. Its position in MacroKeys() is also its screen row and
// its index in the array of texts, so the three must stay in step.
struct MacroKey {
  const char* name;  // as shown
  Key key;           // the arrow key
  char letter;       // or this letter, in either case
  int record;
};

// Built on the first call rather than at program start, so it does not depend on when the keys
// constants are initialised.
const std::array<MacroKey, 4>& MacroKeys() {
  static const std::array<MacroKey, 4> kKeys = {{
      {"Up", keys::kUp, 'U', kMacroUpRecord},
      {"Down", keys::kDown, 'D', kMacroDownRecord},
      {"Right", keys::kRight, 'R', kMacroRightRecord},
      {"Left", keys::kLeft, 'L', kMacroLeftRecord},
  }};
  return kKeys;
}

constexpr int kFirstMacroRow = 7;
constexpr int kMacroCol = 13;

// Takes one text for each entry of MacroKeys(), in that order: index 2, the Right arrow, lands on
// row 7 + 2 = 9.
void ShowMacros(ZvbSession& session, const std::array<std::string, 4>& texts) {
  for (size_t i = 0; i < MacroKeys().size(); ++i) {
    const int row = kFirstMacroRow + static_cast<int>(i);
    Say(session, row, 3, Pad(MacroKeys()[i].name, 8), 15);
    ScreenGrid& screen = session.screen();
    screen.SetColor(7, kMaintenanceBackground);
    // The bracket stands one column before the text, so the text begins at column 13, where
    // EditField edits it in place.
    screen.Locate(row, kMacroCol - 1);
    screen.Write("[" + Pad(texts[i], kMacroLength) + "]");
  }
}

// Returns the index in MacroKeys(), or -1 for a key that is none of the four, which the caller
// takes as leaving.
int ChosenMacro(Key key) {
  for (size_t i = 0; i < MacroKeys().size(); ++i) {
    if (key == MacroKeys()[i].key || key.upper() == MacroKeys()[i].letter) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

Status ReadSettings(ZvbSession& session, std::string* data) {
  return SettingsFile(session.platform.Files()).ReadAll(data);
}

}  // namespace

// Esc, a timeout, another key or a refusal to confirm ends the whole screen, not just the round.
// What earlier rounds stored stays stored, and the result is then kChanged.
FunctionEnd MacroKeySetup(ZvbSession& session) {
  DrawFunctionScreen(session, FunctionTitle(session, 'M'));
  std::string data;
  Status s = ReadSettings(session, &data);
  if (!s.ok()) {
    ShowRefusal(session, {"The settings file cannot be read: " + s.message() + "."});
    return FunctionEnd::kRefused;
  }
  std::array<std::string, 4> texts;
  for (size_t i = 0; i < texts.size(); ++i) {
    // Only the padding at the end goes; a leading blank, as in " ESTIMATE", belongs to the text.
    texts[i] = TrimRight(SettingsRecordOf(data, MacroKeys()[i].record));
  }
  Say(session, 5, 3, "The arrow keys type these texts into a comment (at most 10 characters):");
  bool stored = false;
  for (;;) {
    ShowMacros(session, texts);
    Say(session, 13, 3, "Hit an arrow key, or U, D, R or L, to change the text of that key.");
    Say(session, kKeysRow, 3, "Esc or 60 seconds without a key leave.");
    const int chosen = ChosenMacro(NextKey(session));
    BlankRow(session, kKeysRow);
    if (chosen < 0) break;
    const MacroKey& macro = MacroKeys()[static_cast<size_t>(chosen)];
    const int row = kFirstMacroRow + chosen;
    Say(session, 13, 3, std::string("New text for the ") + macro.name +
                            " arrow; Enter takes it, Backspace takes a character off.");
    Say(session, kKeysRow, 3, "Esc or 60 seconds without a key leave without a change.");
    const FieldEntry entry =
        EditField(session, row, kMacroCol, texts[static_cast<size_t>(chosen)], kMacroLength, PrintableByte);
    BlankRow(session, kKeysRow);
    if (!entry.taken) break;
    // Blanks at the end could not be told from the record's padding, so they go before the text is
    // shown and stored.
    const std::string text = TrimRight(entry.text);
    if (!AskYes(session, std::string("Hit Y to store \"") + text + "\" for the " + macro.name + " arrow.")) {
      break;
    }
    // Another program may have taken the lock while the screen waited for keys, so this is asked
    // right before the write.
    if (RefusedBeforeWriting(session, "The macro has not been changed.")) return FunctionEnd::kRefused;
    // The change is made on a copy: the texts on show take it only once the write has succeeded.
    std::array<std::string, 4> changed = texts;
    changed[static_cast<size_t>(chosen)] = text;
    std::vector<std::pair<int, std::string>> records;
    // The unedited records are written again with the values already held for them.
    for (size_t i = 0; i < changed.size(); ++i) records.emplace_back(MacroKeys()[i].record, changed[i]);
    s = Store(session.platform.Files()).WriteSettings(records, SessionToday(session));
    if (!s.ok()) {
      ShowRefusal(session, {"The macro could not be stored: " + s.message() + ".",
                            "The macros are as they were."});
      return FunctionEnd::kFailed;
    }
    texts = changed;
    stored = true;
    Say(session, 20, 3, std::string("Stored: the ") + macro.name + " arrow types \"" + text + " \".", 15);
  }
  return stored ? FunctionEnd::kChanged : FunctionEnd::kNoChange;
}

FunctionEnd SelectBackupDrive(ZvbSession& session) {
  DrawFunctionScreen(session, FunctionTitle(session, 'D'));
  std::string data;
  Status s = ReadSettings(session, &data);
  if (!s.ok()) {
    ShowRefusal(session, {"The settings file cannot be read: " + s.message() + "."});
    return FunctionEnd::kRefused;
  }
  std::string options = SettingsRecordOf(data, kBackupOptionsRecord);
  // The drive in force can differ from the stored character: "e" gives B.
  const char current = DeriveBackupDrive(options);
  Say(session, 5, 3, std::string("Backups are made on drive ") + current + ".");
  // A blank stands for B by its nature; anything else that is no drive
  // letter is told.
  if (options[0] != ' ' && Upper(options.substr(0, 1))[0] != current) {
    Say(session, 6, 3, std::string("(The setting holds \"") + options[0] +
                           "\", which stands for drive B: only A to D are drives.)");
  }
  Say(session, 8, 3, "Hit A, B, C or D for the drive that backups go to.", 15);
  // The folder each letter stands for on this PC.
  for (char drive = 'A'; drive <= 'D'; ++drive) {
    // A to D land on rows 10 to 13, and the cut at 74 characters ends a long folder name at column
    // 78.
    Say(session, 10 + (drive - 'A'), 5,
        (std::string(1, drive) + ": " + session.platform.DriveFolder(drive)).substr(0, 74));
  }
  Say(session, kKeysRow, 3, "Any other key, Esc or 60 seconds without a key leave.");
  const char chosen = NextKey(session).upper().character();
  BlankRow(session, kKeysRow);
  if (chosen < 'A' || chosen > 'D') return FunctionEnd::kNoChange;
  // Compared with the stored character, not the drive in force: with "e" stored, choosing B still
  // writes B.
  if (options[0] == chosen) {
    ShowOutcome(session, {std::string("Drive ") + chosen + " is the backup drive already."});
    return FunctionEnd::kNoChange;
  }
  if (!AskYes(session, std::string("Hit Y to make drive ") + chosen + " the backup drive.")) {
    return FunctionEnd::kNoChange;
  }
  if (RefusedBeforeWriting(session, "The backup drive has not been changed.")) return FunctionEnd::kRefused;
  // Only the first character is replaced, so "BX" becomes "CX".
  options[0] = chosen;
  s = Store(session.platform.Files())
          .WriteSettings({{kBackupOptionsRecord, options}}, SessionToday(session));
  if (!s.ok()) {
    ShowRefusal(session, {"The backup drive could not be changed: " + s.message() + "."});
    return FunctionEnd::kFailed;
  }
  // The session follows only after a successful write, so a failed one leaves it with the old
  // drive.
  session.Installation.BackupOptions = options;
  session.Installation.BackupDrive = chosen;
  ShowOutcome(session, {std::string("Backups go to drive ") + chosen + " from now on."});
  return FunctionEnd::kChanged;
}

}  // namespace zv
