/*
 * Derives every block parameter from the rate, the channel count and the variant. The Fft variant
 * codes the interleaved channels as one channel of doubled length.
 */
#include "zetutil/movra/sound/sound_stream_layout.h"

#include <algorithm>

namespace zet {

std::optional<SoundStreamLayout> soundStreamLayout(std::uint32_t sampleRate, std::uint32_t channels,
                                                   SoundVariant variant) {
  if (sampleRate == 0 || sampleRate > kSoundHighestRate || channels < 1 || channels > 2) {
    return std::nullopt;
  }
  SoundStreamLayout layout;
  layout.sampleRate = sampleRate;
  layout.channels = channels;
  layout.variant = variant;
  // For 44100 Hz stereo Fft this gives base 2048, transform 4096, one coded channel, effective
  // rate 88200, 4096 block samples, 256 overlap samples and a half rate of 44100.
  layout.baseLength = sampleRate < 22050 ? 512 : sampleRate < 44100 ? 1024 : 2048;
  const bool fft = variant == SoundVariant::Fft;
  layout.transformLength = fft ? layout.baseLength * channels : layout.baseLength;
  layout.codedChannels = fft ? 1 : channels;
  layout.effectiveRate = fft ? sampleRate * channels : sampleRate;
  layout.blockSamples = layout.baseLength * channels;
  layout.overlapSamples = layout.blockSamples / 16;
  // Rounds up for odd rates.
  layout.halfRate = (layout.effectiveRate + 1) / 2;

  const std::uint32_t halfLength = layout.transformLength / 2;
  // The frequency table ascends, so the loop stops at its first entry at or above the half rate.
  while (layout.bandCount < kSoundBandTableSize &&
         kSoundBandFrequencies[layout.bandCount] < layout.halfRate) {
    const std::uint32_t k = layout.bandCount++;
    layout.bandLimits[k] = kSoundBandFrequencies[k] * halfLength / layout.halfRate;
    // The floor of 1 keeps band 0 at coefficient 2. For 8000 Hz mono Dct the 100 Hz edge gives 100
    // x 256 / 4000 = 6, so its band starts at 12.
    layout.bandStarts[k] = 2 * std::max(1u, layout.bandLimits[k]);
  }
  // The closing entries bound the last band.
  layout.bandLimits[layout.bandCount] = halfLength;
  layout.bandStarts[layout.bandCount] = layout.transformLength;
  return layout;
}

}  // namespace zet
