#include "platform/terminal/sound.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace zv {
namespace {

namespace fs = std::filesystem;

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zentrova-sound-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    log_ = (dir_ / "sound.log").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Log() {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path dir_;
  std::string log_;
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
  SoundPlayer player("auto", nullptr, [this] { ++rings_; });
  player.Tone(1000, 1);
  if (player.device() == SoundPlayer::Device::kBell) {
    EXPECT_EQ(rings_, 1);
  } else {
    EXPECT_EQ(rings_, 0);  // a card took the tone
  }
}

TEST_F(SoundTest, NoLogFileNoLog) {
  SoundPlayer player("off", nullptr, [] {});
  player.Tone(1000, 2);
  EXPECT_FALSE(fs::exists(log_));
}

}  // namespace
}  // namespace zv
