/*
 * Builds the candidate list of a 16 x 16 area coded as one scaled block. The area is reduced to 8
 * x 8 by its 2 x 2 cells. The reduced block is coded as PATTERN, RUN, INTRA or RAW, while FILL is
 * a single colour over the whole area. Every candidate's error is taken against the full area. The
 * pool is cut to its staircase, thinned to the tuning's area points, and each survivor is charged
 * for two block types and a sub type.
 */
#include "movramake/blocks/area_candidates.h"

#include <algorithm>
#include <cstdlib>

#include "movramake/blocks/block_candidates.h"
#include "movramake/dsp/block_sad.h"
#include "movramake/blocks/candidate_pruning.h"
#include "movramake/blocks/pattern_coding.h"
#include "movramake/dsp/sample_sort.h"
#include "zetutil/movra/format/scan_orders.h"

namespace movra {
namespace {

// Measures the area as four consecutive runs of 64 samples with blockError and adds their errors.
std::uint32_t areaError(ErrorMeasure measure, const AreaSamples& a, const AreaSamples& b) {
  std::uint32_t sum = 0;
  for (unsigned i = 0; i < 256; i += 64) sum += blockError(measure, a.data() + i, b.data() + i);
  return sum;
}

}  // namespace

BlockSamples reduceArea(const AreaSamples& area) {
  BlockSamples reduced{};
  for (unsigned row = 0; row < 8; ++row) {
    for (unsigned column = 0; column < 8; ++column) {
      // Reduced cell (row, column) starts at area row 2 x row and column 2 x column, with 16
      // samples per area row. For example 10, 20, 30 and 200 give (260 - 10 - 200) / 2 = 25, the
      // division truncating.
      const unsigned top = row * 32 + column * 2;
      const int a = area[top], b = area[top + 1], c = area[top + 16], d = area[top + 17];
      // The two middle values are all four but the smallest and the largest.
      const int smallest = std::min(std::min(a, b), std::min(c, d));
      const int largest = std::max(std::max(a, b), std::max(c, d));
      reduced[row * 8 + column] = static_cast<std::uint8_t>((a + b + c + d - smallest - largest) / 2);
    }
  }
  return reduced;
}

AreaSamples expandBlock(const BlockSamples& block) {
  AreaSamples area{};
  // Area sample p lies in reduced row p / 32 and column (p % 16) / 2. So p = 49 (area row 3,
  // column 1) reads block[8].
  for (unsigned p = 0; p < 256; ++p) area[p] = block[(p / 32) * 8 + (p % 16) / 2];
  return area;
}

// The mean of sorted[127] and sorted[128], found by counting: the first
// value whose count takes the total past 127, and past 128.
std::uint8_t areaFillColour(const AreaSamples& source) {
  std::array<std::uint16_t, 256> counts{};
  for (const std::uint8_t value : source) ++counts[value];
  // The first loop ends on the value holding sorted[127]; the second keeps `below` and goes on to
  // sorted[128]. With all 256 samples at 50 both stop at 50, and a middle pair of 10 and 13 gives
  // 11.
  unsigned value = 0, below = 0;
  while (below + counts[value] <= 127) below += counts[value++];
  const unsigned lower = value;
  while (below + counts[value] <= 128) below += counts[value++];
  return static_cast<std::uint8_t>((lower + value) / 2);
}

void buildAreaCandidates(const AreaInputs& inputs, const BlockCosts& costs, CandidateList& list) {
  list.count = 0;
  const BlockSamples reduced = reduceArea(inputs.source);
  // When the reference already equals what the reduced block doubles back to, the list is left
  // empty.
  if (inputs.inter && inputs.reference == expandBlock(reduced)) return;

  const CandidateSearch& search = candidateSearchOf(inputs.tuning);
  const ErrorMeasure measure = search.error;
  const auto expandedError = [&](const BlockSamples& block) {
    return doubledError(measure, block.data(), inputs.source.data());
  };
  CandidatePool pool;
  AreaSamples fill;
  const std::uint8_t colour =
      search.meanColours ? roundedMean(inputs.source.data(), 256) : areaFillColour(inputs.source);
  fill.fill(colour);
  const std::uint32_t fillError = areaError(measure, fill, inputs.source);
  pool.add({zet::BlockType::kFill, colour, costs.colour, fillError});
  // A fill that matches exactly leaves FILL as the only candidate.
  if (fillError != 0) {
    const BlockSamples sorted = sortedSamples(reduced);
    if (const auto colours = search.meanColours ? choosePatternMeans(sorted) : choosePatternColours(sorted)) {
      const BlockSamples pattern = patternBlock(patternRows(reduced, *colours), *colours);
      pool.add({zet::BlockType::kPattern, static_cast<std::uint16_t>(colours->low + 256 * colours->high),
                2 * costs.colour + costs.pattern, expandedError(pattern)});
    }
    if (search.runThresholdGrowth != 0) {
      const unsigned scan = chooseRunScan(reduced);
      // Squared errors of a cut are measured on its runs put back in place.
      const FilledRunError squaredError =
          measure == ErrorMeasure::kSquared ? FilledRunError([&](const BlockSamples& runs) {
            BlockSamples block;
            // The runs come in scan order, and runScanOrders puts each back at its block position
            // before the doubled error is taken.
            for (unsigned k = 0; k < 64; ++k) block[zet::runScanOrders[scan][k]] = runs[k];
            return expandedError(block);
          })
                                            : FilledRunError();
      addRunFamily(scan, RunSplitter(scanned(reduced, scan), scannedCells(inputs.source, scan)), costs, search,
                   squaredError, pool);
    }
    addIntraFamily(reduced, costs, search, expandedError, pool);
    // Unlike a raw 8 x 8 block, a raw scaled block still carries the error the reduction itself
    // leaves.
    pool.add({zet::BlockType::kRaw, 0, 64 * costs.colour, expandedError(reduced)});
  }

  reduceToStaircase(pool);
  resampleTo(pool, search.areaPoints);
  for (unsigned i = 0; i < pool.count; ++i) {
    Candidate candidate = pool.items[i];
    // Each candidate is charged for two block type symbols and one sub type symbol on top of its
    // own rate.
    candidate.rate += 2 * costs.blockType + costs.subType;
    list.add(candidate);
  }
}

}  // namespace movra
