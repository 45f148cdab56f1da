#include "platform/terminal/sound.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "testing/temp_dir.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

// An ALSA device that no machine has.
constexpr const char* kNoCard = "zentrova-no-such-card";

class SoundTest : public ::testing::Test {
 protected:
  std::string Log() {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  TempDir dir_;
  std::string log_ = (dir_ / "sound.log").string();
  int rings_ = 0;
};

TEST_F(SoundTest, OffKeepsTheDeviceSilentButLogsEveryTone) {
  SoundPlayer player("off", log_.c_str(), [this] { ++rings_; });
  EXPECT_EQ(player.device(), SoundPlayer::Device::kOff);
  player.Tone(800, 8);
  player.Tone(400, 8);
  player.Bell();
  EXPECT_EQ(Log(), "800 8\n400 8\nbell\n");
  EXPECT_EQ(rings_, 0);
}

TEST_F(SoundTest, BellRingsOncePerCue) {
  SoundPlayer player("bell", log_.c_str(), [this] { ++rings_; });
  // One cue: a run of tones, however slowly they come (a slow disc under
  // the sound log, a busy machine).
  for (int hz = 100; hz <= 1000; hz += 100) {
    player.Tone(hz, 1);
    if (hz == 500) std::this_thread::sleep_for(std::chrono::milliseconds(120));
  }
  EXPECT_EQ(rings_, 1);
  // The program did something else: the next tone starts a cue, however
  // soon it comes.
  player.EndCue();
  player.Tone(1000, 1);
  player.Tone(800, 1);
  EXPECT_EQ(rings_, 2);
  // The console bell itself always rings, and the tones after it are a cue
  // of their own.
  player.Bell();
  EXPECT_EQ(rings_, 3);
  player.Tone(1000, 1);
  EXPECT_EQ(rings_, 4);
  EXPECT_EQ(Log().substr(0, 12), "100 1\n200 1\n");
}

TEST_F(SoundTest, AutoFallsBackToTheBellWithoutACard) {
  SoundPlayer player("auto", nullptr, [this] { ++rings_; }, kNoCard);
  EXPECT_EQ(player.device(), SoundPlayer::Device::kBell);
  player.Tone(1000, 1);
  player.Tone(800, 1);
  EXPECT_EQ(rings_, 1);
  player.EndCue();
  player.Tone(1000, 1);
  EXPECT_EQ(rings_, 2);
}

TEST_F(SoundTest, ALogThatCannotBeWrittenDoesNotStopTheSound) {
  std::string log = (dir_ / "no-such-folder" / "sound.log").string();
  SoundPlayer player("bell", log.c_str(), [this] { ++rings_; });
  player.Tone(1000, 2);
  player.Bell();
  EXPECT_EQ(rings_, 2);
  EXPECT_FALSE(fs::exists(dir_ / "no-such-folder"));
}

// At the end the last cue sounds to its end instead of being cut off. The
// ALSA "file" device writes what it is given into a file, at once.
TEST_F(SoundTest, TheLastCueSoundsToItsEnd) {
  std::string raw = (dir_ / "played.raw").string();
  std::string card = "file:'" + raw + "',raw";
  if (SoundPlayer("auto", nullptr, [] {}, card).device() != SoundPlayer::Device::kAlsa) {
    GTEST_SKIP() << "ALSA's file device cannot be opened here";
  }
  fs::remove(raw);
  {
    SoundPlayer player("alsa", nullptr, [this] { ++rings_; }, card);
    player.Tone(1000, 18);
    player.Tone(500, 9);
  }  // the program ends right after the cue
  const auto frames = [](int ticks) { return std::lround(ticks / 18.2 * 22050); };
  ASSERT_TRUE(fs::exists(raw));
  EXPECT_EQ(static_cast<long>(fs::file_size(raw)), (frames(18) + frames(9)) * 2);
  EXPECT_EQ(rings_, 0);
}

// The handlers of SIGTERM, SIGWINCH and the rest run on the main thread:
// the sound thread blocks them.
TEST_F(SoundTest, ThePlayerThreadTakesNoSignals) {
  SoundPlayer player("alsa", nullptr, [] {}, kNoCard);
  player.Tone(1000, 1);  // starts the player thread
  const std::string main_tid = std::to_string(gettid());
  int others = 0;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == main_tid) continue;
    std::ifstream status(task.path() / "status");
    std::string line;
    unsigned long long blocked = 0;
    while (std::getline(status, line)) {
      if (line.rfind("SigBlk:", 0) == 0) blocked = std::stoull(line.substr(7), nullptr, 16);
    }
    ++others;
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGWINCH, SIGPIPE, SIGCHLD, SIGALRM}) {
      EXPECT_TRUE(blocked & (1ull << (sig - 1))) << "signal " << sig << " reaches thread "
                                                 << task.path().filename();
    }
  }
  EXPECT_EQ(others, 1);
}

}  // namespace
}  // namespace zv
