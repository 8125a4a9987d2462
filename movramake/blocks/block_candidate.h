// Ways to code one 8 x 8 block or one 16 x 16 area, each with its cost in
// 1/256 bit and the error (sum of absolute differences) it leaves.
#pragma once

#include <array>
#include <cstdint>

#include "zetutil/movra/format/block_types.h"

namespace movra {

// The keep-four entry of an area's list: its four 8 x 8 blocks stay as they
// were allocated. A type code the bit stream leaves unused.
inline constexpr zet::BlockType kKeepFour = static_cast<zet::BlockType>(15);

struct Candidate {
  zet::BlockType type = zet::BlockType::kSkip;
  // Quantiser, colour, scan x 256 + threshold, mask count, or low + 256 x
  // high colour, by type.
  std::uint16_t parameter = 0;
  std::uint32_t rate = 0;
  std::uint32_t distortion = 0;
};

// Lists keep at most this many points, so that the allocation stays linear
// in the number of blocks.
inline constexpr unsigned kMaxCandidates = 32;
inline constexpr unsigned kMaxAreaCandidates = 31;  // one place is kept for keep-four

struct CandidateList {
  std::int8_t dx = 0;  // motion vector of an 8 x 8 block of an inter frame
  std::int8_t dy = 0;
  std::uint8_t count = 0;
  std::uint8_t chosenIndex = 0;
  std::array<Candidate, kMaxCandidates> candidates{};
  Candidate chosen;

  void add(const Candidate& candidate) { candidates[count++] = candidate; }
};

}  // namespace movra
