// The candidate list of one 8 x 8 block: every way of coding it that the
// plane's costs make worth considering, reduced to the lower convex hull of
// (rate, distortion) and priced with the block type.
#pragma once

#include <cstdint>
#include <functional>

#include "movramake/api/tuning.h"
#include "movramake/blocks/block_candidate.h"
#include "movramake/blocks/block_costs.h"
#include "movramake/blocks/candidate_pruning.h"
#include "movramake/blocks/candidate_search.h"
#include "movramake/blocks/run_coding.h"

namespace movra {

struct BlockInputs {
  BlockSamples source{};
  BlockSamples reference{};   // co-located block of the reference picture (inter frames)
  BlockSamples prediction{};  // motion-compensated block (inter frames)
  bool inter = false;
  Tuning tuning;
};

void buildBlockCandidates(const BlockInputs& inputs, const BlockCosts& costs, CandidateList& list);

// The INTRA candidates of `samples` at every quantiser the search tries
// that leaves more than the DC; `error` measures a rebuilt block (against
// the full-size area for a scaled block).
void addIntraFamily(const BlockSamples& samples, const BlockCosts& costs, const CandidateSearch& search,
                    const std::function<std::uint32_t(const BlockSamples&)>& error, CandidatePool& pool);

// The colour of a FILL candidate: the middle of the sorted samples.
std::uint8_t fillColour(const BlockSamples& sorted);

// The RUN candidates of the samples that `splitter` cuts along `scan`: one
// for each threshold the search tries that changes the cut, reduced to their
// staircase. Errors are the splitter's sums of absolute differences, or,
// when `squaredError` is set, what it measures of each cut's filled samples
// (in scan order).
using FilledRunError = std::function<std::uint32_t(const BlockSamples& filled)>;
void addRunFamily(unsigned scan, RunSplitter splitter, const BlockCosts& costs, const CandidateSearch& search,
                  const FilledRunError& squaredError, CandidatePool& pool);

}  // namespace movra
