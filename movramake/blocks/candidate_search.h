// How thoroughly, and by which error, a plane's candidates are searched. The
// text mode measures sums of absolute differences and tries everything the
// candidate families allow; the tuned mode measures squared errors, the
// measure of PSNR, and its lower efforts leave out the trials that least
// often make a block's choice.
#pragma once

#include <cstdint>

#include "movramake/api/tuning.h"
#include "movramake/blocks/block_candidate.h"
#include "movramake/dsp/block_sad.h"
#include "movramake/dsp/block_sse.h"
#include "zetutil/movra/format/block_types.h"

namespace movra {

enum class ErrorMeasure { kAbsolute, kSquared };

struct CandidateSearch {
  ErrorMeasure error = ErrorMeasure::kAbsolute;
  // FILL and PATTERN colours are the means of the samples they stand for,
  // which leave the least squared error, rather than their medians.
  bool meanColours = false;
  // RUN thresholds rise at least to this many 16ths of the last one tried
  // (16: every threshold that changes the cut); 0 leaves the family out.
  std::uint32_t runThresholdGrowth = 16;
  std::uint32_t lastResidueCandidate = 127;
  // Every this-many-th residue cut is offered (and the last one), which
  // halves the residues' share of the list at little loss of choice.
  std::uint32_t residueStep = 1;
  // In inter frames the families that code a block without its prediction
  // (PATTERN, RUN, INTRA) are tried only where the motion-compensated
  // prediction leaves at least 1/this of the error a FILL leaves, since a
  // good prediction's own families code such a block for less; 0 tries them
  // everywhere.
  std::uint32_t selfContainedShare = 0;
  // INTRA and INTER try every this-many-th quantiser, from the finest.
  std::uint32_t quantiserStep = 1;
  std::uint32_t blockPoints = kMaxCandidates;
  // Motion vectors are searched this many pixels either way; the search
  // visits (2 range + 1)^2 offsets per block, and on ordinary motion the
  // nearer ones win nearly always.
  int motionRange = zet::kMotionRange;
  std::uint32_t areaPoints = kMaxAreaCandidates;
};

const CandidateSearch& candidateSearchOf(const Tuning& tuning);

// 64 contiguous samples against each other.
inline std::uint32_t blockError(ErrorMeasure measure, const std::uint8_t* a, const std::uint8_t* b) {
  return measure == ErrorMeasure::kSquared ? sse64(a, b) : sad64(a, b);
}

// 64 contiguous samples, each doubled to a 2 x 2 square, against a 16 x 16 area.
inline std::uint32_t doubledError(ErrorMeasure measure, const std::uint8_t* block, const std::uint8_t* area) {
  return measure == ErrorMeasure::kSquared ? sseDoubled(block, area) : sadDoubled(block, area);
}

// The mean of `count` samples, rounded to the nearest.
std::uint8_t roundedMean(const std::uint8_t* samples, unsigned count);

}  // namespace movra
