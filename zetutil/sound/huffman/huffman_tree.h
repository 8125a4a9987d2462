// The Huffman encoder's record: the public head the caller reads and the
// tables and byte trees behind it, in one C++ object so that close and a
// failed open free everything through destructors.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "zetutil.h"

struct HuffTreePrivate;

namespace zet {

struct HuffTreeDeleter {
  void operator()(HuffTreePrivate* tree) const noexcept;
};
using OwnedHuffTree = std::unique_ptr<HuffTreePrivate, HuffTreeDeleter>;

struct HuffTreeState {
  HuffTreeState() = default;
  HuffTreeState(const HuffTreeState&) = delete;
  HuffTreeState& operator=(const HuffTreeState&) = delete;

  HuffTree head{};
  bool byteTree = true;
  // Per value: the count while counting, then the code (head.codes).
  std::vector<std::uint32_t> codes;
  std::vector<std::uint8_t> lengths;
  // 16-bit trees: whether each chosen escape has a code of its own. An
  // escape counted fewer than 32 times, or one for which no free value was
  // left, is never sent.
  std::array<bool, 3> escapeUsable{};
  OwnedHuffTree lowTree, highTree;
};

// Null when memory runs out.
HuffTree* openHuffTree(bool byteTree);
void closeHuffTree(HuffTree* tree) noexcept;
void setHuffOutput(HuffTree* tree, ZetFileRecord* output) noexcept;
void clearHuffStats(HuffTree* tree) noexcept;
void clearHuffLasts(HuffTree* tree) noexcept;
void countHuffValue(HuffTree* tree, std::uint32_t value) noexcept;
// Builds the code and writes its description: 12 when nothing was counted,
// 20 for one value, 16 + 8 x internal nodes, or -1 when a code would be
// longer than 30 bits. The code is built in full before the first bit goes
// out, so -1 leaves the output, the counts and the escape counts as they
// were (only `too_deep` is set): the caller may scale the counts down and
// try again.
std::int32_t startHuffEncode(HuffTree* tree);
// Writes the value's code; the bit write's result.
std::uint32_t encodeHuffValue(HuffTree* tree, std::uint32_t value) noexcept;

}  // namespace zet

struct HuffTreePrivate : zet::HuffTreeState {};
