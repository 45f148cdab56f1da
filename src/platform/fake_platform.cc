/*
 * Drives a program under test from a script: keys, checks and one signal wait in time order until
 * the virtual clock reaches them. Polls look at the script without moving that clock; WaitForInput
 * and PauseFor carry it forward, and a due signal leaves a poll or wait as an exception. Printing
 * and program runs are recorded in public fields, which the test reads afterwards.
 */
#include "platform/fake_platform.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace zv {

namespace {

double SecondsOf(const std::string& hhmmss) {
  int h = 0, m = 0;
  double s = 0;
  if (std::sscanf(hhmmss.c_str(), "%d:%d:%lf", &h, &m, &s) < 2) {
    throw std::invalid_argument("time must be hh:mm[:ss]: " + hhmmss);
  }
  return h * 3600 + m * 60 + s;
}

// A poll loop that never waits would hang a test: fail it instead.
constexpr long kMaxPollsWithoutTime = 2'000'000;

}  // namespace

FakePlatform::FakePlatform(int year, int month, int day, const std::string& hhmmss)
    : stop_at_(std::numeric_limits<double>::infinity()),
      start_year_(year),
      start_month_(month),
      start_day_(day) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  // timegm here and gmtime_r in Now both work in UTC, so the scripted times do not depend on the
  // host's time zone.
  now_ = static_cast<double>(timegm(&tm)) + SecondsOf(hhmmss);

  std::string pattern = (std::filesystem::temp_directory_path() / "zentrova-test-XXXXXX").string();
  // mkdtemp writes the real name over the X's in `pattern`.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  data_dir_ = pattern;
  files_ = std::make_unique<FaultyFileSystem>(NewPosixFileSystem(data_dir_));
}

FakePlatform::~FakePlatform() {
  std::error_code ignored;
  std::filesystem::remove_all(data_dir_, ignored);
}

double FakePlatform::At(const std::string& hhmmss, int day_offset) const {
  std::tm tm{};
  tm.tm_year = start_year_ - 1900;
  tm.tm_mon = start_month_ - 1;
  // timegm normalises the day: 31 January with an offset of 1 becomes 1 February.
  tm.tm_mday = start_day_ + day_offset;
  return static_cast<double>(timegm(&tm)) + SecondsOf(hhmmss);
}

// Keeps keys_ sorted by due time, so looking at the front is enough elsewhere. With a key queued
// for 100, a press at 90 is due at 100.
void FakePlatform::Press(const Keystrokes& keys, double epoch) {
  for (const Key key : keys.keys()) {
    // Keys keep their order; one scripted earlier than its predecessor comes
    // right after it.
    if (!keys_.empty() && epoch < keys_.back().due) epoch = keys_.back().due;
    keys_.push_back({epoch, key});
  }
}

void FakePlatform::CallAt(double epoch, std::function<void()> check) {
  checks_.emplace(epoch, std::move(check));
}

void FakePlatform::CountIdlePoll() {
  if (++polls_without_time_ > kMaxPollsWithoutTime) {
    throw std::logic_error("the program polls the keyboard without ever waiting");
  }
}

void FakePlatform::DeliverSignal() {
  if (signal_ != 0 && now_ >= signal_at_) {
    int signal = signal_;
    // Cleared before the throw, so the signal is delivered once.
    signal_ = 0;
    throw TerminationRequest{signal};
  }
}

Key FakePlatform::PollKey() {
  DeliverSignal();
  CountIdlePoll();
  if (keys_.empty() || keys_.front().due > now_) return Key();
  const Key key = keys_.front().key;
  keys_.pop_front();
  return key;
}

bool FakePlatform::KeyWaiting() {
  DeliverSignal();
  CountIdlePoll();
  return !keys_.empty() && keys_.front().due <= now_;
}

void FakePlatform::RunChecksDue() {
  while (!checks_.empty() && checks_.begin()->first <= now_) {
    // Taken off the map before it runs, so a check may call CallAt or throw without being run
    // again.
    auto check = std::move(checks_.begin()->second);
    checks_.erase(checks_.begin());
    check();
  }
}

// Moves the clock at most once, to the nearest event: at 100, a wait of 60 with a key due at 130
// ends at 130. Checks due at the new time run when the next wait starts.
void FakePlatform::WaitForInput(double seconds) {
  Present();
  polls_without_time_ = 0;
  RunChecksDue();
  DeliverSignal();
  if (!keys_.empty() && keys_.front().due <= now_) return;
  double target = now_ + std::max(seconds, 0.0);
  if (!keys_.empty()) target = std::min(target, keys_.front().due);
  if (!checks_.empty()) target = std::min(target, checks_.begin()->first);
  if (signal_ != 0) target = std::min(target, signal_at_);
  // Checks and signals have already shortened `target`, so those before the stop time still get
  // their turn.
  if (keys_.empty() && target > stop_at_) {
    now_ = std::max(now_, stop_at_);
    RunChecksDue();
    throw SessionOver{};
  }
  // A wait of no length still lets time pass, as a real poll would.
  now_ = std::max(target, now_ + 1e-6);
}

// Neither delivers a signal nor resets the idle poll count.
void FakePlatform::PauseFor(double seconds) {
  now_ += std::max(seconds, 0.0);
  RunChecksDue();
}

ClockReading FakePlatform::Now() {
  ClockReading r;
  r.epoch = now_;
  // floor keeps the fraction below non-negative even before 1970: -0.5 gives -1 and 0.5.
  time_t whole = static_cast<time_t>(std::floor(now_));
  std::tm tm{};
  gmtime_r(&whole, &tm);
  r.year = tm.tm_year + 1900;
  r.month = tm.tm_mon + 1;
  r.day = tm.tm_mday;
  r.hour = tm.tm_hour;
  r.minute = tm.tm_min;
  r.second = tm.tm_sec;
  r.since_midnight = r.hour * 3600 + r.minute * 60 + r.second + (now_ - std::floor(now_));
  return r;
}

// With room for 3 bytes, "HELLO" prints "HEL", sets `taken` to 3 and fails with "Not ready".
bool FakePlatform::Print(const std::string& bytes, std::string* error, size_t* taken) {
  if (taken) *taken = 0;
  if (!printer_error.empty()) {
    if (error) *error = printer_error;
    return false;
  }
  std::string took = bytes;
  if (printer_room >= 0 && took.size() > static_cast<size_t>(printer_room)) {
    took.resize(static_cast<size_t>(printer_room));
  }
  if (printer_room >= 0) printer_room -= static_cast<int64_t>(took.size());
  printed += took;
  if (!printer_file.empty()) {
    std::ofstream paper(printer_file, std::ios::binary | std::ios::app);
    paper << took;
  }
  if (taken) *taken = took.size();
  if (took.size() < bytes.size()) {
    if (error) *error = "Not ready";
    return false;
  }
  return true;
}

Status FakePlatform::CheckPrinter(std::string* target) {
  if (target) *target = printer_target;
  return printer_check_error.empty() ? Status::OK() : Status::Error(printer_check_error);
}

bool FakePlatform::Run(const std::string& program, const std::vector<std::string>& args,
                       FolderLock lock) {
  std::string line = program;
  for (const auto& a : args) line += " " + a;
  // Recorded before the lookup, so attempts to run a missing program are listed too.
  runs.push_back(line);
  if (lock == FolderLock::kLend) lent_runs.push_back(line);
  if (program_files.count(program) == 0) return false;
  if (on_run) on_run(program, args);
  return true;
}

int64_t FakePlatform::ProgramFileSize(const std::string& name) {
  auto it = program_files.find(name);
  return it == program_files.end() ? -1 : it->second;
}

std::string FakePlatform::DriveFolder(char letter) {
  std::string folder = data_dir_ + "/drive-" + letter;
  // An existing folder is no error, so repeated calls return the same one; the destructor removes
  // it with the data directory.
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace zv
