/*
 * For each colour, FindBestMatches picks the newPalette index it should map to, guided by the
 * per-index slots. Candidates are scored from 0 to 100 by Euclidean RGB distance. The colour whose
 * best score is lowest is recorded as worst.
 */
#include "varnel/palette_matching.h"

#include <cmath>

namespace varnel {

namespace {

double similarity(const PaletteEntry& a, const PaletteEntry& b) {
  const double red = a.Red - b.Red;
  const double green = a.Green - b.Green;
  const double blue = a.Blue - b.Blue;
  // About 441.67, the distance from black to white; a distance of 0 scores 100.
  static const double kLongestDistance = std::sqrt(3.0 * 255.0 * 255.0);
  // The ratio first, so that the opposite corner of the colour cube scores exactly 0.
  return 100.0 - 100.0 * (std::sqrt(red * red + green * green + blue * blue) / kLongestDistance);
}

}  // namespace

PaletteMatches FindBestMatches(const Palette& newPalette, const ConversionSlots& slots, const Palette& colours,
                               bool skipFlag, const PaletteEntry& skipColor) {
  PaletteMatches result;
  result.match.assign(colours.size(), 0);
  result.score.assign(colours.size(), 0.0);
  double worstScore = 100.0;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const PaletteEntry& colour = colours[i];
    // A skipped colour keeps match 0 and score 0 and is not considered for worst.
    if (skipFlag && colour == skipColor) continue;
    for (std::size_t j = 0; j < newPalette.size(); ++j) {
      // Indexes past the end of slots count as 0 and are never chosen.
      const std::int16_t slot = j < slots.size() ? slots[j] : 0;
      // An exact slot-1 hit always takes the match, even over an earlier one, and no later slot-2
      // score can beat its 100.
      if (slot == 1 && newPalette[j] == colour) {
        result.score[i] = 100.0;
        result.match[i] = static_cast<std::int16_t>(j);
      } else if (slot == 2) {
        const double score = similarity(newPalette[j], colour);
        // Strict > keeps the first of equal scores; a colour with no candidate keeps match 0 and
        // score 0.
        if (score > result.score[i]) {
          result.score[i] = score;
          result.match[i] = static_cast<std::int16_t>(j);
        }
      }
    }
    // Strict < against a start of 100 means that when every colour scores 100, worst is never
    // assigned here.
    if (result.score[i] < worstScore) {
      worstScore = result.score[i];
      result.worst = static_cast<int>(i);
    }
  }
  return result;
}

}  // namespace varnel
