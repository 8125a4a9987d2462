/*
 * Checks and measures a frame index of `frames` + 1 offsets. Every helper strips the key bit
 * before comparing or subtracting offsets. packetBytes subtracts neighbouring offsets, so callers
 * check the index with frameIndexFitsFile before trusting any size.
 */
#include "zetutil/movra/reader/frame_index.h"

#include <algorithm>

namespace zet {

bool frameIndexFitsFile(const std::uint32_t* entries, std::uint32_t frames, std::uint64_t firstAllowed,
                        std::uint64_t fileBytes) {
  std::uint64_t previous = firstAllowed;
  // The loop runs to entry `frames`, the end of the last packet, which must not pass fileBytes.
  for (std::uint32_t i = 0; i <= frames; ++i) {
    const std::uint64_t offset = packetOffset(entries[i]);
    if (offset < previous) return false;
    previous = offset;
  }
  return previous <= fileBytes;
}

std::uint32_t largestPacketBytes(const std::uint32_t* entries, std::uint32_t frames) {
  std::uint32_t largest = 0;
  for (std::uint32_t i = 0; i < frames; ++i) largest = std::max(largest, packetBytes(entries, i));
  return largest;
}

std::uint32_t keyFrameCount(const std::uint32_t* entries, std::uint32_t frames) {
  std::uint32_t keys = 0;
  for (std::uint32_t i = 0; i < frames; ++i) keys += entries[i] & 1;
  return keys;
}

std::uint32_t framesPerSecondWindow(std::uint32_t rateNum, std::uint32_t rateDiv) {
  // Adding half the divisor rounds to nearest. Example: 30000/1001 gives (500 + 30000) / 1001 =
  // 30. Rates under half a frame per second round to 0 and are clamped to 1.
  const std::uint64_t window = (std::uint64_t{rateDiv} / 2 + rateNum) / rateDiv;
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(window, 1, 0xFFFFFFFF));
}

// Offsets are compared with their key bits cleared: with the bits in, a key
// frame followed by an empty packet gives a difference of -1, which wraps
// to the largest possible size.
std::uint32_t peakSecondBytes(const std::uint32_t* entries, std::uint32_t frames, std::uint32_t window) {
  std::uint32_t peak = 0;
  if (frames > window) {
    // Each step measures the bytes of frames i .. i + window - 1 as the gap between two offsets
    // `window` entries apart.
    for (std::uint32_t i = 0; i < frames - window; ++i) {
      peak = std::max(peak, packetOffset(entries[i + window]) - packetOffset(entries[i]));
    }
  }
  if (peak != 0) return peak;
  // With no window measured, or all windows empty, total bytes are scaled to one window. Example:
  // 10 frames of 5000 bytes in a window of 30 gives 15000.
  const std::uint64_t all = packetOffset(entries[frames]) - packetOffset(entries[0]);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(all * window / frames, 0xFFFFFFFF));
}

}  // namespace zet
