#include "movramake/blocks/block_candidates.h"

#include <algorithm>
#include <cstdlib>

#include "movramake/dsp/block_sad.h"
#include "movramake/blocks/candidate_pruning.h"
#include "movramake/blocks/pattern_coding.h"
#include "movramake/blocks/residue_coding.h"
#include "movramake/dsp/sample_sort.h"
#include "movramake/blocks/transform_coding.h"
#include "zetutil/movra/format/quantiser_tables.h"
#include "zetutil/movra/format/rate_units.h"
#include "zetutil/movra/format/stream_fields.h"

namespace movra {
namespace {

constexpr unsigned kLastResidueCandidate = 127;

BlockSamples filled(std::uint8_t colour) {
  BlockSamples block;
  block.fill(colour);
  return block;
}

void addResidueFamily(const BlockInputs& inputs, const BlockCosts& costs, CandidatePool& pool) {
  std::array<std::int8_t, 64> differences;
  // Each position's error as the residue is cut after each use; kept as
  // words, which byte stores of the code's own state cannot alias.
  std::array<std::uint32_t, 64> errors;
  std::uint32_t distortion = 0;
  for (unsigned p = 0; p < 64; ++p) {
    differences[p] = static_cast<std::int8_t>(static_cast<std::uint8_t>(inputs.source[p] - inputs.prediction[p]));
    errors[p] = static_cast<std::uint32_t>(std::abs(inputs.source[p] - inputs.prediction[p]));
    distortion += errors[p];
  }
  if (distortion == 0) return;
  measureResidue(differences.data(), [&](const ResidueUse& use) {
    const std::uint8_t rebuilt = static_cast<std::uint8_t>(inputs.prediction[use.position] + use.value);
    const auto error = static_cast<std::uint32_t>(std::abs(rebuilt - inputs.source[use.position]));
    distortion = distortion - errors[use.position] + error;
    errors[use.position] = error;
    const std::uint32_t rate =
        costs.motion + zet::kRateUnitsPerBit * (zet::kMaskCountBits + static_cast<std::uint32_t>(use.bitsSoFar));
    pool.add({zet::BlockType::kResidue, static_cast<std::uint16_t>(use.index), rate, distortion});
    return distortion != 0 && use.index < kLastResidueCandidate;
  });
}

// Inter DC values are sent as a magnitude and a sign.
constexpr std::int32_t kLargestInterDc = (1 << zet::kInterDcMagnitudeBits) - 1;

// The INTRA candidates, each with the error `measure(trials, trial)`.
template <typename Measure>
void addIntraCandidates(const BlockSamples& samples, const BlockCosts& costs, CandidatePool& pool, Measure&& measure) {
  std::array<std::int32_t, 64> values;
  for (unsigned p = 0; p < 64; ++p) values[p] = samples[p];
  QuantiserTrials trials(QuantiserKind::kIntra, values, samples, nullptr);
  for (unsigned q = 0; q < zet::kQuantisers; ++q) {
    const QuantiserTrial trial = trials(q);
    if (trial.ac.allZero) return;
    if (!trial.ac.allCodable) continue;
    const std::uint32_t rate = costs.intraDc + zet::kRateUnitsPerBit * (trial.bits + zet::kQuantiserBits);
    pool.add({zet::BlockType::kIntra, static_cast<std::uint16_t>(q), rate, measure(trials, trial)});
  }
}

}  // namespace

void addIntraFamily(const BlockSamples& samples, const BlockCosts& costs,
                    const std::function<std::uint32_t(const BlockSamples&)>& error, CandidatePool& pool) {
  addIntraCandidates(samples, costs, pool,
                     [&](const QuantiserTrials& trials, const QuantiserTrial&) { return error(trials.rebuilt()); });
}

namespace {

// An inter DC of -1024 (a difference of nearly -128 everywhere, at the
// finest quantiser) does not fit its bundle: such candidates are not
// offered, so that what the decoder rebuilds is always what was measured.
void addInterFamily(const BlockInputs& inputs, const BlockCosts& costs, CandidatePool& pool) {
  std::array<std::int32_t, 64> differences;
  for (unsigned p = 0; p < 64; ++p) {
    differences[p] = static_cast<std::int8_t>(static_cast<std::uint8_t>(inputs.source[p] - inputs.prediction[p]));
  }
  QuantiserTrials trials(QuantiserKind::kInter, differences, inputs.source, &inputs.prediction);
  for (unsigned q = 0; q < zet::kQuantisers; ++q) {
    const QuantiserTrial trial = trials(q);
    if (std::abs(trial.dc) <= kLargestInterDc && trial.ac.allCodable) {
      const std::uint32_t rate =
          costs.interDc + zet::kRateUnitsPerBit * (trial.bits + zet::kQuantiserBits) + costs.motion;
      pool.add({zet::BlockType::kInter, static_cast<std::uint16_t>(q), rate, trial.error});
    }
    if (trial.ac.allZero) return;
  }
}

}  // namespace

std::uint8_t fillColour(const BlockSamples& sorted) {
  return static_cast<std::uint8_t>((sorted[31] + sorted[32]) / 2);
}

void addRunFamily(unsigned scan, RunSplitter splitter, const BlockCosts& costs, CandidatePool& pool) {
  CandidatePool family;
  for (std::uint32_t threshold = 0; threshold < 256;) {
    const RunSplit split = splitter.split(threshold);
    const std::uint32_t rate =
        zet::kRateUnitsPerBit * zet::kRunScanBits + runBlockCost(split.sameAsNext, costs.run, costs.colour);
    family.add({zet::BlockType::kRun, static_cast<std::uint16_t>(scan * 256 + threshold), rate, split.error});
    threshold = split.nextThreshold;
  }
  reduceToStaircase(family);
  for (unsigned i = 0; i < family.count; ++i) pool.add(family.items[i]);
}

void buildBlockCandidates(const BlockInputs& inputs, const BlockCosts& costs, CandidateList& list) {
  CandidatePool pool;
  const BlockSamples& source = inputs.source;
  bool complete = false;
  if (inputs.inter) {
    const std::uint32_t unchanged = sad64(inputs.reference.data(), source.data());
    pool.add({zet::BlockType::kSkip, 0, 0, unchanged});
    complete = unchanged == 0;
  }
  const BlockSamples sorted = sortedSamples(source);
  if (!complete) {
    const std::uint8_t colour = fillColour(sorted);
    const std::uint32_t fillError = sad64(filled(colour).data(), source.data());
    pool.add({zet::BlockType::kFill, colour, costs.colour, fillError});
    complete = fillError == 0;
  }
  if (!complete) {
    if (const auto colours = choosePatternColours(sorted)) {
      pool.add({zet::BlockType::kPattern, static_cast<std::uint16_t>(colours->low + 256 * colours->high),
                2 * costs.colour + costs.pattern, patternError(source, *colours)});
    }
    const unsigned scan = chooseRunScan(source);
    addRunFamily(scan, RunSplitter(scanned(source, scan)), costs, pool);
    addIntraCandidates(source, costs, pool,
                       [](const QuantiserTrials&, const QuantiserTrial& trial) { return trial.error; });
    if (inputs.inter) {
      addResidueFamily(inputs, costs, pool);
      addInterFamily(inputs, costs, pool);
      pool.add({zet::BlockType::kMotion, 0, costs.motion, sad64(inputs.prediction.data(), source.data())});
    }
    pool.add({zet::BlockType::kRaw, 0, 64 * costs.colour, 0});
  }

  reduceToConvexHull(pool);
  resampleTo(pool, kMaxCandidates);
  list.count = 0;
  for (unsigned i = 0; i < pool.count; ++i) {
    Candidate candidate = pool.items[i];
    candidate.rate += costs.blockType;
    list.add(candidate);
  }
}

}  // namespace movra
