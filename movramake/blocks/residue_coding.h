// RESIDUE blocks: the difference between the source and the motion-
// compensated prediction, coded bit plane by bit plane. Every use of the
// code (a value made non-zero, or moved away from zero by the pass's mask)
// refines the block, so a residue can be cut after any use; the block's
// 7-bit mask count says after which.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "movramake/bitstream/bit_recorder.h"
#include "movramake/bitstream/bit_writer.h"
#include "movramake/blocks/coefficient_walk.h"
#include "zetutil/movra/format/scan_orders.h"
#include "zetutil/movra/format/stream_fields.h"

namespace movra {

struct ResidueUse {
  unsigned index = 0;            // 0 for the first use
  std::uint8_t position = 0;     // block position whose value changed
  std::uint8_t value = 0;        // its residue value now (a signed byte)
  std::uint64_t bitsSoFar = 0;   // bits of the code up to and including this use
};

// Codes the differences (signed bytes in natural order, not all zero) into
// `out` (a BitRecorder, or a BitCounter to measure) and reports each use;
// `onUse(const ResidueUse&)` returns false to cut the code after that use.
// The code starts with its 3-bit exponent. The callback is a template
// argument so that the candidate search, which measures every use, pays no
// call for it.
template <typename Sink, typename OnUse>
void codeResidueTo(Sink& out, const std::int8_t* differences, OnUse&& onUse) {
  std::array<std::uint32_t, 64> full{};
  std::uint32_t largest = 0;
  for (unsigned k = 0; k < 64; ++k) {
    full[k] = static_cast<std::uint32_t>(std::abs(differences[zet::coefficientOrder[k]]));
    largest = std::max(largest, full[k]);
  }
  const unsigned exponent = static_cast<unsigned>(std::bit_width(largest)) - 1;
  out.put(exponent, zet::kResidueExponentBits);

  CoefficientWalk walk(full);
  for (const unsigned first : zet::kCoefficientAreaStarts) walk.pushBack(first, CoefficientWalk::Mode::kGroupThenSplit);
  walk.pushBack(0, CoefficientWalk::Mode::kGroup);

  // Words, not bytes: byte stores may alias anything, and would have every
  // use reload the caller's state.
  std::array<std::uint32_t, 64> madeNonZero;  // coefficient numbers, in order
  std::array<std::uint32_t, 64> value{};      // current residue (a byte) by coefficient number
  unsigned nonZero = 0;
  unsigned uses = 0;
  // Both callbacks inlined wherever the walk takes them: called once per
  // use, they would otherwise reload all the state the use changes. (Placed
  // there, the [[gnu::]] form would apply to the lambda's type, to no effect.)
  const auto use = [&](unsigned k) __attribute__((always_inline)) {
    const ResidueUse report{uses++, zet::coefficientOrder[k], static_cast<std::uint8_t>(value[k]), out.bitCount()};
    return onUse(report);
  };

  for (std::uint32_t mask = 1u << exponent; mask != 0; mask >>= 1) {
    const unsigned earlier = nonZero;
    for (unsigned i = 0; i < earlier; ++i) {
      const unsigned k = madeNonZero[i];
      const bool refine = (full[k] & mask) != 0;
      out.putBit(refine);
      if (!refine) continue;
      value[k] = static_cast<std::uint8_t>(value[k] & 0x80 ? value[k] - mask : value[k] + mask);
      if (!use(k)) return;
    }
    const bool goOn = walk.pass(out, mask, [&](unsigned k) __attribute__((always_inline)) {
      const bool negative = differences[zet::coefficientOrder[k]] < 0;
      out.putBit(negative);
      value[k] = static_cast<std::uint8_t>(negative ? 0u - mask : mask);
      madeNonZero[nonZero++] = k;
      return use(k);
    });
    if (!goOn) return;
  }
}

template <typename OnUse>
void codeResidue(BitRecorder& out, const std::int8_t* differences, OnUse&& onUse) {
  codeResidueTo(out, differences, onUse);
}

template <typename OnUse>
void measureResidue(const std::int8_t* differences, OnUse&& onUse) {
  BitCounter counter;
  codeResidueTo(counter, differences, onUse);
}

}  // namespace movra
