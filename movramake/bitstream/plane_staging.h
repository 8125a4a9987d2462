// The first pass of coding a plane: every block, by its chosen candidate,
// puts its values into the nine bundles in the order the decoder takes
// them and its own bits aside, and is rebuilt into the new reconstruction
// exactly as the decoder will rebuild it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "movramake/bitstream/bit_recorder.h"
#include "movramake/api/tuning.h"
#include "movramake/blocks/block_candidate.h"
#include "zetutil/movra/format/bundle_order.h"

namespace movra {

// Marks, in a block's chosen type, the blocks of a scaled area that the
// decoder passes over (the two right-hand ones).
inline constexpr zet::BlockType kCoveredBlock = static_cast<zet::BlockType>(0xFE);

struct PlaneToCode {
  const std::uint8_t* source = nullptr;
  const std::uint8_t* reference = nullptr;  // the previous reconstruction (inter frames)
  std::uint8_t* reconstruction = nullptr;
  std::uint32_t width = 0;  // multiples of 8; rows are `width` apart in all three planes
  std::uint32_t height = 0;
  // One list per 8 x 8 block, row by row, with its choice: a scaled area's
  // top-left block has type SCALED and its sub type in `subtypes`, its
  // bottom-left block type SCALED with sub type 0, the right-hand blocks
  // kCoveredBlock.
  const CandidateList* blocks = nullptr;
  const std::uint8_t* subtypes = nullptr;
  Tuning tuning;
};

struct StagedPlane {
  std::array<std::vector<std::int32_t>, zet::kBundleCount> values;
  // For each bundle, the number of its values after each block row.
  std::array<std::vector<std::size_t>, zet::kBundleCount> rowEnds;
  BitRecorder blockBits;
  std::vector<std::uint64_t> rowBitEnds;
};

void stagePlane(const PlaneToCode& plane, StagedPlane& staged);

}  // namespace movra
