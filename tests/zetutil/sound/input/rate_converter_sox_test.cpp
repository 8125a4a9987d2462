// The rate converter against sox as a peer: 10-second tones of 250 Hz
// converted between 22050, 44100 and 48000 Hz by both. The lengths agree
// within one frame and, in every second, our sound stays as close to sox's
// as the floor says, the last second as close as the first (a converter
// that drifts, or whose counters overflow, falls off toward the end).
// Skipped when sox is not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/zetutil/sound/input/sound_fixtures.h"
#include "zetutil.h"

namespace zet::testing {
namespace {

constexpr double kTone = 250;
constexpr int kSeconds = 10;

bool hasSox() { return std::system("command -v sox > /dev/null 2>&1") == 0; }

std::vector<std::int16_t> readThrough(const std::string& name, std::uint32_t rate) {
  SFile* sound = SFileOpen(name.c_str(), rate, 16, 1, 0, 0, 0, 0, 0, 0, nullptr);
  EXPECT_NE(sound, nullptr) << name;
  if (!sound) return {};
  const std::vector<std::int16_t> samples = asSamples16(drainSound(sound, 65536));
  SFileClose(sound);
  return samples;
}

// 10 log10 of sox's energy over the difference's, in the window.
double windowSnr(const std::vector<std::int16_t>& ours, const std::vector<std::int16_t>& theirs, std::size_t from,
                 std::size_t count) {
  double signal = 0, noise = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    const double reference = theirs[i];
    const double difference = ours[i] - reference;
    signal += reference * reference;
    noise += difference * difference;
  }
  return 10 * std::log10(signal / std::max(noise, 1e-9));
}

struct Conversion {
  std::uint32_t from, to;
  double floor;  // dB: 3 below the first measurement
};

class RateConverterSox : public ::testing::TestWithParam<Conversion> {};

TEST_P(RateConverterSox, StaysCloseToSoxInEverySecond) {
  if (!hasSox()) GTEST_SKIP() << "sox is not installed";
  const Conversion c = GetParam();
  TempDir dir;
  std::vector<std::int16_t> tone(std::size_t{c.from} * kSeconds);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    tone[i] = static_cast<std::int16_t>(std::lround(16000 * std::sin(2 * M_PI * kTone * static_cast<double>(i) / c.from)));
  }
  const std::string in = dir.file("in.wav"), theirsName = dir.file("sox.wav");
  writeFile(in, plainWave(c.from, 1, 16, samples16(tone)));
  const std::string command = "sox -D '" + in + "' -r " + std::to_string(c.to) + " '" + theirsName + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const std::vector<std::int16_t> ours = readThrough(in, c.to);
  const std::vector<std::int16_t> theirs = readThrough(theirsName, 0);
  EXPECT_LE(std::llabs(static_cast<long long>(ours.size()) - static_cast<long long>(theirs.size())), 1)
      << ours.size() << " frames against sox's " << theirs.size();
  const std::size_t second = c.to;
  ASSERT_GE(std::min(ours.size(), theirs.size()), second * kSeconds - 1);
  std::vector<double> snr;
  // The last window ends a few frames early: the ends of the two
  // converters' sounds differ by their filters' reach.
  for (int s = 0; s < kSeconds; ++s) {
    const std::size_t from = static_cast<std::size_t>(s) * second;
    snr.push_back(windowSnr(ours, theirs, from, s + 1 < kSeconds ? second : second - 64));
  }
  for (int s = 0; s < kSeconds; ++s) {
    EXPECT_GT(snr[s], c.floor) << "second " << s;
  }
  EXPECT_NEAR(snr.back(), snr.front(), 1.0);
  std::printf("%u -> %u Hz: %.1f dB in the first second, %.1f dB in the last\n", c.from, c.to, snr.front(),
              snr.back());
}

INSTANTIATE_TEST_SUITE_P(Rates, RateConverterSox,
                         // Interpolating at a whole ratio lands on sox's instants;
                         // otherwise output frames fall on whole positions and
                         // averaging centres each frame half a frame late.
                         ::testing::Values(Conversion{22050, 44100, 63.5}, Conversion{22050, 48000, 31.5},
                                           Conversion{44100, 48000, 31.5}, Conversion{44100, 22050, 32},
                                           Conversion{48000, 22050, 25.5}, Conversion{48000, 44100, 31}),
                         [](const ::testing::TestParamInfo<Conversion>& param) {
                           return std::to_string(param.param.from) + "to" + std::to_string(param.param.to);
                         });

}  // namespace
}  // namespace zet::testing
