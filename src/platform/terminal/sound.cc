#include "platform/terminal/sound.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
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
    if (!player_.joinable()) player_ = std::thread(&SoundPlayer::PlayLoop, this);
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
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    if (queue_.empty() && pcm != nullptr) {
      wake_.wait_for(lock, kLinger, [&] { return stop_ || !queue_.empty(); });
      if (stop_) break;
      if (queue_.empty()) {
        lock.unlock();
        snd_pcm_drain(pcm);
        snd_pcm_close(pcm);
        pcm = nullptr;
        lock.lock();
        continue;
      }
    }
    wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
    if (stop_) break;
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
      bool stopping = stop_;
      lock.unlock();
      if (stopping) break;
    }
    lock.lock();
  }
  if (pcm != nullptr) {
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
  }
}

}  // namespace zv
