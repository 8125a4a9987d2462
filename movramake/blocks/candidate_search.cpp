/*
 * Hands each block the search settings its tuning asks for: a default-constructed setting when
 * untuned, or one of the per-effort settings built once from the table below and returned by
 * reference.
 */
#include "movramake/blocks/candidate_search.h"

#include <algorithm>
#include <array>

namespace movra {
namespace {

CandidateSearch tunedSearch(std::uint32_t effort) {
  struct Level {
    std::uint32_t runThresholdGrowth, lastResidueCandidate, residueStep, selfContainedShare, quantiserStep, points;
    int motionRange;
  };
  // By effort, 1 (fastest) first.
  constexpr std::array<Level, kMaxTuningEffort> kLevels = {{
      {0, 11, 2, 1, 5, 12, 7},
      {0, 15, 2, 1, 3, 16, 7},
      {32, 63, 1, 8, 1, 24, zet::kMotionRange},
      {16, 127, 1, 0, 1, kMaxCandidates, zet::kMotionRange},
  }};
  // effort must be 1..kMaxTuningEffort here; candidateSearchOf clamps it before calling.
  const Level& level = kLevels[effort - 1];
  CandidateSearch search;
  search.error = ErrorMeasure::kSquared;
  search.meanColours = true;
  search.runThresholdGrowth = level.runThresholdGrowth;
  search.lastResidueCandidate = level.lastResidueCandidate;
  search.residueStep = level.residueStep;
  search.selfContainedShare = level.selfContainedShare;
  search.quantiserStep = level.quantiserStep;
  search.blockPoints = level.points;
  // The area list never takes more than kMaxAreaCandidates points, even at the highest effort.
  search.areaPoints = std::min(level.points, kMaxAreaCandidates);
  search.motionRange = level.motionRange;
  return search;
}

}  // namespace

const CandidateSearch& candidateSearchOf(const Tuning& tuning) {
  // Looked up for every block, so made once.
  static const CandidateSearch text;
  static const std::array<CandidateSearch, kMaxTuningEffort> tuned = [] {
    std::array<CandidateSearch, kMaxTuningEffort> searches;
    for (std::uint32_t effort = 1; effort <= kMaxTuningEffort; ++effort) searches[effort - 1] = tunedSearch(effort);
    return searches;
  }();
  if (!tuning.tuned) return text;
  // Out-of-range efforts take the nearest level: 0 gets the fastest level, and anything above the
  // maximum gets the slowest.
  return tuned[std::clamp<std::uint32_t>(tuning.effort, 1, kMaxTuningEffort) - 1];
}

std::uint8_t roundedMean(const std::uint8_t* samples, unsigned count) {
  std::uint32_t sum = 0;
  for (unsigned i = 0; i < count; ++i) sum += samples[i];
  // Adding half the count rounds halves up: samples 1 and 2 sum to 3, and (3 + 1) / 2 gives 2.
  // count must not be zero.
  return static_cast<std::uint8_t>((sum + count / 2) / count);
}

}  // namespace movra
