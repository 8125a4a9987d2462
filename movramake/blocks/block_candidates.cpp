/*
 * Builds the candidate list of one 8 x 8 block by adding every family the tuning's search allows
 * to one pool, then cutting the pool to its lower convex hull and thinning it. For an inter block
 * SKIP comes first and FILL next, and an exact match at either ends the search. PATTERN, RUN and
 * INTRA are tried for intra blocks always, and for inter blocks unless motion already beats the
 * fill by the tuning's share. RESIDUE, INTER and MOTION follow for inter blocks, and RAW closes
 * every list that is not already complete. The search chooses whether errors are absolute or
 * squared differences.
 */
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
#include "zetutil/movra/format/scan_orders.h"
#include "zetutil/movra/format/stream_fields.h"

namespace movra {
namespace {

BlockSamples filled(std::uint8_t colour) {
  BlockSamples block;
  block.fill(colour);
  return block;
}

// Returns the error of one sample: |a - b|, or its square under the squared measure, so 3 and 7
// give 4 or 16.
template <ErrorMeasure kMeasure>
std::uint32_t sampleError(int a, int b) {
  const auto distance = static_cast<std::uint32_t>(std::abs(a - b));
  return kMeasure == ErrorMeasure::kSquared ? distance * distance : distance;
}

// The error measure a template argument, so that the text mode's walk over
// every use stays as it was.
template <ErrorMeasure kMeasure>
void addResidueFamily(const BlockInputs& inputs, const BlockCosts& costs, const CandidateSearch& search,
                      CandidatePool& pool) {
  const std::uint32_t lastCandidate = search.lastResidueCandidate, step = search.residueStep;
  std::array<std::int8_t, 64> differences;
  // Each position's error as the residue is cut after each use; kept as
  // words, which byte stores of the code's own state cannot alias.
  std::array<std::uint32_t, 64> errors;
  std::uint32_t distortion = 0;
  for (unsigned p = 0; p < 64; ++p) {
    // The difference wraps modulo 256, so prediction plus difference rebuilds the source exactly.
    // For example, source 10 over prediction 250 gives 16, and 250 + 16 wraps back to 10.
    differences[p] = static_cast<std::int8_t>(static_cast<std::uint8_t>(inputs.source[p] - inputs.prediction[p]));
    errors[p] = sampleError<kMeasure>(inputs.source[p], inputs.prediction[p]);
    distortion += errors[p];
  }
  // A prediction that already matches leaves nothing for a residue to correct, so no RESIDUE
  // candidate is offered.
  if (distortion == 0) return;
  measureResidue(differences.data(), [&](const ResidueUse& use) {
    const std::uint8_t rebuilt = static_cast<std::uint8_t>(inputs.prediction[use.position] + use.value);
    const std::uint32_t error = sampleError<kMeasure>(rebuilt, inputs.source[use.position]);
    // Only the sample just coded changes, so the total is updated by swapping its old error for
    // its new one.
    distortion = distortion - errors[use.position] + error;
    errors[use.position] = error;
    const std::uint32_t rate =
        costs.motion + zet::kRateUnitsPerBit * (zet::kMaskCountBits + static_cast<std::uint32_t>(use.bitsSoFar));
    // The walk stops once the block is exact or the last allowed candidate is reached.
    const bool goOn = distortion != 0 && use.index < lastCandidate;
    // Every step-th use becomes a candidate, and the last one always does. With a step of 4 that
    // means uses 3, 7, 11 and so on, plus the final one.
    if (!goOn || (use.index + 1) % step == 0) {
      pool.add({zet::BlockType::kResidue, static_cast<std::uint16_t>(use.index), rate, distortion});
    }
    return goOn;
  });
}

// Inter DC values are sent as a magnitude and a sign.
constexpr std::int32_t kLargestInterDc = (1 << zet::kInterDcMagnitudeBits) - 1;

// The INTRA candidates, each with the error `measure(trials, trial)`.
template <typename Measure>
void addIntraCandidates(const BlockSamples& samples, const BlockCosts& costs, std::uint32_t quantiserStep,
                        CandidatePool& pool, Measure&& measure) {
  std::array<std::int32_t, 64> values;
  for (unsigned p = 0; p < 64; ++p) values[p] = samples[p];
  QuantiserTrials trials(QuantiserKind::kIntra, values, samples, nullptr);
  for (unsigned q = 0; q < zet::kQuantisers; q += quantiserStep) {
    const QuantiserTrial trial = trials(q);
    // The first quantiser whose AC is all zero ends the family, so only candidates carrying more
    // than the DC are offered. A quantiser whose AC cannot be coded is skipped, but the search
    // goes on.
    if (trial.ac.allZero) return;
    if (!trial.ac.allCodable) continue;
    // The price is the DC estimate plus the trial's AC bits and the quantiser field.
    const std::uint32_t rate = costs.intraDc + zet::kRateUnitsPerBit * (trial.bits + zet::kQuantiserBits);
    pool.add({zet::BlockType::kIntra, static_cast<std::uint16_t>(q), rate, measure(trials, trial)});
  }
}

}  // namespace

void addIntraFamily(const BlockSamples& samples, const BlockCosts& costs, const CandidateSearch& search,
                    const std::function<std::uint32_t(const BlockSamples&)>& error, CandidatePool& pool) {
  // The error is measured on the block the trial rebuilds, so the caller decides what that block
  // is compared against.
  addIntraCandidates(samples, costs, search.quantiserStep, pool,
                     [&](const QuantiserTrials& trials, const QuantiserTrial&) { return error(trials.rebuilt()); });
}

namespace {

// An inter DC of -1024 (a difference of nearly -128 everywhere, at the
// finest quantiser) does not fit its bundle: such candidates are not
// offered, so that what the decoder rebuilds is always what was measured.
void addInterFamily(const BlockInputs& inputs, const BlockCosts& costs, const CandidateSearch& search,
                    CandidatePool& pool) {
  std::array<std::int32_t, 64> differences;
  for (unsigned p = 0; p < 64; ++p) {
    // The differences wrap as in the RESIDUE family, so each lies in -128..127.
    differences[p] = static_cast<std::int8_t>(static_cast<std::uint8_t>(inputs.source[p] - inputs.prediction[p]));
  }
  QuantiserTrials trials(QuantiserKind::kInter, differences, inputs.source, &inputs.prediction);
  const bool squared = search.error == ErrorMeasure::kSquared;
  for (unsigned q = 0; q < zet::kQuantisers; q += search.quantiserStep) {
    const QuantiserTrial trial = trials(q);
    // A candidate is offered only when its DC magnitude fits the field and every AC value is
    // codable. Unlike INTRA, the candidate at the all-zero quantiser is still offered before the
    // loop stops.
    if (std::abs(trial.dc) <= kLargestInterDc && trial.ac.allCodable) {
      const std::uint32_t rate =
          costs.interDc + zet::kRateUnitsPerBit * (trial.bits + zet::kQuantiserBits) + costs.motion;
      pool.add({zet::BlockType::kInter, static_cast<std::uint16_t>(q), rate,
                squared ? trials.squaredError() : trial.error});
    }
    if (trial.ac.allZero) return;
  }
}

}  // namespace

std::uint8_t fillColour(const BlockSamples& sorted) {
  // Returns the mean of the two middle samples of 64, truncated, so 40 and 43 give 41.
  return static_cast<std::uint8_t>((sorted[31] + sorted[32]) / 2);
}

void addRunFamily(unsigned scan, RunSplitter splitter, const BlockCosts& costs, const CandidateSearch& search,
                  const FilledRunError& squaredError, CandidatePool& pool) {
  // A growth of zero turns the RUN family off.
  if (search.runThresholdGrowth == 0) return;
  CandidatePool family;
  BlockSamples filledRuns;
  // With a growth of 24, a threshold of 32 goes on to at least 32 x 24 / 16 = 48. From 0 the
  // product is 0, so the splitter's next threshold alone decides the step.
  for (std::uint32_t threshold = 0; threshold < 256;) {
    // The split writes its filled runs only when a squared error needs them.
    const RunSplit split = squaredError ? splitter.split(threshold, filledRuns) : splitter.split(threshold);
    const std::uint32_t rate =
        zet::kRateUnitsPerBit * zet::kRunScanBits + runBlockCost(split.sameAsNext, costs.run, costs.colour);
    // The parameter keeps the scan in the high byte and the threshold, always below 256 here, in
    // the low byte.
    family.add({zet::BlockType::kRun, static_cast<std::uint16_t>(scan * 256 + threshold), rate,
                squaredError ? squaredError(filledRuns) : split.error});
    // The next threshold that changes the cut, or a larger one when the
    // search takes bigger steps.
    threshold = std::max(split.nextThreshold, threshold * search.runThresholdGrowth / 16);
  }
  // The family is cut to its own staircase before it joins the pool, so only those points of it
  // reach the pool.
  reduceToStaircase(family);
  for (unsigned i = 0; i < family.count; ++i) pool.add(family.items[i]);
}

namespace {

// PATTERN, RUN and INTRA: the families that code the block from its own
// samples alone; `sorted` holds them sorted.
void addSelfContainedFamilies(const BlockSamples& source, const BlockSamples& sorted, const BlockCosts& costs,
                              const CandidateSearch& search, CandidatePool& pool) {
  const bool squared = search.error == ErrorMeasure::kSquared;
  if (const auto colours = search.meanColours ? choosePatternMeans(sorted) : choosePatternColours(sorted)) {
    pool.add({zet::BlockType::kPattern, static_cast<std::uint16_t>(colours->low + 256 * colours->high),
              2 * costs.colour + costs.pattern,
              squared ? patternSquaredError(source, *colours) : patternError(source, *colours)});
  }
  if (search.runThresholdGrowth != 0) {
    const unsigned scan = chooseRunScan(source);
    const BlockSamples scannedSource = scanned(source, scan);
    const FilledRunError squaredError =
        squared ? FilledRunError([&](const BlockSamples& runs) { return sse64(runs.data(), scannedSource.data()); })
                : FilledRunError();
    addRunFamily(scan, RunSplitter(scannedSource), costs, search, squaredError, pool);
  }
  // Squared errors come from the trials' rebuilt block; otherwise each trial's own error is used.
  if (squared) {
    addIntraCandidates(source, costs, search.quantiserStep, pool,
                       [](const QuantiserTrials& trials, const QuantiserTrial&) { return trials.squaredError(); });
  } else {
    addIntraCandidates(source, costs, search.quantiserStep, pool,
                       [](const QuantiserTrials&, const QuantiserTrial& trial) { return trial.error; });
  }
}

}  // namespace

void buildBlockCandidates(const BlockInputs& inputs, const BlockCosts& costs, CandidateList& list) {
  const CandidateSearch& search = candidateSearchOf(inputs.tuning);
  const bool squared = search.error == ErrorMeasure::kSquared;
  CandidatePool pool;
  const BlockSamples& source = inputs.source;
  bool complete = false;
  if (inputs.inter) {
    const std::uint32_t unchanged = blockError(search.error, inputs.reference.data(), source.data());
    // SKIP costs nothing beyond the block type, and its error is that of the reference's
    // co-located block against the source.
    pool.add({zet::BlockType::kSkip, 0, 0, unchanged});
    complete = unchanged == 0;
  }
  // The median FILL needs the samples sorted, as PATTERN does; the mean
  // FILL does not, and PATTERN may not be tried.
  BlockSamples sorted;
  // The samples are sorted now only for a median FILL. A mean FILL leaves them unsorted until the
  // self-contained families need them below.
  if (!search.meanColours) sorted = sortedSamples(source);
  std::uint32_t fillError = 0;
  if (!complete) {
    const std::uint8_t colour = search.meanColours ? roundedMean(source.data(), 64) : fillColour(sorted);
    fillError = blockError(search.error, filled(colour).data(), source.data());
    pool.add({zet::BlockType::kFill, colour, costs.colour, fillError});
    complete = fillError == 0;
  }
  if (!complete) {
    const std::uint32_t motionError =
        inputs.inter ? blockError(search.error, inputs.prediction.data(), source.data()) : 0;
    // The self-contained families are skipped only for an inter block whose motion error times the
    // share is below the fill error, with the product taken in 64 bits. With a share of 2, a
    // motion error of 100 and a fill error of 250, 200 < 250, so they are skipped.
    if (!inputs.inter || search.selfContainedShare == 0 ||
        std::uint64_t{motionError} * search.selfContainedShare >= fillError) {
      if (search.meanColours) sorted = sortedSamples(source);
      addSelfContainedFamilies(source, sorted, costs, search, pool);
    }
    if (inputs.inter) {
      if (squared) {
        addResidueFamily<ErrorMeasure::kSquared>(inputs, costs, search, pool);
      } else {
        addResidueFamily<ErrorMeasure::kAbsolute>(inputs, costs, search, pool);
      }
      addInterFamily(inputs, costs, search, pool);
      // MOTION costs only the motion estimate and leaves the prediction's error.
      pool.add({zet::BlockType::kMotion, 0, costs.motion, motionError});
    }
    // RAW sends all 64 colours and leaves no error, so a pool that gets this far always holds a
    // point of zero error.
    pool.add({zet::BlockType::kRaw, 0, 64 * costs.colour, 0});
  }

  reduceToConvexHull(pool);
  // resampleTo keeps the first point and spreads the rest evenly up to the last one. For example,
  // 10 points cut to 4 keep indices 0, 3, 6 and 9.
  resampleTo(pool, search.blockPoints);
  list.count = 0;
  for (unsigned i = 0; i < pool.count; ++i) {
    Candidate candidate = pool.items[i];
    // Each candidate pays for the block type symbol once.
    candidate.rate += costs.blockType;
    list.add(candidate);
  }
}

}  // namespace movra
