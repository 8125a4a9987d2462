// The sound outputs: ALSA's path through the "null" device (which opens on
// any machine and swallows sound at once) and the simulated clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "sound_output/alsa_sound_output.h"
#include "sound_output/simulated_sound_output.h"

namespace zet::sound {
namespace {

TEST(AlsaSoundOutput, TheNullDeviceTakesSoundAndReportsAPlayedPositionWithinWhatWasWritten) {
  silenceAlsaErrors();
  AlsaSoundOutput output("null");
  ASSERT_TRUE(output.open(44100, 2)) << output.lastError();
  const std::vector<std::int16_t> samples(2 * 4410, 1000);
  std::uint64_t written = 0;
  // written sums what each write returns, which is the number of frames it took.
  for (int i = 0; i < 20; ++i) written += output.write(samples.data(), 4410);
  EXPECT_GT(written, 0u);
  // The played position may lag behind the frames taken but never passes them.
  EXPECT_LE(output.framesPlayed(), written);
  output.pause(true);
  output.pause(false);
  output.close();
}

TEST(AlsaSoundOutput, AMissingDeviceIsRefusedWithItsName) {
  silenceAlsaErrors();
  AlsaSoundOutput output("no-such-device-here");
  EXPECT_FALSE(output.open(22050, 1));
  // The error text must name the device that could not be opened.
  EXPECT_NE(output.lastError().find("no-such-device-here"), std::string::npos);
}

TEST(SimulatedSoundOutput, PlaysAtItsSpeedNeverPastWhatWasWrittenAndHoldsWhilePaused) {
  SimulatedSoundOutput output(1.0, 1.0);
  ASSERT_TRUE(output.open(1000, 1));
  const std::vector<std::int16_t> samples(2000);
  EXPECT_EQ(output.write(samples.data(), 2000), 1000u);  // one second of room
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::uint64_t played = output.framesPlayed();
  // At speed 1.0 and 1000 frames a second, about 100 frames play in 100 ms; the bounds allow for
  // scheduling delay.
  EXPECT_GE(played, 90u);
  EXPECT_LE(played, 300u);
  output.pause(true);
  const std::uint64_t held = output.framesPlayed();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // While paused the played position must not move.
  EXPECT_EQ(output.framesPlayed(), held);
  output.pause(false);
  // 1100 ms outlasts the rest of the one second written, so the position must stop at the total.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(output.framesPlayed(), 1000u);  // ran dry at what was written
}

TEST(SimulatedSoundOutput, SpeedZeroPlaysEverythingAtOnce) {
  // At speed zero nothing is paced: each frame counts as played as soon as it is written, and all
  // 48000 stereo frames offered are taken.
  SimulatedSoundOutput output(0);
  ASSERT_TRUE(output.open(48000, 2));
  const std::vector<std::int16_t> samples(2 * 48000);
  EXPECT_EQ(output.write(samples.data(), 48000), 48000u);
  EXPECT_EQ(output.framesPlayed(), 48000u);
}

}  // namespace
}  // namespace zet::sound
