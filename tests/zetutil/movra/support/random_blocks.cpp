/*
 * Draws random but valid coded blocks for a plane from one std::mt19937, so a given seed always
 * gives the same blocks. randomPlaneBlocks walks the plane in 8-pixel steps and picks each block's
 * type by the mix's weights. It hands standalone content to randomStandalone and builds the blocks
 * that take offsets itself; the coefficient, residue and run helpers shape their values by
 * BlockDetail. Every value comes from the one generator, so reordering any draw changes every
 * later block.
 */
#include "tests/zetutil/movra/support/random_blocks.h"

#include <algorithm>
#include <set>

#include "zetutil/movra/format/block_types.h"

namespace zet::testing {

namespace {

// Both bounds are inclusive, so uniform(random, 0, 1) is a fair coin.
int uniform(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

std::uint8_t randomColor(std::mt19937& random) { return static_cast<std::uint8_t>(uniform(random, 0, 255)); }

// A magnitude that is mostly 1 or 2 and rarely large, with a random sign.
int smallValue(std::mt19937& random, int largest) {
  // Each doubling happens with chance 1/3, so 1 is most likely and large magnitudes are rare; zero
  // is never returned.
  int magnitude = 1;
  while (magnitude < largest && uniform(random, 0, 2) == 0) magnitude *= 2;
  // The value is drawn from the upper half of the reached power of two and capped. With largest
  // 24, a magnitude that doubled to 32 gives a value in 16..32, which is then cut to at most 24.
  magnitude = std::min(largest, uniform(random, (magnitude + 1) / 2, magnitude));
  return uniform(random, 0, 1) ? magnitude : -magnitude;
}

CoefficientValues randomCoefficients(std::mt19937& random, BlockDetail detail) {
  CoefficientValues values{};
  if (detail == BlockDetail::kNatural) {
    // Most energy at low frequencies, which come first.
    const int count = uniform(random, 0, 3) + uniform(random, 0, 3);
    for (int i = 0; i < count; ++i) {
      // Positions are products of 1..6 and 1..3, so they stay in 1..18 and favour low indices;
      // position 0 is never set. A repeated position overwrites, so fewer than `count` values may
      // be nonzero.
      values[static_cast<std::size_t>(std::min(63, uniform(random, 1, 6) * uniform(random, 1, 3)))] = smallValue(random, 24);
    }
    return values;
  }
  // Busy blocks reach positions 1..60, with values that may be zero.
  const int count = uniform(random, 0, 12);
  for (int i = 0; i < count; ++i) {
    const int k = std::min(63, uniform(random, 1, 20) * uniform(random, 1, 3));
    values[static_cast<std::size_t>(k)] = uniform(random, -40, 40);
  }
  return values;
}

CoefficientValues randomResidue(std::mt19937& random, BlockDetail detail) {
  CoefficientValues values{};
  const bool natural = detail == BlockDetail::kNatural;
  // Residues always set at least one position and may set position 0, unlike randomCoefficients.
  const int count = uniform(random, 1, natural ? 6 : 16);
  for (int i = 0; i < count; ++i) {
    values[static_cast<std::size_t>(uniform(random, 0, 63))] = natural ? smallValue(random, 16) : uniform(random, -128, 127);
  }
  return values;
}

CodedBlock randomRun(std::mt19937& random, BlockDetail detail) {
  std::vector<RunSegment> segments;
  std::vector<std::uint8_t> colors;
  // Segments cover 63 or 64 positions; with 63 the last takes a colour alone.
  unsigned i = 0;
  while (i < 63) {
    // A length is cut to what is left of 64. At i = 60 a draw of 10 becomes 4, and the loop ends
    // at 64.
    const auto length = static_cast<unsigned>(std::min(uniform(random, 1, 16), static_cast<int>(64 - i)));
    // One-colour segments have chance 4/5 in natural detail and 1/2 in busy detail.
    const bool one = uniform(random, 0, detail == BlockDetail::kNatural ? 4 : 1) != 0;
    segments.push_back({length, one});
    const std::uint8_t color = randomColor(random);
    for (unsigned j = 0; j < length; ++j) colors.push_back(one ? color : randomColor(random));
    i += length;
  }
  // A loop that stops at exactly 63 leaves one colour uncovered, so 64 colours are always passed.
  if (i == 63) colors.push_back(randomColor(random));
  return CodedBlock::run(static_cast<unsigned>(uniform(random, 0, 15)), segments, colors);
}

CodedBlock randomStandalone(std::mt19937& random, BlockType type, BlockDetail detail) {
  switch (type) {
    case BlockType::kRun:
      return randomRun(random, detail);
    case BlockType::kIntra:
      return CodedBlock::intra(uniform(random, 0, 2047), randomCoefficients(random, detail),
                               static_cast<unsigned>(uniform(random, 0, 15)));
    case BlockType::kFill:
      return CodedBlock::fill(randomColor(random));
    case BlockType::kPattern: {
      std::array<std::uint8_t, 8> rows{};
      for (auto& r : rows) r = randomColor(random);
      return CodedBlock::pattern(randomColor(random), randomColor(random), rows);
    }
    // Reached for RAW, and for any type that has no case of its own.
    default: {
      std::vector<std::uint8_t> colors(64);
      for (auto& c : colors) c = randomColor(random);
      return CodedBlock::raw(colors);
    }
  }
}

}  // namespace

BlockMix evenMix() { return {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; }
BlockMix keyFrameMix() { return {0, 2, 0, 2, 0, 10, 6, 0, 3, 1}; }
BlockMix interFrameMix() { return {40, 3, 25, 2, 6, 6, 4, 10, 2, 1}; }

std::vector<CodedBlock> randomPlaneBlocks(std::uint32_t width, std::uint32_t height,
                                          const BlockMix& mix, std::mt19937& random, BlockDetail detail) {
  // The weights index BlockType values 0..9 in order; a zero weight never picks that type.
  std::discrete_distribution<unsigned> pickType(mix.begin(), mix.end());
  std::vector<CodedBlock> blocks;
  std::set<std::uint32_t> scaledAbove;  // x of the scaled areas begun one row up
  for (std::uint32_t y = 0; y < height; y += 8) {
    const bool lowerRow = (y / 8) % 2 == 1;
    std::set<std::uint32_t> scaledHere;
    for (std::uint32_t x = 0; x < width;) {
      // The lower half of a scaled area begun one row up is placed with chance 3/4. When it is not
      // placed, an ordinary block fills x, and x + 8 then gets its own block. The extra draw
      // happens only when the first two tests pass.
      if (lowerRow && scaledAbove.count(x) != 0 && uniform(random, 0, 3) != 0) {
        blocks.push_back(CodedBlock::scaledLower());
        x += 16;
        continue;
      }
      auto type = static_cast<BlockType>(pickType(random));
      // A scaled area needs an even block row and an even block column. It also needs 16 pixels
      // left in both directions, so its lower half lands in the plane.
      const bool scaledFits = !lowerRow && (x / 8) % 2 == 0 && x + 16 <= width && y + 16 <= height;
      if (type == BlockType::kScaled && !scaledFits) type = BlockType::kFill;
      // The offset range keeps an 8x8 source inside the plane. For example, at = 0 in a 64-wide
      // plane gives 0..min(kMotionRange, 56).
      const auto offset = [&](std::uint32_t at, std::uint32_t size) {
        return uniform(random, -std::min<int>(kMotionRange, static_cast<int>(at)),
                       std::min<int>(kMotionRange, static_cast<int>(size - at - 8)));
      };
      switch (type) {
        case BlockType::kSkip:
          blocks.push_back(CodedBlock::skip());
          break;
        case BlockType::kScaled: {
          static constexpr BlockType kSubtypes[] = {BlockType::kRun, BlockType::kIntra, BlockType::kFill,
                                                    BlockType::kPattern, BlockType::kRaw};
          blocks.push_back(CodedBlock::scaled(randomStandalone(random, kSubtypes[uniform(random, 0, 4)], detail)));
          scaledHere.insert(x);
          x += 16;
          continue;
        }
        case BlockType::kMotion:
          blocks.push_back(CodedBlock::motion(offset(x, width), offset(y, height)));
          break;
        case BlockType::kResidue:
          blocks.push_back(CodedBlock::residue(offset(x, width), offset(y, height), randomResidue(random, detail), 127));
          break;
        case BlockType::kInter:
          blocks.push_back(CodedBlock::inter(offset(x, width), offset(y, height), uniform(random, -1023, 1023),
                                             randomCoefficients(random, detail), static_cast<unsigned>(uniform(random, 0, 15))));
          break;
        default:
          blocks.push_back(randomStandalone(random, type, detail));
          break;
      }
      x += 8;
    }
    // Lower rows never start scaled areas, so the row after a lower row begins with an empty set.
    scaledAbove = scaledHere;
  }
  return blocks;
}

}  // namespace zet::testing
