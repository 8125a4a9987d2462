/*
 * Builds a sound track's bookkeeping from the caller's descriptor and converts frame counts to
 * decoded sound bytes at the movie's frame rate.
 */
#include "movramake/container/sound_track.h"

#include "movramake/ratecontrol/scaled_arithmetic.h"

namespace movra {
namespace {

constexpr std::uint32_t kFirstFftCodecValue = 100;

}  // namespace

std::uint64_t soundBytesOfFrames(const SoundTrack& track, std::uint64_t frames, std::uint32_t rateNum,
                                 std::uint32_t rateDiv) {
  // bytesPerSecond x frames x rateDiv / rateNum through mulDiv; for example, 176400 bytes per
  // second and 30 frames at 30/1 give 176400.
  return mulDiv(std::uint64_t{track.bytesPerSecond} * frames, rateDiv, rateNum);
}

SoundTrack makeSoundTrack(const MovraMakeTrack& descriptor, std::uint32_t frameCount,
                          std::uint32_t rateNum, std::uint32_t rateDiv) {
  SoundTrack track;
  track.trackId = descriptor.track_id;
  track.sampleRate = descriptor.sample_rate;
  track.bits = descriptor.bits;
  track.channels = descriptor.channels;
  track.formatWord = descriptor.sample_rate | (descriptor.bits == 16 ? zet::kTrack16Bit : 0) |
                     (descriptor.channels == 2 ? zet::kTrackStereo : 0) |
                     (descriptor.codec_quality < kFirstFftCodecValue ? zet::kTrackDct : zet::kTrackFft);
  // Decoded sound takes two bytes per sample per channel whatever the source's bits; 44100 Hz
  // stereo gives 176400.
  track.bytesPerSecond = descriptor.sample_rate * descriptor.channels * 2;
  // Three quarters of a second, which is 132300 bytes at that rate.
  track.leadBytes = track.bytesPerSecond * 3 / 4;
  const std::uint64_t movieBytes = soundBytesOfFrames(track, frameCount, rateNum, rateDiv);
  // Rounded up to a multiple of 4, or down when rounding up would overflow.
  track.remaining = movieBytes > ~std::uint64_t{0} - 3 ? movieBytes & ~std::uint64_t{3}
                                                       : (movieBytes + 3) & ~std::uint64_t{3};
  // Values of 100 and above select the FFT codec, and the remainder is the quality within it.
  track.quality = descriptor.codec_quality % 100;
  track.userValue = descriptor.user_value;
  track.callback = descriptor.callback;
  return track;
}

}  // namespace movra
