#include "movramake/blocks/area_candidates.h"

#include <algorithm>
#include <cstdlib>

#include "movramake/blocks/block_candidates.h"
#include "movramake/dsp/block_sad.h"
#include "movramake/blocks/candidate_pruning.h"
#include "movramake/blocks/pattern_coding.h"
#include "movramake/dsp/sample_sort.h"

namespace movra {
namespace {

std::uint32_t sad256(const AreaSamples& a, const AreaSamples& b) {
  std::uint32_t sum = 0;
  for (unsigned i = 0; i < 256; i += 64) sum += sad64(a.data() + i, b.data() + i);
  return sum;
}

std::uint32_t expandedError(const BlockSamples& block, const AreaSamples& source) {
  return sadDoubled(block.data(), source.data());
}

}  // namespace

BlockSamples reduceArea(const AreaSamples& area) {
  BlockSamples reduced{};
  for (unsigned row = 0; row < 8; ++row) {
    for (unsigned column = 0; column < 8; ++column) {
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
  for (unsigned p = 0; p < 256; ++p) area[p] = block[(p / 32) * 8 + (p % 16) / 2];
  return area;
}

// The mean of sorted[127] and sorted[128], found by counting: the first
// value whose count takes the total past 127, and past 128.
std::uint8_t areaFillColour(const AreaSamples& source) {
  std::array<std::uint16_t, 256> counts{};
  for (const std::uint8_t value : source) ++counts[value];
  unsigned value = 0, below = 0;
  while (below + counts[value] <= 127) below += counts[value++];
  const unsigned lower = value;
  while (below + counts[value] <= 128) below += counts[value++];
  return static_cast<std::uint8_t>((lower + value) / 2);
}

void buildAreaCandidates(const AreaInputs& inputs, const BlockCosts& costs, CandidateList& list) {
  list.count = 0;
  const BlockSamples reduced = reduceArea(inputs.source);
  if (inputs.inter && inputs.reference == expandBlock(reduced)) return;

  CandidatePool pool;
  AreaSamples fill;
  const std::uint8_t colour = areaFillColour(inputs.source);
  fill.fill(colour);
  const std::uint32_t fillError = sad256(fill, inputs.source);
  pool.add({zet::BlockType::kFill, colour, costs.colour, fillError});
  if (fillError != 0) {
    const BlockSamples sorted = sortedSamples(reduced);
    if (const auto colours = choosePatternColours(sorted)) {
      const BlockSamples pattern = patternBlock(patternRows(reduced, *colours), *colours);
      pool.add({zet::BlockType::kPattern, static_cast<std::uint16_t>(colours->low + 256 * colours->high),
                2 * costs.colour + costs.pattern, expandedError(pattern, inputs.source)});
    }
    const unsigned scan = chooseRunScan(reduced);
    addRunFamily(scan, RunSplitter(scanned(reduced, scan), scannedCells(inputs.source, scan)), costs, pool);
    addIntraFamily(reduced, costs, [&](const BlockSamples& rebuilt) { return expandedError(rebuilt, inputs.source); },
                   pool);
    pool.add({zet::BlockType::kRaw, 0, 64 * costs.colour, expandedError(reduced, inputs.source)});
  }

  reduceToStaircase(pool);
  resampleTo(pool, kMaxAreaCandidates);
  for (unsigned i = 0; i < pool.count; ++i) {
    Candidate candidate = pool.items[i];
    candidate.rate += 2 * costs.blockType + costs.subType;
    list.add(candidate);
  }
}

}  // namespace movra
