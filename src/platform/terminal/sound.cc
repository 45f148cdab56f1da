#include "platform/terminal/sound.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zv {

namespace {

constexpr unsigned kRate = 22050;
constexpr double kTicksPerSecond = 18.2;
constexpr int16_t kLoudness = 6000;
// How long the card stays open after the last tone, so that cues in quick
// succession do not reopen it.
constexpr auto kLinger = std::chrono::milliseconds(300);
// How long the tones still queued at the end may keep the program from
// ending.
constexpr auto kFinishTime = std::chrono::seconds(2);

// ALSA writes its complaints (no card, no configuration) to stderr, which
// is the screen.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* OpenCard(const std::string& card) {
  snd_lib_error_set_handler(QuietAlsa);
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, card.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                         kRate, 1, 100000) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

bool CardOpens(const std::string& card) {
  snd_pcm_t* pcm = OpenCard(card);
  if (pcm == nullptr) return false;
  snd_pcm_close(pcm);
  return true;
}

}  // namespace

SoundPlayer::SoundPlayer(const char* mode, const char* log_path,
                         std::function<void()> ring_bell, std::string card)
    : log_path_(log_path ? log_path : ""), card_(std::move(card)), ring_bell_(std::move(ring_bell)) {
  std::string m = mode ? mode : "";
  bell_when_no_card_ = false;
  if (m == "off") {
    device_ = Device::kOff;
  } else if (m == "bell") {
    device_ = Device::kBell;
  } else if (m == "alsa") {
    device_ = Device::kAlsa;
  } else {  // "auto", unset or unknown
    device_ = CardOpens(card_) ? Device::kAlsa : Device::kBell;
    bell_when_no_card_ = true;
  }
}

SoundPlayer::~SoundPlayer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    finish_by_ = std::chrono::steady_clock::now() + kFinishTime;
  }
  wake_.notify_all();
  if (player_.joinable()) player_.join();
}

void SoundPlayer::Log(const std::string& line) {
  if (log_path_.empty()) return;
  int fd = ::open(log_path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::string text = line + "\n";
  ssize_t ignored = ::write(fd, text.data(), text.size());
  (void)ignored;
  ::close(fd);
}

bool SoundPlayer::NewCue() {
  bool fresh = !in_cue_;
  in_cue_ = true;
  return fresh;
}

void SoundPlayer::Tone(int hz, int ticks) {
  Log(std::to_string(hz) + " " + std::to_string(ticks));
  if (device_ == Device::kOff) return;
  bool new_cue = NewCue();
  if (device_ == Device::kBell) {
    if (new_cue) ring_bell_();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (card_failed_) {
      if (bell_when_no_card_ && new_cue) ring_bell_();
      return;
    }
    queue_.push_back({hz, ticks});
    if (!player_.joinable()) {
      // Signals are the main thread's business (their handlers and the
      // flags they set): the player takes none. Only a crash of its own
      // still reaches the handler that restores the terminal (a blocked
      // fault would kill the process without it).
      sigset_t all, old;
      sigfillset(&all);
      for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&all, crash);
      pthread_sigmask(SIG_SETMASK, &all, &old);
      player_ = std::thread(&SoundPlayer::PlayLoop, this);
      pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
  }
  wake_.notify_one();
}

void SoundPlayer::Bell() {
  EndCue();
  Log("bell");
  if (device_ != Device::kOff) ring_bell_();
}

void SoundPlayer::PlayLoop() {
  snd_pcm_t* pcm = nullptr;
  double phase = 0;
  std::vector<int16_t> chunk(1024);
  bool cut_short = false;  // the end came before the last cue was played
  // True once the player is to end and its time to finish is up.
  auto overdue = [&] { return stop_ && std::chrono::steady_clock::now() >= finish_by_; };
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (queue_.empty() && pcm != nullptr && !stop_) {
      wake_.wait_for(lock, kLinger, [&] { return stop_ || !queue_.empty(); });
      if (queue_.empty() && !stop_) {
        lock.unlock();
        snd_pcm_drain(pcm);
        snd_pcm_close(pcm);
        pcm = nullptr;
        lock.lock();
        continue;
      }
    }
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) break;  // to end, and all played
    if (overdue()) {
      cut_short = true;
      break;
    }
    Note note = queue_.front();
    queue_.pop_front();
    lock.unlock();

    if (pcm == nullptr) pcm = OpenCard(card_);
    if (pcm == nullptr) {
      lock.lock();
      card_failed_ = true;
      queue_.clear();
      continue;
    }
    long frames = std::lround(note.ticks / kTicksPerSecond * kRate);
    double step = note.hz > 0 && note.hz < static_cast<int>(kRate / 2)
                      ? static_cast<double>(note.hz) / kRate
                      : 0;
    bool ok = true;
    while (frames > 0 && ok) {
      long n = std::min<long>(frames, static_cast<long>(chunk.size()));
      for (long i = 0; i < n; ++i) {
        chunk[i] = step == 0 ? 0 : (phase < 0.5 ? kLoudness : -kLoudness);
        phase += step;
        if (phase >= 1) phase -= 1;
      }
      long done = 0;
      while (done < n) {
        snd_pcm_sframes_t w = snd_pcm_writei(pcm, chunk.data() + done, n - done);
        if (w < 0) w = snd_pcm_recover(pcm, static_cast<int>(w), 1);
        if (w < 0) {
          ok = false;
          break;
        }
        done += w;
      }
      frames -= n;
      lock.lock();
      cut_short = overdue();
      lock.unlock();
      if (cut_short) break;
    }
    lock.lock();
    if (cut_short) break;
  }
  lock.unlock();
  if (pcm != nullptr) {
    // The last cue sounds to its end, as the speaker played it; only one
    // that would keep the program from ending is cut off.
    if (cut_short) {
      snd_pcm_drop(pcm);
    } else {
      snd_pcm_drain(pcm);
    }
    snd_pcm_close(pcm);
  }
}

}  // namespace zv
