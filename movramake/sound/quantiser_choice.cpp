/*
 * Picks each band's quantiser index by bisection on the squared rounding error against the band's
 * allowed noise. An index may then be raised to the smallest one whose 0.664 dB steps pass the
 * band's hearing floor.
 */
#include "movramake/sound/quantiser_choice.h"

#include <algorithm>
#include <cmath>

#include "movramake/sound/coefficient_rounding.h"
#include "zetutil/movra/sound/sound_tables.h"

namespace movra {

namespace {

float roundingError(const float* values, std::uint32_t count, unsigned index) {
  const float step = zet::soundQuantiserSteps()[index];
  const float reciprocal = zet::soundQuantiserReciprocals()[index];
  float error = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    const float rounded = static_cast<float>(roundCoefficient(values[i] * reciprocal)) * step;
    const float difference = values[i] - rounded;
    error += difference * difference;
  }
  return error;
}

}  // namespace

// The error is not monotonic in the index, so among the accepted indices
// the one with the largest error wins, not simply the last one tried.
std::uint8_t searchQuantiser(const float* values, std::uint32_t count, float allowedNoise) {
  unsigned low = 0, high = zet::kSoundQuantiserIndices;
  unsigned index = (low + high) / 2;
  // When no tried index is accepted, index 0 is returned.
  unsigned chosen = 0;
  float largestAccepted = 0.0f;
  for (;;) {
    const float error = roundingError(values, count, index);
    if (error <= allowedNoise) {
      low = index;
      if (error >= largestAccepted) {
        chosen = index;
        largestAccepted = error;
      }
    } else {
      high = index;
    }
    const unsigned next = (low + high) / 2;
    // Low only rises and high only falls, so the midpoint repeats once they are adjacent, and the
    // search ends.
    if (next == index) break;
    index = next;
  }
  return static_cast<std::uint8_t>(chosen);
}

std::uint8_t applyHearingFloor(std::uint8_t index, float level, float bandHearingMinimumDb) {
  // 255 passes through unchanged.
  if (index == 255) return index;
  const float floorDb = level / 2.0f + bandHearingMinimumDb;
  if (floorDb <= 0.664f * static_cast<float>(index)) return index;
  // Rounds to about the smallest index with 0.664 x index above floorDb. A floorDb of 10 gives
  // round(15.56) = 16, and 16 x 0.664 = 10.62.
  const float raised = std::round((floorDb + 0.3319f) * 1.5060241f);
  return static_cast<std::uint8_t>(std::min(raised, 255.0f));
}

}  // namespace movra
