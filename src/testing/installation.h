// What the suites that run on an installation lay it out with: the settings
// file a new installation gets, work-order records and history entries from
// their fields, data files written and read straight on the disc, and the
// tones of named cues. Set-up that only one suite needs stays in that
// suite's fixture. Free of gtest, so that the benchmarks use it too.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clocking/time_clock.h"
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
void NewInstallation(FakePlatform& platform, const std::string& password,
                     const std::map<int, std::string>& names, const std::string& site);

// A work-order record of 76 bytes from its fields, each padded or cut to its
// width.
std::string WorkOrderRecord(const std::string& number, const std::string& employee,
                            const std::string& date, const std::string& time5,
                            const std::string& colour, const std::string& total,
                            const std::string& comment);

// Entry n of a made-up history: its number shows where it stood.
std::string HistoryEntry(int n);
// Entries `first` ... `last`, oldest first.
std::string History(int first, int last);

// The log mark the store writes for this history (whole entries).
std::string MarkOf(std::string_view history);
// The history length a log mark record stands for (0 when blank).
int64_t MarkLength(std::string_view record);

// A file's bytes put straight on the disc, past the FaultyFileSystem: set-up
// is never refused, and never counted as one of the program's writes. A name
// that starts with "/" is an absolute path (the drive folders). A history put
// in place counts as done: the log mark in the settings file (when there is
// one) is set to its length, as the store leaves it after its last change.
void PutFile(const FakePlatform& platform, const std::string& name,
             std::string_view data);
// A file's bytes read straight from the disc; `missing` when there is none.
std::string FileBytes(const FakePlatform& platform, const std::string& name,
                      const std::string& missing = "");

// Replaces the work-order file with these records and sets WorkOrderCount
// and ListPosition as start-up does.
void WriteWorkOrders(FakePlatform& platform, TimeClock& state, std::string_view records);

// Tones as the fake platform records them: (hz, ticks).
using Tones = std::vector<std::pair<int, int>>;

// The tones the named cues play, one after the other.
Tones CueSequence(const std::vector<Cue>& cues);

// How often the cue's tones stand in `played` back to back, without overlap.
int CueCount(const Tones& played, Cue cue);
bool Played(const Tones& played, Cue cue);

}  // namespace zv::test_support
