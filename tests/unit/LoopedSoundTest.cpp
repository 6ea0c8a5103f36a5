/*
 * Checks sys::LoopedSound, which plays a file again and again until a deadline, a Wake call or a
 * playback failure, and reports which ended it. Plays gives how many times the file was started.
 */
#include "system/LoopedSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "LogCapture.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sys::LoopedSound;

const std::string kAlarm = std::string(VIREO_BIN_DIR) + "/Resource/alarm.mp3";

// The alarm file lasts two seconds: in five it ends twice, and each end starts it again.
TEST(LoopedSound, PlaysTheFileAgainAtEachEndUntilTheTime) {
  LoopedSound sound;
  EXPECT_EQ(sound.PlayUntil(kAlarm, Clock::now() + 5s), LoopedSound::End::kTimeUp);
  // One first play plus a restart at each of two ends gives at least three.
  EXPECT_GE(sound.Plays(), 3);
}

TEST(LoopedSound, AWakeEndsItEvenOneThatCameFirst) {
  LoopedSound early;
  // A Wake before PlayUntil is kept, so the later call returns as woken at once.
  early.Wake();
  EXPECT_EQ(early.PlayUntil(kAlarm, Clock::now() + 1h), LoopedSound::End::kWoken);

  LoopedSound sound;
  auto played = std::async(std::launch::async, [&] { return sound.PlayUntil(kAlarm, Clock::now() + 1h); });
  // Still running after half a second shows it waits on the hour-long deadline, not on the file's
  // end.
  ASSERT_EQ(played.wait_for(500ms), std::future_status::timeout) << "it plays until told";
  sound.Wake();
  // Thirty seconds gives the playback time to stop after the wake.
  ASSERT_EQ(played.wait_for(30s), std::future_status::ready);
  EXPECT_EQ(played.get(), LoopedSound::End::kWoken);
}

TEST(LoopedSound, AFileThatCannotPlayFailsWithALogLine) {
  testing_support::LogCapture log;
  // A missing path and a path under the binary folder that is not the sound file: each must fail
  // and log the error line once.
  for (const std::string& path : {std::string("/nonexistent/alarm.mp3"), std::string(VIREO_BIN_DIR) + "/skin"}) {
    LoopedSound sound;
    EXPECT_EQ(sound.PlayUntil(path, Clock::now() + 1h), LoopedSound::End::kFailed) << path;
  }
  EXPECT_EQ(log.Count("声音播放出错"), 2);
}

}  // namespace
