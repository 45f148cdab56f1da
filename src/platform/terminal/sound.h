// The PC speaker on Linux: square waves through ALSA, played one after the
// other by a background thread so the screen never waits for them, or the
// terminal bell where there is no sound card. Chosen by ZENTROVA_SOUND
// (auto, alsa, bell, off); ZENTROVA_SOUND_LOG names a file that gets a line
// per tone ("FREQ TICKS") and per bell ("bell") whatever the device.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace zv {

class SoundPlayer {
 public:
  enum class Device { kAlsa, kBell, kOff };

  // `ring_bell` sounds the terminal bell; it is called from the caller's
  // thread only. `card` is the ALSA device the tones go to. The thread that
  // plays them takes no signals.
  SoundPlayer(const char* mode, const char* log_path, std::function<void()> ring_bell,
              std::string card = "default");
  // Lets the tones still queued sound to their end (2 seconds at most).
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Queued behind the tones before it; returns at once.
  void Tone(int hz, int ticks);
  void Bell();
  // The program has done something other than play a tone: the next tone
  // starts a new cue. A cue is a run of tones with nothing else between
  // them, which is all the bell can tell cues apart by (two cues played
  // one right after the other are one run, and ring once).
  void EndCue() { in_cue_ = false; }

  Device device() const { return device_; }

 private:
  struct Note {
    int hz;
    int ticks;
  };
  void Log(const std::string& line);
  void PlayLoop();
  // True for the first tone of a cue.
  bool NewCue();

  Device device_;
  bool bell_when_no_card_;  // "auto": the card if it opens, else the bell
  std::string log_path_;
  std::string card_;
  std::function<void()> ring_bell_;
  bool in_cue_ = false;  // a tone came, and nothing else since

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Note> queue_;
  bool stop_ = false;
  std::chrono::steady_clock::time_point finish_by_;  // once stop_: the queue's last moment
  bool card_failed_ = false;  // guarded by mutex_
  std::thread player_;
};

}  // namespace zv
