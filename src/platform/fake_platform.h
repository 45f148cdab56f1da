// The platform the tests run the real program code on: a virtual clock that
// every wait moves forward to the next scripted key or to the wait's end (so a
// 60-second time-out costs no real time), scripted keys, recorded tones, bells,
// printer bytes and program runs, and a temporary data directory on the real
// file system behind a FaultyFileSystem.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/faulty_file_system.h"
#include "platform/pause.h"
#include "platform/platform.h"

namespace zv {

// What a script types at one moment: one key, or text read as a terminal's
// keys are, in the platform's text form: each character its own key, and
// code 0 with the byte after it one extended key.
class Keystrokes {
 public:
  Keystrokes(Key key) : keys_{key} {}
  Keystrokes(char c) : keys_{Key(c)} {}
  Keystrokes(const char* text) : Keystrokes(std::string_view(text)) {}
  Keystrokes(const std::string& text) : Keystrokes(std::string_view(text)) {}
  Keystrokes(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\0' && i + 1 < text.size()) {
        keys_.push_back(Key::Extended(static_cast<unsigned char>(text[++i])));
      } else {
        keys_.push_back(Key(text[i]));
      }
    }
  }
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

// Thrown by a wait when no scripted key is left and the wait would pass the
// stop time: it ends a session that would otherwise run on (the main loop).
struct SessionOver {};

class FakePlatform : public Platform {
 public:
  // The virtual clock starts at this local date and time. A fresh temporary
  // data directory is made (and removed by the destructor).
  FakePlatform(int year, int month, int day, const std::string& hhmmss);
  ~FakePlatform() override;

  const std::string& DataDir() const { return data_dir_; }
  // Path of a file in the data directory.
  std::string DataPath(const std::string& name) const { return data_dir_ + "/" + name; }

  // --- Script
  // The epoch of a time of day on the start day, `day_offset` days later.
  double At(const std::string& hhmmss, int day_offset = 0) const;
  double Epoch() const { return now_; }
  // The keys of `keys` (one key, or text), all due at `epoch`.
  void Press(const Keystrokes& keys, double epoch);
  void Type(const Keystrokes& keys, double epoch) { Press(keys, epoch); }
  // Keys already typed before the program looks.
  void PressNow(const Keystrokes& keys) { Press(keys, now_); }
  // When no key is left, a wait that would run past `epoch` throws SessionOver.
  void StopAt(double epoch) { stop_at_ = epoch; }
  // Runs `check` at the first wait that starts at or after `epoch`: the
  // screen is then as the program showed it at that moment.
  void CallAt(double epoch, std::function<void()> check);
  // A termination signal (SIGTERM, SIGHUP) arriving at `epoch`: the first
  // poll or wait from then on throws TerminationRequest, once.
  void SignalAt(double epoch, int signal) {
    signal_at_ = epoch;
    signal_ = signal;
  }
  // A pause of code that has no keyboard to wait on (platform/pause.h): the
  // virtual clock moves on by `seconds`, then the checks due by then run.
  void PauseFor(double seconds);
  Pauser Pauses() {
    return [this](double seconds) { PauseFor(seconds); };
  }
  // Moves the virtual clock (a changed system clock).
  void SetEpoch(double epoch) { now_ = epoch; }
  size_t KeysLeft() const { return keys_.size(); }
  // CallAt checks that have not run yet: one left at the end of a test was
  // scheduled after the code under test returned and checked nothing.
  size_t ChecksLeft() const { return checks_.size(); }

  // --- What the program did
  std::vector<std::pair<int, int>> tones;  // (hz, ticks)
  int bells = 0;
  std::string printed;                      // printer bytes
  std::vector<std::string> runs;            // "program arg arg", in order
  std::vector<std::string> lent_runs;       // those of them run with FolderLock::kLend
  int shells = 0;
  int presents = 0;

  // --- Conditions
  // Programs that exist (for Run); "ZVb.exe" is there by default with this size.
  std::map<std::string, int64_t> program_files = {{"ZVb.exe", 40000}};
  // Called at every Present, to look at a screen that no wait follows.
  std::function<void()> on_present;
  // Called for each run of an existing program (to act as that program).
  std::function<void(const std::string&, const std::vector<std::string>&)> on_run;
  int64_t free_memory = int64_t{1} << 30;
  // When not empty, printing fails with this reason.
  std::string printer_error;
  // When not negative, the printer takes only this many more bytes and then
  // stops with "Not ready" (paper running out in the middle of a line).
  int64_t printer_room = -1;
  // When not empty, CheckPrinter says this, of `printer_target`.
  std::string printer_check_error;
  std::string printer_target = "LPT1.txt";
  // When not empty, every byte printed is also appended to this file, so
  // that the paper outlives a child process that is killed.
  std::string printer_file;
  // The data directory's file system; tests watch and fail its writes.
  FaultyFileSystem& faulty_files() { return *files_; }

  // --- Platform
  ScreenGrid& Screen() override { return screen_; }
  void Present() override {
    ++presents;
    if (on_present) on_present();
  }
  Key PollKey() override;
  bool KeyWaiting() override;
  void WaitForInput(double seconds) override;
  ClockReading Now() override;
  void Tone(int hz, int ticks) override { tones.emplace_back(hz, ticks); }
  void Bell() override { ++bells; }
  using Platform::Print;
  bool Print(const std::string& bytes, std::string* error, size_t* taken) override;
  Status CheckPrinter(std::string* target) override;
  bool Run(const std::string& program, const std::vector<std::string>& args,
           FolderLock lock = FolderLock::kKeep) override;
  void RunShell() override { ++shells; }
  int64_t ProgramFileSize(const std::string& name) override;
  int64_t FreeMemory() override { return free_memory; }
  std::string DriveFolder(char letter) override;
  FileSystem& Files() override { return *files_; }

 private:
  struct ScriptedKey {
    double due;
    Key key;
  };
  void CountIdlePoll();
  void DeliverSignal();
  void RunChecksDue();

  ScreenGrid screen_;
  double now_ = 0;
  double stop_at_;
  int start_year_, start_month_, start_day_;
  std::deque<ScriptedKey> keys_;
  std::multimap<double, std::function<void()>> checks_;
  long polls_without_time_ = 0;
  double signal_at_ = 0;
  int signal_ = 0;  // 0: none pending
  std::string data_dir_;
  std::unique_ptr<FaultyFileSystem> files_;
};

}  // namespace zv
