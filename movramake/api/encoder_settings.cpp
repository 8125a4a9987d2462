/*
 * Turns the raw MovraMake arguments into encoder settings, or into the error text for the first
 * check that fails. Name, picture size, frame count, frame rate and tracks are checked in that
 * order. Each failure returns at once with default settings and its message. Past the checks, the
 * code reduces the frame rate, splits the picture code into scale mode, grey and alpha, clamps the
 * window, and pads the plane sizes to whole 8 x 8 blocks.
 */
#include "movramake/api/encoder_settings.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "zetutil/movra/format/movra_format.h"

namespace movra {
namespace {

constexpr const char* kNameMessage = "The Movra file name is missing or longer than 251 characters.";
constexpr const char* kSizeMessage = "Movra can't compress pictures of that size.";
constexpr const char* kFrameCountMessage = "Movra can't compress that number of frames.";
constexpr const char* kFrameRateMessage =
    "Movra needs a frame rate whose dividend and divider are both non-zero.";
constexpr const char* kTrackMessage =
    "Each Movra sound track needs a sound callback, 1 or 2 channels and a sample rate of 1 to "
    "65535 Hz.";

// Example: 641 becomes 648, and 648 stays 648.
std::uint32_t roundUpTo8(std::uint32_t value) { return (value + 7) & ~std::uint32_t{7}; }

// A zero count accepts a null track array. Otherwise every track needs a callback, a rate of 1 to
// 65535 and 1 or 2 channels.
bool tracksAreUsable(std::uint32_t count, const MovraMakeTrack* tracks) {
  if (count == 0) return true;
  if (!tracks) return false;
  return std::all_of(tracks, tracks + count, [](const MovraMakeTrack& track) {
    return track.callback && track.sample_rate >= 1 && track.sample_rate <= kMaxSampleRate &&
           (track.channels == 1 || track.channels == 2);
  });
}

}  // namespace

// Example: 641 x 479 gives luma 648 x 480 and chroma ((641 + 1) / 2 = 321 to 328) x ((479 + 1) / 2
// = 240).
PlaneGeometry planeGeometry(std::uint32_t width, std::uint32_t height) {
  PlaneGeometry planes;
  planes.lumaWidth = roundUpTo8(width);
  planes.lumaHeight = roundUpTo8(height);
  planes.chromaWidth = roundUpTo8((width + 1) / 2);
  planes.chromaHeight = roundUpTo8((height + 1) / 2);
  return planes;
}

std::uint32_t EncoderSettings::videoFlags() const {
  // The scale mode fits its shift because it was masked to four bits.
  return (scaleMode << zet::kScaleModeShift) | (grey ? zet::kVideoGrey : 0) | (alpha ? zet::kVideoAlpha : 0);
}

std::uint64_t firstPacketOffset(std::uint32_t trackCount, std::uint32_t frameCount) {
  return zet::movraIndexEnd(trackCount, frameCount);
}

SettingsResult makeEncoderSettings(const EncoderArguments& arguments) {
  SettingsResult result;
  if (!arguments.name || arguments.name[0] == 0 ||
      std::strlen(arguments.name) > kMaxNameLength) {
    result.error = kNameMessage;
    return result;
  }
  // The width is tested after padding, so 4030 (padded to 4032) passes and 4033 (padded to 4040)
  // fails. The height is tested as given.
  if (arguments.width == 0 || arguments.height == 0 || roundUpTo8(arguments.width) > kMaxWidth ||
      arguments.height > kMaxHeight) {
    result.error = kSizeMessage;
    return result;
  }
  // The whole frame index and the first packet must lie inside the 32-bit
  // offsets of the file.
  if (arguments.frameCount == 0 ||
      firstPacketOffset(arguments.trackCount, arguments.frameCount) >= kMaxFileOffset) {
    result.error = kFrameCountMessage;
    return result;
  }
  if (arguments.rateNum == 0 || arguments.rateDiv == 0) {
    result.error = kFrameRateMessage;
    return result;
  }
  if (!tracksAreUsable(arguments.trackCount, arguments.tracks)) {
    result.error = kTrackMessage;
    return result;
  }

  EncoderSettings& settings = result.settings;
  settings.pitch = arguments.pitch;
  settings.width = arguments.width;
  settings.height = arguments.height;
  settings.frameCount = arguments.frameCount;
  settings.keyInterval = arguments.keyInterval;
  // The rate is nonzero in both parts here, so the divisor is too. Example: 60000 / 2000 reduces
  // to 30 / 1.
  const std::uint32_t divisor = std::gcd(arguments.rateNum, arguments.rateDiv);
  settings.rateNum = arguments.rateNum / divisor;
  settings.rateDiv = arguments.rateDiv / divisor;
  // Only the low four bits of the mode fit above bit 28.
  settings.scaleMode = (arguments.pictureCode % 100) & 0xF;
  // Example: picture code 1123 gives scale mode 23 & 0xF = 7, grey from 11 % 10 = 1, and alpha
  // from 1123 / 1000 = 1.
  settings.grey = (arguments.pictureCode / 100) % 10 != 0;
  settings.alpha = arguments.pictureCode / 1000 != 0;
  // Example: a window of 0 becomes 2 and 100 becomes 64.
  settings.window = std::clamp(arguments.window, kMinWindow, kMaxWindow);
  settings.trackCount = arguments.trackCount;
  settings.planes = planeGeometry(arguments.width, arguments.height);
  return result;
}

}  // namespace movra
