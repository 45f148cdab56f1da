// Trimming the history at start-up, through the store
// (Store::ReplaceHistory). The old file stays under "HISTORY" until the
// complete new one replaces it in a single rename, and "HISTORY.bak" is made
// by a copy (itself complete before it is renamed into place), so a crash at
// any moment leaves either the old or the new history, and never loses an
// entry that was not meant to go.
#include "maintenance/shorten_history.h"

#include <string>

#include "console/console.h"
#include "console/sound_cues.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/store.h"
#include "files/text.h"
#include "files/time_text.h"

namespace zv {

namespace {

constexpr int64_t kEntry = static_cast<int64_t>(kHistoryEntryLength);

// Nine tenths of the limit, to the nearest whole number, a half rounded down.
int KeepCount(int limit) { return (9 * limit + 4) / 10; }

}  // namespace

void ShortenHistory(Console& console) {
  FileSystem& files = console.platform.Files();
  ScreenGrid& screen = console.screen();
  Status status = Store(files).CreateIfMissing(kHistoryFile);
  const int64_t length = HistoryLength(files);
  const int64_t count = length / kEntry;
  std::string limit_record;
  const Status limit_read = SettingsFile(files).Read(kHistoryLimitRecord, &limit_record);
  const int limit = DeriveHistoryLimit(limit_record);

  screen.SetColor(15);
  screen.Locate(20, 15);
  if (!status.ok()) {
    screen.Write(std::string(kHistoryFile) + ": " + status.message() + ".");
    screen.BlankTo(79);
    WaitForKey(console, 10, WaitMode::kClear);
    return;
  }
  if (!limit_read.ok()) {
    // A limit read on a guess would cut the history to 90 entries.
    screen.Write(std::string(kHistoryFile) + " not shortened: " + kSettingsFile + ": " +
                 limit_read.message() + ".");
    screen.BlankTo(79);
    WaitForKey(console, 10, WaitMode::kClear);
    return;
  }
  if (length % kEntry != 0) {
    // Left as it is, for the owner to restore from the backup.
    screen.Write(std::string("Error in ") + kHistoryFile + " file, use the backup.");
    screen.BlankTo(79);
    WaitForKey(console, 60, WaitMode::kClear);
    return;
  }
  if (count <= limit) return;

  const int keep = KeepCount(limit);
  PlayCue(console, Cue::kCloseNew);
  screen.Write(std::string("The ") + kHistoryFile + " file is being shortened to" +
               ConsoleNumber(keep) + "records.");
  screen.BlankTo(79);
  // The store settles the last change (the close-out before this leaves
  // one) first, copies the history to "HISTORY.bak" and puts the newest
  // entries in its place.
  status = Store(files).ReplaceHistory(keep, SystemDate(console.platform.Now()));
  if (status.ok()) return;
  const char* what = status.Is(StatusCode::kNotDurable) ? " file was shortened, but the disc failed: "
                                                        : " file was not shortened: ";
  screen.Locate(20, 15);
  screen.Write(std::string("The ") + kHistoryFile + what + status.message() + ".");
  screen.BlankTo(79);
  PlayCue(console, Cue::kBad);
  WaitForKey(console, 10, WaitMode::kClear);
}

}  // namespace zv
