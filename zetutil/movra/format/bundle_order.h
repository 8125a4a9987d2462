// The nine value streams (bundles) of a plane and the 23 code trees that
// start it, in stream order, and the width of the count field that opens
// each batch of a bundle.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>

namespace zet {

// The bundles in the order their batches are sent at the start of a block row.
enum BundleKind : unsigned {
  kBlockTypesBundle,
  kBlockSubtypesBundle,
  kColorsBundle,
  kPatternsBundle,
  kXOffsetsBundle,
  kYOffsetsBundle,
  kIntraDcBundle,
  kInterDcBundle,
  kRunsBundle,
};
inline constexpr unsigned kBundleCount = 9;

// The code trees in the order they are sent: one for each bundle coded in
// symbols (the colours' for their low nibbles) and 16 for the high nibble of
// a colour, chosen by the high nibble of the colour before.
enum CodeTreeIndex : unsigned {
  kBlockTypesTree,
  kBlockSubtypesTree,
  kFirstColorHighTree,
  kColorsTree = kFirstColorHighTree + 16,
  kPatternsTree,
  kXOffsetsTree,
  kYOffsetsTree,
  kRunsTree,
};
inline constexpr unsigned kCodeTreeCount = 23;

// The most values one block row of `blocksPerRow` blocks can add to a bundle:
// a sub type per 16 x 16 area, 64 colours per block (RAW), 8 pattern rows,
// 48 runs, and one of the others.
constexpr std::size_t bundleValuesPerRow(BundleKind bundle, std::size_t blocksPerRow) {
  switch (bundle) {
    case kBlockSubtypesBundle:
      return blocksPerRow / 2;
    case kColorsBundle:
      return blocksPerRow * 64;
    case kPatternsBundle:
      return blocksPerRow * 8;
    case kRunsBundle:
      return blocksPerRow * 48;
    default:
      return blocksPerRow;
  }
}

// A batch is closed at the end of the first block row after which it holds
// this many values or more, so it holds at most one less plus one row's.
inline constexpr std::size_t kBatchCloseValues = 512;

// Count fields are never wider than this; a plane wider than 4032 samples
// could need more for its colours.
inline constexpr unsigned kLongestCountField = 15;

// Bits of the count field that opens each batch of `bundle`.
constexpr unsigned countFieldBits(BundleKind bundle, std::size_t blocksPerRow) {
  const std::size_t mostValues = kBatchCloseValues - 1 + bundleValuesPerRow(bundle, blocksPerRow);
  return std::min(static_cast<unsigned>(std::bit_width(mostValues)), kLongestCountField);
}

}  // namespace zet
