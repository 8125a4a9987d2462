#include "zetutil/media/still/ccitt_encoder.h"

#include <cstdlib>
#include <vector>

#include "zetutil/media/still/ccitt_codes.h"
#include "zetutil/media/still/msb_bit_writer.h"

namespace zet::still {

namespace {

using Changes = std::vector<std::uint32_t>;

// Where the row's colour changes, then the width three times, so that a
// change and the one after it can always be looked up.
void changesOf(const std::uint8_t* row, std::uint32_t width, Changes& changes) {
  changes.clear();
  std::uint32_t colour = 0;
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint32_t bit = row[x >> 3] >> (7 - (x & 7)) & 1u;
    if (bit != colour) {
      changes.push_back(x);
      colour = bit;
    }
  }
  changes.insert(changes.end(), 3, width);
}

void putCode(MsbBitWriter& writer, CcittCode code) { writer.put(code.bits, code.length); }

void putRun(MsbBitWriter& writer, bool black, std::uint32_t run) {
  while (run > kCcittLongestMakeUp) {
    putCode(writer, ccittMakeUpCode(black, kCcittLongestMakeUp));
    run -= kCcittLongestMakeUp;
  }
  if (run >= 64) putCode(writer, ccittMakeUpCode(black, run / 64 * 64));
  putCode(writer, ccittTerminatingCode(black, run % 64));
}

void putOneDimensional(MsbBitWriter& writer, const Changes& changes, std::uint32_t width) {
  std::uint32_t at = 0;
  bool black = false;
  for (std::size_t i = 0; at < width; ++i) {
    putRun(writer, black, changes[i] - at);
    at = changes[i];
    black = !black;
  }
}

// The two-dimensional coding of a row against the row above: pass when the
// row above changes twice before this row does, vertical when the changes
// lie at most three apart, horizontal (two runs) otherwise.
void putTwoDimensional(MsbBitWriter& writer, const Changes& changes, const Changes& above, std::uint32_t width) {
  std::int64_t a0 = -1;
  bool black = false;
  std::size_t next = 0;   // the first change on this row past a0
  std::size_t first = 0;  // the first change on the row above past a0
  while (a0 < static_cast<std::int64_t>(width)) {
    while (changes[next] <= a0) ++next;
    while (above[first] <= a0) ++first;
    const std::size_t b1At = first + ((first & 1) != (black ? 1u : 0u) ? 1 : 0);
    const std::int64_t a1 = changes[next];
    const std::int64_t b1 = above[b1At];
    const std::int64_t b2 = above[b1At + 1];
    if (b2 < a1) {
      putCode(writer, ccittPassCode());
      a0 = b2;
    } else if (std::abs(a1 - b1) <= 3) {
      putCode(writer, ccittVerticalCode(static_cast<int>(a1 - b1)));
      a0 = a1;
      black = !black;
    } else {
      const std::int64_t a2 = changes[next + 1];
      putCode(writer, ccittHorizontalCode());
      putRun(writer, black, static_cast<std::uint32_t>(a1 - std::max<std::int64_t>(a0, 0)));
      putRun(writer, !black, static_cast<std::uint32_t>(a2 - a1));
      a0 = a2;
    }
  }
}

}  // namespace

void encodeCcitt(std::span<const std::uint8_t> rows, const CcittLayout& layout, ByteBuffer& out) {
  MsbBitWriter writer(out);
  Changes changes, above(3, layout.width);
  for (std::uint32_t y = 0; y < layout.rows; ++y) {
    changesOf(rows.data() + y * layout.rowBytes, layout.width, changes);
    switch (layout.coding) {
      case CcittCoding::kModifiedHuffman:
        putOneDimensional(writer, changes, layout.width);
        writer.alignToByte();
        break;
      case CcittCoding::kGroup3:
        putCode(writer, kCcittEndOfLine);
        putOneDimensional(writer, changes, layout.width);
        break;
      case CcittCoding::kGroup4:
        putTwoDimensional(writer, changes, above, layout.width);
        above.swap(changes);
        break;
    }
  }
  if (layout.coding == CcittCoding::kGroup4) {
    putCode(writer, kCcittEndOfLine);
    putCode(writer, kCcittEndOfLine);
  }
  writer.alignToByte();
}

}  // namespace zet::still
