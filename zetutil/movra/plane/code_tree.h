// A code tree of a plane: one of the fixed prefix codes and a permutation
// of the 16 symbols over its code indices, read from the start of the plane.
#pragma once

#include <array>
#include <cstdint>

#include "zetutil/movra/plane/bit_reader.h"
#include "zetutil/movra/format/prefix_codes.h"

namespace zet {

struct CodeTree {
  // For every value of kPrefixCodePeekBits peeked bits: code length x 16 +
  // the symbol that code stands for.
  std::array<std::uint8_t, 1u << kPrefixCodePeekBits> lookup{};
};

CodeTree readCodeTree(BitReader& bits);

// A code tree whose symbols are magnitudes each followed, when not zero, by
// a sign bit (1 = negative). Codes are at most kPrefixCodePeekBits long, so
// one more peeked bit always holds the sign: for every value of those bits,
// the signed value they start with and the bits it takes.
struct SignedCodeTree {
  static constexpr unsigned kPeekBits = kPrefixCodePeekBits + 1;
  std::array<std::int8_t, 1u << kPeekBits> value{};
  std::array<std::uint8_t, 1u << kPeekBits> length{};
};

SignedCodeTree signedCodeTree(const CodeTree& tree);

inline unsigned decodeSymbol(BitReader& bits, const CodeTree& tree) {
  const unsigned entry = tree.lookup[bits.peek(kPrefixCodePeekBits)];
  bits.skipPeeked(entry >> 4);
  return entry & 15;
}

inline int decodeSignedSymbol(BitReader& bits, const SignedCodeTree& tree) {
  const std::uint32_t peeked = bits.peek(SignedCodeTree::kPeekBits);
  bits.skipPeeked(tree.length[peeked]);
  return tree.value[peeked];
}

}  // namespace zet
