#include "movramake/blocks/candidate_search.h"

#include <algorithm>
#include <array>

namespace movra {

CandidateSearch candidateSearchOf(const Tuning& tuning) {
  if (!tuning.tuned) return {};
  CandidateSearch search;
  search.error = ErrorMeasure::kSquared;
  search.meanColours = true;
  struct Level {
    std::uint32_t runThresholdGrowth, lastResidueCandidate, selfContainedShare, quantiserStep, points;
  };
  // By effort, 1 (fastest) first.
  constexpr std::array<Level, kMaxTuningEffort> kLevels = {{
      {0, 15, 1, 3, 12},
      {0, 31, 2, 2, 16},
      {32, 95, 8, 1, 24},
      {16, 127, 0, 1, kMaxCandidates},
  }};
  const Level& level = kLevels[std::clamp<std::uint32_t>(tuning.effort, 1, kMaxTuningEffort) - 1];
  search.runThresholdGrowth = level.runThresholdGrowth;
  search.lastResidueCandidate = level.lastResidueCandidate;
  search.selfContainedShare = level.selfContainedShare;
  search.quantiserStep = level.quantiserStep;
  search.blockPoints = level.points;
  search.areaPoints = std::min(level.points, kMaxAreaCandidates);
  return search;
}

std::uint8_t roundedMean(const std::uint8_t* samples, unsigned count) {
  std::uint32_t sum = 0;
  for (unsigned i = 0; i < count; ++i) sum += samples[i];
  return static_cast<std::uint8_t>((sum + count / 2) / count);
}

}  // namespace movra
