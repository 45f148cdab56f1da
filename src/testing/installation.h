// What the suites that run on an installation lay it out with: the settings
// file a new installation gets, work-order records and history entries from
// their fields, data files written and read straight on the disc, and the
// tones of named cues. Set-up that only one suite needs stays in that
// suite's fixture. Free of gtest, so that the benchmarks use it too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/program_state.h"
#include "console/sound_cues.h"
#include "files/history_file.h"
#include "files/log_mark.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"

namespace zv::test_support {

// The settings file of a new installation, as ZVb.exe init makes it, and the
// screen grey on blue as the program sets it. A failure here is the set-up's,
// not the code's under test: it throws.
inline void NewInstallation(FakePlatform& platform, const std::string& password,
                            const std::map<int, std::string>& names, const std::string& site) {
  Status made = CreateSettingsFile(platform.Files(), password, names, site);
  if (!made.ok()) throw std::runtime_error("settings file: " + made.message());
  platform.Screen().SetColor(7, 1);
  platform.Screen().Clear();
}

// A work-order record of 76 bytes from its fields, each padded or cut to its
// width.
inline std::string WorkOrderRecord(const std::string& number, const std::string& employee,
                                   const std::string& date, const std::string& time5,
                                   const std::string& colour, const std::string& total,
                                   const std::string& comment) {
  return Pad(number, 10) + Pad(employee, 10) + Pad(date, 10) + Pad(time5, 5) + Pad(colour, 6) +
         Pad(total, 10) + Pad(comment, 23) + "\r\n";
}

// Entry n of a made-up history: its number shows where it stood.
inline std::string HistoryEntry(int n) {
  return Pad(Pad(std::to_string(n), 10) + "ANNA      " + " 1-08-2027" + " 9:00", 74) + "\r\n";
}
// Entries `first` ... `last`, oldest first.
inline std::string History(int first, int last) {
  std::string data;
  for (int n = first; n <= last; ++n) data += HistoryEntry(n);
  return data;
}

// The log mark the store writes for this history (whole entries).
inline std::string MarkOf(std::string_view history) {
  return LogMarkText(static_cast<int64_t>(history.size()),
                     history.substr(history.size() < kHistoryEntryLength ? 0 : history.size() - kHistoryEntryLength));
}
// The history length a log mark record stands for (0 when blank).
inline int64_t MarkLength(std::string_view record) { return ParseLogMark(record).length; }

// A file's bytes put straight on the disc, past the FaultyFileSystem: set-up
// is never refused, and never counted as one of the program's writes. A name
// that starts with "/" is an absolute path (the drive folders). A history put
// in place counts as done: the log mark in the settings file (when there is
// one) is set to its length, as the store leaves it after its last change.
inline void PutFile(const FakePlatform& platform, const std::string& name,
                    std::string_view data) {
  const std::string path = name.starts_with('/') ? name : platform.DataPath(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out.flush()) throw std::runtime_error("could not write " + path);
  if (name != kHistoryFile) return;
  std::fstream settings(platform.DataPath(kSettingsFile), std::ios::binary | std::ios::in | std::ios::out);
  if (!settings) return;
  settings.seekg(0, std::ios::end);
  if (settings.tellg() != kSettingsLength) return;
  settings.seekp((kLogMarkRecord - 1) * kSettingsRecordLength);
  // A history that is not whole entries gets the plain count an older
  // version wrote, which recovery takes for what it is.
  std::string mark = MarkOf(data);
  if (mark.empty()) mark = Pad(std::to_string(data.size()), kSettingsRecordLength);
  settings.write(mark.data(), static_cast<std::streamsize>(mark.size()));
}
// A file's bytes read straight from the disc; `missing` when there is none.
inline std::string FileBytes(const FakePlatform& platform, const std::string& name,
                             const std::string& missing = "") {
  std::ifstream in(name.starts_with('/') ? name : platform.DataPath(name), std::ios::binary);
  if (!in) return missing;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the work-order file with these records and sets WorkOrderCount
// and ListPosition as start-up does.
inline void WriteWorkOrders(FakePlatform& platform, State& state, std::string_view records) {
  PutFile(platform, kWorkOrderFile, records);
  state.WorkOrderCount = static_cast<int>(records.size() / kWorkOrderRecordLength);
  state.ListPosition = state.WorkOrderCount;
}

// Tones as the fake platform records them: (hz, ticks).
using Tones = std::vector<std::pair<int, int>>;

// The tones the named cues play, one after the other.
inline Tones CueSequence(const std::vector<Cue>& cues) {
  Tones tones;
  for (const Cue cue : cues) {
    for (const Tone& t : CueTones(cue)) tones.emplace_back(t.hz, t.ticks);
  }
  return tones;
}

// How often the cue's tones stand in `played` back to back, without overlap.
inline int CueCount(const Tones& played, Cue cue) {
  const Tones wanted = CueSequence({cue});
  if (wanted.empty()) return 0;
  int count = 0;
  for (auto at = played.begin();
       (at = std::search(at, played.end(), wanted.begin(), wanted.end())) != played.end();
       at += static_cast<std::ptrdiff_t>(wanted.size())) {
    ++count;
  }
  return count;
}
inline bool Played(const Tones& played, Cue cue) {
  return CueCount(played, cue) > 0;
}

}  // namespace zv::test_support
