// The sound kernels' variants against the plain one, to the bit, and the
// sample output's rounding and clamping in every variant.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/zetutil/movra/dsp/kernel_checks.h"
#include "tests/zetutil/movra/support/transform_under_test.h"
#include "zetutil/movra/dsp/sound_kernels.h"

namespace zet {
namespace {

using testing::randomSignal;
using testing::TransformUnderTest;

// For each length, one transform over the plain kernels and one over the variant run all four
// steps on copies of one random signal. Each step starts from the original signal rather than the
// previous step's output, so a mismatch points at one step.
void compareTransforms(std::mt19937& random, const SoundKernels& plain, const SoundKernels& variant) {
  for (std::uint32_t n : {512u, 1024u, 2048u, 4096u}) {
    TransformUnderTest expectedTransform(n, plain);
    TransformUnderTest transform(n, variant);
    const std::vector<float> x = randomSignal(n, random);
    // Pointers to SoundTransform members, called below through each dereferenced transform.
    for (auto step : {&SoundTransform::forwardRealDft, &SoundTransform::inverseRealDft, &SoundTransform::forwardDct,
                      &SoundTransform::inverseDct}) {
      std::vector<float> expected = x, got = x;
      ((*expectedTransform).*step)(expected.data());
      ((*transform).*step)(got.data());
      // The float vectors compare element by element with ==. The first mismatch ends the check
      // for this variant.
      ASSERT_EQ(got, expected) << "length " << n;
    }
  }
}

void samplesRoundTiesToEvenAndClampWithNanAsSilence(const SoundKernels& variant) {
  const float nan = std::nanf("");
  const float infinity = INFINITY;
  // Ties go to the even neighbour: 0.5 gives 0, and 1.5 and 2.5 give 2. 0.49999997, just below a
  // half, must give 0. Values past either end clamp: 32767.5 to 32767 and -32768.6 to -32768.
  // Infinities and ±3e9, which lie outside the 32-bit range, clamp too, and NaN gives 0.
  const std::vector<float> in = {0.5f,        1.5f,     2.5f,      -0.5f,    -1.5f,    -2.5f,
                                 0.49999997f, -7.25f,   32767.4f,  32767.5f, 40000.0f, -32768.6f,
                                 -1e30f,      infinity, -infinity, nan,      3e9f,     -3e9f};
  const std::vector<std::int16_t> expected = {0,      2,     2,      0,     -2,    -2,
                                              0,      -7,    32767,  32767, 32767, -32768,
                                              -32768, 32767, -32768, 0,     32767, -32768};
  // Repeated so that the vector loops, not only their tails, see every value.
  std::vector<float> samples;
  std::vector<std::int16_t> want;
  // Four copies make 72 samples.
  for (int r = 0; r < 4; ++r) {
    samples.insert(samples.end(), in.begin(), in.end());
    want.insert(want.end(), expected.begin(), expected.end());
  }
  std::vector<std::int16_t> out(samples.size());
  // This is the mono form: a null second channel, with the sample count given as the frame count,
  // so out gets one value per input.
  variant.toPcm16(samples.data(), nullptr, 1.0f, out.data(), static_cast<std::uint32_t>(samples.size()));
  EXPECT_EQ(out, want);
}

void compareSampleOutputForOneAndTwoChannels(std::mt19937& random, const SoundKernels& plain,
                                             const SoundKernels& variant) {
  std::uniform_real_distribution<float> value(-1.2e6f, 1.2e6f);
  for (std::uint32_t frames : {1u, 7u, 64u, 2047u, 2048u}) {
    std::vector<float> first(frames), second(frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
      first[i] = value(random);
      second[i] = value(random);
    }
    // 2 / sqrt(2048) is about 0.0442, so ±1.2e6 reaches about ±53033. Many samples clamp while
    // others round inside the 16-bit range.
    const float scale = 2.0f / std::sqrt(2048.0f);
    for (bool stereo : {false, true}) {
      // Stereo writes two outputs per frame from both channels. Mono passes a null second channel
      // and gets one output per frame.
      const std::size_t count = stereo ? 2 * frames : frames;
      std::vector<std::int16_t> expected(count), got(count);
      const float* other = stereo ? second.data() : nullptr;
      plain.toPcm16(first.data(), other, scale, expected.data(), frames);
      variant.toPcm16(first.data(), other, scale, got.data(), frames);
      ASSERT_EQ(got, expected) << "frames " << frames << " stereo " << stereo;
    }
  }
}

}  // namespace

// Chains three checks. The compareWithPlain ones get a random generator with the plain and variant
// kernels, and the fixedCases one gets only the variant.
void addSoundKernelChecks(testing::KernelCheckRegistry& registry) {
  registry.compareWithPlain("SoundTransformsToTheBit", soundKernelVariants(), compareTransforms)
      .fixedCases("SamplesRoundTiesToEvenAndClamp", soundKernelVariants(),
                  samplesRoundTiesToEvenAndClampWithNanAsSilence)
      .compareWithPlain("SampleOutput", soundKernelVariants(), compareSampleOutputForOneAndTwoChannels);
}

}  // namespace zet
