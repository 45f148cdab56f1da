// The installation the clocking tests run on: a settings file made as a new
// installation makes it, in the fake platform's data directory, and a State
// loaded from it as start-up loads it. Helpers build work-order records and
// read back file bytes and the tones of named cues.
#pragma once

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/program_state.h"
#include "console/sound_cues.h"
#include "files/history_file.h"
#include "files/settings_file.h"
#include "files/text.h"
#include "files/work_order_file.h"
#include "platform/fake_platform.h"

namespace zv::clocking_test {

// Slots 1-3 are named, in mixed case as a shop types them; slot 4 is empty.
inline const std::map<int, std::string> kStaff = {{1, "Anna"}, {2, "Bruno"}, {3, "Carla"}};

// A work-order record of 76 bytes from its fields (each padded to width).
inline std::string Record(const std::string& number, const std::string& employee,
                          const std::string& date, const std::string& time5,
                          const std::string& colour, const std::string& total,
                          const std::string& comment) {
  return Pad(number, 10) + Pad(employee, 10) + Pad(date, 10) + Pad(time5, 5) + Pad(colour, 6) +
         Pad(total, 10) + Pad(comment, 23) + "\r\n";
}

class Installation {
 public:
  // 5 January 2027 at `hhmmss`; journal and clock lines printed (option J).
  explicit Installation(const std::string& hhmmss = "08:00:00",
                        const std::map<int, std::string>& names = kStaff)
      : platform(2027, 1, 5, hhmmss), state(platform) {
    Status s = CreateSettingsFile(platform.Files(), "SECRET", names, "Test Works");
    if (!s.ok()) throw std::runtime_error("settings file: " + s.message());
    state.JournalSwitch = "on";
    state.ClockPrintSwitch = "on";
    state.screen().SetColor(7, 1);
    state.screen().Clear();
    LoadEmployees();
  }

  // Names, last numbers, clock status and macros, as start-up takes them.
  void LoadEmployees() {
    std::string data;
    if (!SettingsFile(platform.Files()).ReadAll(&data).ok()) throw std::runtime_error("settings");
    for (int e = 1; e <= kEmployees; ++e) {
      state.Employees[e].name = SettingsRecordOf(data, EmpRecord(e, kEmpName));
      state.Employees[e].clocked_in = !IsBlank(SettingsRecordOf(data, EmpRecord(e, kEmpInTime)));
      state.LastEntry[e] = SettingsRecordOf(data, EmpRecord(e, kEmpLastOrder));
    }
    for (int m = 0; m < 4; ++m) {
      state.Macros[static_cast<size_t>(m)] = DeriveMacro(SettingsRecordOf(data, kMacroUpRecord + m));
    }
  }

  std::string Setting(int employee, EmployeeField field) {
    return SettingsFile(platform.Files()).Read(EmpRecord(employee, field));
  }
  void SetSetting(int employee, EmployeeField field, const std::string& text) {
    if (!SettingsFile(platform.Files()).Write(EmpRecord(employee, field), text).ok()) {
      throw std::runtime_error("settings write");
    }
  }

  // Replaces the work-order file with these records (as a test's starting
  // point) and sets WorkOrderCount and ListPosition as start-up does.
  void WriteWorkOrders(const std::vector<std::string>& records) {
    std::string data;
    for (const std::string& r : records) data += r;
    WriteFile(kWorkOrderFile, data);
    state.WorkOrderCount = static_cast<int>(records.size());
    state.ListPosition = state.WorkOrderCount;
  }

  void WriteFile(const std::string& name, const std::string& data) {
    std::ofstream out(platform.DataPath(name), std::ios::binary | std::ios::trunc);
    out << data;
  }

  // Every byte of a data file; "" when it is missing.
  std::string Bytes(const std::string& name) {
    std::ifstream in(platform.DataPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string WorkOrders() { return Bytes(kWorkOrderFile); }
  std::string History() { return Bytes(kHistoryFile); }
  std::string WorkOrderAt(int position) {
    return WorkOrders().substr(static_cast<size_t>(position - 1) * 76, 76);
  }

  // A time of day on the test's day, as an epoch for scripting keys.
  double At(const std::string& hhmmss) const { return platform.At(hhmmss); }

  FakePlatform platform;
  State state;
};

using Tones = std::vector<std::pair<int, int>>;

// The tones the named cues play, one after the other.
inline Tones CueSequence(const std::vector<std::string>& cues) {
  Tones tones;
  for (const std::string& cue : cues) {
    for (const Tone& t : CueTones(cue)) tones.emplace_back(t.hz, t.ticks);
  }
  return tones;
}

// True when `played` holds the cue's tones back to back somewhere.
inline bool Played(const Tones& played, const std::string& cue) {
  Tones wanted = CueSequence({cue});
  return !wanted.empty() &&
         std::search(played.begin(), played.end(), wanted.begin(), wanted.end()) != played.end();
}

}  // namespace zv::clocking_test
