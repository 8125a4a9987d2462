// The fixed-width fields of a plane's bit stream and the codes with a fixed
// meaning: in the code tree descriptions, in the batches of the bundles and
// in the blocks' own bits.
#pragma once

#include <array>
#include <cstddef>

namespace zet {

// A code tree: its prefix code table; for a table other than 0 a form bit,
// then either the count less one of the symbols listed first and each of
// them, or the number of merge passes of the sort whose bits follow.
inline constexpr unsigned kTreeTableBits = 4;
inline constexpr unsigned kListedSymbolsBits = 3;
inline constexpr unsigned kListedSymbolBits = 4;
inline constexpr unsigned kMergePassesBits = 2;

// The fill form of a batch (a set bit, then one value for the whole batch):
// block types, sub types and runs send that value, offsets its magnitude,
// in this many bits.
inline constexpr unsigned kFillValueBits = 4;

// Block types and sub types: symbols from kFirstRepeatSymbol on repeat the
// value before, 4, 8, 12 or 32 times.
inline constexpr unsigned kFirstRepeatSymbol = 12;
inline constexpr std::array<unsigned, 4> kRepeatCounts = {4, 8, 12, 32};

// DC batches: the first value in full (an INTER DC as magnitude and a sign
// bit when it is not zero), then the others as deltas in groups sharing one
// width, each group led by that width.
inline constexpr unsigned kIntraDcBits = 11;
inline constexpr unsigned kInterDcMagnitudeBits = 10;
inline constexpr std::size_t kDcGroupSize = 8;
inline constexpr unsigned kDcDeltaWidthBits = 4;

// The blocks' own fields.
inline constexpr unsigned kRunScanBits = 4;
inline constexpr unsigned kQuantiserBits = 4;
inline constexpr unsigned kCoefficientPlanesBits = 4;
inline constexpr unsigned kMaskCountBits = 7;
inline constexpr unsigned kResidueExponentBits = 3;

// The coefficient walk starts with three areas of 20 coefficients, each a
// group of four followed by a group of 16, from these coefficient numbers.
// Transform coefficients 1 to 3 follow as single entries (0 is the DC, sent
// in a bundle); a residue's 0 to 3 as one group.
inline constexpr std::array<unsigned, 3> kCoefficientAreaStarts = {4, 24, 44};

}  // namespace zet
