/*
 * Works out the candidate codings for a 16 x 16 area that is coded at half resolution. The area is
 * reduced to an 8 x 8 block, and each candidate coding of that block is scored by the sum of
 * absolute differences between its pixel-doubled expansion and the full source. reduceArea and
 * expandBlock use the same mapping of 2 x 2 cells to block samples, so the staging pass rebuilds
 * an area exactly as it was scored here. Fill, pattern, run, intra and raw candidates share one
 * pool, which is thinned to kMaxAreaCandidates before it fills the list.
 */
#include "area_candidates.h"

#include <algorithm>
#include <cstdlib>

#include "block_candidates.h"
#include "candidate_pruning.h"
#include "pattern_coding.h"

namespace movra {
namespace {

// The samples promote to int before subtracting, so differences of either sign are exact. The
// largest possible sum, 256 * 255 = 65280, fits easily.
std::uint32_t sad256(const AreaSamples& a, const AreaSamples& b) {
  std::uint32_t sum = 0;
  for (unsigned i = 0; i < 256; ++i) sum += static_cast<std::uint32_t>(std::abs(a[i] - b[i]));
  return sum;
}

std::uint32_t expandedError(const BlockSamples& block, const AreaSamples& source) {
  return sad256(expandBlock(block), source);
}

}  // namespace

// Each output sample is the mean of the two middle values of its 2 x 2 cell, rounded down, so one
// outlying sample cannot drag it. For example, a cell of 10, 40, 20, 200 sorts to 10, 20, 40, 200
// and gives (20 + 40) / 2 = 30.
BlockSamples reduceArea(const AreaSamples& area) {
  BlockSamples reduced{};
  for (unsigned row = 0; row < 8; ++row) {
    for (unsigned column = 0; column < 8; ++column) {
      const unsigned top = row * 32 + column * 2;
      std::array<std::uint8_t, 4> cell = {area[top], area[top + 1], area[top + 16], area[top + 17]};
      std::sort(cell.begin(), cell.end());
      reduced[row * 8 + column] = static_cast<std::uint8_t>((cell[1] + cell[2]) / 2);
    }
  }
  return reduced;
}

AreaSamples expandBlock(const BlockSamples& block) {
  AreaSamples area{};
  // p / 32 picks the block row, since each block row covers two area rows, and (p % 16) / 2 picks
  // the block column. For example, p = 49 (area row 3, column 1) reads block[8 + 0].
  for (unsigned p = 0; p < 256; ++p) area[p] = block[(p / 32) * 8 + (p % 16) / 2];
  return area;
}

std::uint8_t areaFillColour(const AreaSamples& source) {
  AreaSamples sorted = source;
  std::sort(sorted.begin(), sorted.end());
  // This is the median of the 256 samples: the mean of the two middle sorted values, rounded down.
  return static_cast<std::uint8_t>((sorted[127] + sorted[128]) / 2);
}

void buildAreaCandidates(const AreaInputs& inputs, const BlockCosts& costs, CandidateList& list) {
  list.count = 0;
  const BlockSamples reduced = reduceArea(inputs.source);
  // In an inter frame whose reference already equals what the reduced area would expand to, the
  // list is left with count 0.
  if (inputs.inter && inputs.reference == expandBlock(reduced)) return;

  CandidatePool pool;
  AreaSamples fill;
  const std::uint8_t colour = areaFillColour(inputs.source);
  fill.fill(colour);
  const std::uint32_t fillError = sad256(fill, inputs.source);
  pool.add({kFillBlock, colour, costs.colour, fillError});
  // A zero fill error means the flat colour is exact, so only the fill candidate is kept.
  if (fillError != 0) {
    BlockSamples sorted = reduced;
    std::sort(sorted.begin(), sorted.end());
    if (const auto colours = choosePatternColours(sorted)) {
      const BlockSamples pattern = patternBlock(patternRows(reduced, *colours), *colours);
      // The low colour goes in the low byte and the high colour in the high byte;
      // stageSelfContained unpacks the parameter the same way.
      pool.add({kPatternBlock, static_cast<std::uint16_t>(colours->low + 256 * colours->high),
                2 * costs.colour + costs.pattern, expandedError(pattern, inputs.source)});
    }
    const unsigned scan = chooseRunScan(reduced);
    addRunFamily(scan, RunSplitter(scanned(reduced, scan), scannedCells(inputs.source, scan)), costs, pool);
    addIntraFamily(reduced, costs, [&](const BlockSamples& rebuilt) { return expandedError(rebuilt, inputs.source); },
                   pool);
    // Raw sends all 64 reduced samples, so its error is only the loss from reduction and doubling.
    pool.add({kRawBlock, 0, 64 * costs.colour, expandedError(reduced, inputs.source)});
  }

  reduceToStaircase(pool);
  resampleTo(pool, kMaxAreaCandidates);
  for (unsigned i = 0; i < pool.count; ++i) {
    Candidate candidate = pool.items[i];
    // Every kept candidate also pays for two block types and one sub type. The staging pass sends
    // a SCALED type for the top-left and bottom-left blocks and one sub type for the area.
    candidate.rate += 2 * costs.blockType + costs.subType;
    list.add(candidate);
  }
}

}  // namespace movra
