/*
 * Lays out data files, records and clock state for a test, and reads files and tones back. PutFile
 * goes through standard streams to the disc; a history put that way also updates the mark in the
 * settings file, so the settings file has to stand first. The record builders work on fixed
 * widths, which the record counts and the mark depend on.
 */
#include "testing/installation.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zv::test_support {

void NewInstallation(FakePlatform& platform, const std::string& password,
                     const std::map<int, std::string>& names, const std::string& site) {
  Status made = CreateSettingsFile(platform.Files(), password, names, site);
  if (!made.ok()) throw std::runtime_error("settings file: " + made.message());
  platform.Screen().SetColor(7, 1);
  platform.Screen().Clear();
}

std::string WorkOrderRecord(const std::string& number, const std::string& employee,
                            const std::string& date, const std::string& time5,
                            const std::string& colour, const std::string& total,
                            const std::string& comment) {
  return Pad(number, 10) + Pad(employee, 10) + Pad(date, 10) + Pad(time5, 5) + Pad(colour, 6) +
         Pad(total, 10) + Pad(comment, 23) + "\r\n";
}

std::string HistoryEntry(int n) {
  // Number, name, date and time take 10 + 10 + 10 + 5 = 35 bytes; the outer Pad fills to 74 and
  // the line end makes 76.
  return Pad(Pad(std::to_string(n), 10) + "ANNA      " + " 1-08-2027" + " 9:00", 74) + "\r\n";
}

std::string History(int first, int last) {
  std::string data;
  for (int n = first; n <= last; ++n) data += HistoryEntry(n);
  return data;
}

std::string MarkOf(std::string_view history) {
  // A text shorter than one entry is passed whole: the sizes are unsigned, so the subtraction
  // would wrap and substr would throw.
  return LogMarkText(static_cast<int64_t>(history.size()),
                     history.substr(history.size() < kHistoryEntryLength ? 0 : history.size() - kHistoryEntryLength));
}

int64_t MarkLength(std::string_view record) { return ParseLogMark(record).length; }

void PutFile(const FakePlatform& platform, const std::string& name,
             std::string_view data) {
  const std::string path = name.starts_with('/') ? name : platform.DataPath(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  // A failed open shows here too, since writing to a failed stream leaves it failed.
  if (!out.flush()) throw std::runtime_error("could not write " + path);
  if (name != kHistoryFile) return;
  // Opening for both reading and writing keeps the other records and fails when the file is
  // absent, which leaves the mark alone.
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

std::string FileBytes(const FakePlatform& platform, const std::string& name,
                      const std::string& missing) {
  std::ifstream in(name.starts_with('/') ? name : platform.DataPath(name), std::ios::binary);
  if (!in) return missing;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWorkOrders(FakePlatform& platform, TimeClock& state, std::string_view records) {
  PutFile(platform, kWorkOrderFile, records);
  // Whole-number division: a cut-off last record is not counted.
  state.main_screen.WorkOrderCount = static_cast<int>(records.size() / kWorkOrderRecordLength);
  state.main_screen.ListPosition = state.main_screen.WorkOrderCount;
  state.main_screen.ListView = OpenListView{};  // a file changed behind the list's back
}

Tones CueSequence(const std::vector<Cue>& cues) {
  Tones tones;
  for (const Cue cue : cues) {
    for (const Tone& t : CueTones(cue)) tones.emplace_back(t.hz, t.ticks);
  }
  return tones;
}

int CueCount(const Tones& played, Cue cue) {
  const Tones wanted = CueSequence({cue});
  // An empty pattern is found at once without moving on, so the loop below would not end on a
  // recording that holds tones.
  if (wanted.empty()) return 0;
  int count = 0;
  // Each hit moves on by the whole pattern, so a cue of two equal tones counts once in three of
  // them.
  for (auto at = played.begin();
       (at = std::search(at, played.end(), wanted.begin(), wanted.end())) != played.end();
       at += static_cast<std::ptrdiff_t>(wanted.size())) {
    ++count;
  }
  return count;
}

bool Played(const Tones& played, Cue cue) {
  return CueCount(played, cue) > 0;
}

}  // namespace zv::test_support
