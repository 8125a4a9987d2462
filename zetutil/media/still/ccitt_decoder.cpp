#include "zetutil/media/still/ccitt_decoder.h"

#include <algorithm>
#include <vector>

#include "zetutil/media/still/ccitt_codes.h"
#include "zetutil/media/still/msb_bit_reader.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

// Zeros passed over before an end of line: its eleven and the fill bits
// that align it to a byte, with room to spare.
constexpr unsigned kLongestFill = 64;

// A row as the positions where its colour changes: white from 0 up to the
// first change, black up to the second, and so on.
using Changes = std::vector<std::uint32_t>;

class CcittRowDecoder {
 public:
  CcittRowDecoder(std::span<const std::uint8_t> data, const CcittLayout& layout)
      : reader_(data), layout_(layout) {
    reference_.assign(3, layout.width);  // the all-white row above the first
  }

  int decodeRow(std::uint8_t* row) {
    bool twoDimensional = layout_.coding == CcittCoding::kGroup4;
    if (layout_.coding == CcittCoding::kModifiedHuffman) reader_.alignToByte();
    if (layout_.coding == CcittCoding::kGroup3) {
      skipEndOfLine();
      if (layout_.twoDimensional) twoDimensional = reader_.read(1) == 0;
    }
    current_.clear();
    const int result = twoDimensional ? decodeTwoDimensional() : decodeOneDimensional();
    if (result != kStillOk) return result;
    if (reader_.overrun()) return stillFail(kStillBadFile, "CCITT data ends early");
    // Changes at the row's end are not changes within it.
    while (!current_.empty() && current_.back() >= layout_.width) current_.pop_back();
    paint(row);
    reference_.swap(current_);
    reference_.insert(reference_.end(), 3, layout_.width);
    return kStillOk;
  }

 private:
  // Fill bits and an end of line before a row; a row without one is taken
  // as it comes.
  // No code has more than seven zeros before its first one, so eleven or
  // more can only start an end of line.
  void skipEndOfLine() {
    const std::size_t start = reader_.position();
    unsigned zeros = 0;
    while (zeros < kLongestFill && !reader_.atEnd() && reader_.peek(1) == 0) {
      reader_.skip(1);
      ++zeros;
    }
    if (zeros >= 11 && reader_.peek(1) == 1) {
      reader_.skip(1);
      return;
    }
    reader_.seek(start);
  }

  // One run of the colour: make-up codes, then a terminating code.
  int readRun(bool black, std::uint32_t& run) {
    const CcittRunLookup& lookup = ccittRunLookup(black);
    run = 0;
    while (true) {
      const CcittRunEntry& entry = lookup[reader_.peek(kCcittRunLookupBits)];
      if (entry.length == 0) return stillFail(kStillBadFile, "bad CCITT run code");
      reader_.skip(entry.length);
      run += entry.run;
      if (run > layout_.width) return stillFail(kStillBadFile, "CCITT run past the row's end");
      if (entry.terminating) return kStillOk;
    }
  }

  int decodeOneDimensional() {
    std::uint32_t at = 0;
    bool black = false;
    while (at < layout_.width) {
      std::uint32_t run = 0;
      if (const int result = readRun(black, run); result != kStillOk) return result;
      at += run;
      if (at > layout_.width) return stillFail(kStillBadFile, "CCITT run past the row's end");
      current_.push_back(at);
      black = !black;
    }
    return kStillOk;
  }

  // a0 is the last change coded on this row (−1 before the first), b1 the
  // first change on the row above past a0 into the colour opposite to a0's,
  // b2 the change after b1.
  int decodeTwoDimensional() {
    const std::int64_t width = layout_.width;
    std::int64_t a0 = -1;
    bool black = false;
    std::size_t above = 0;  // the first change on the row above past a0
    const CcittModeLookup& modes = ccittModeLookup();
    while (a0 < width) {
      while (reference_[above] <= a0 && above + 3 < reference_.size()) ++above;
      const std::size_t b1At = above + ((above & 1) != (black ? 1u : 0u) ? 1 : 0);
      const std::int64_t b1 = reference_[b1At];
      const std::int64_t b2 = reference_[b1At + 1];
      const CcittModeEntry& mode = modes[reader_.peek(kCcittModeLookupBits)];
      if (mode.length == 0 || mode.mode == CcittMode::kExtension) {
        if (reader_.overrun()) return stillFail(kStillBadFile, "CCITT data ends early");
        return stillFail(mode.length == 0 ? kStillBadFile : kStillUnsupported,
                         mode.length == 0 ? "bad CCITT mode code" : "CCITT extension mode");
      }
      reader_.skip(mode.length);
      if (reader_.overrun()) return stillFail(kStillBadFile, "CCITT data ends early");
      switch (mode.mode) {
        case CcittMode::kPass:
          a0 = b2;  // the colour carries on below b2
          break;
        case CcittMode::kHorizontal: {
          std::uint32_t first = 0, second = 0;
          if (const int result = readRun(black, first); result != kStillOk) return result;
          if (const int result = readRun(!black, second); result != kStillOk) return result;
          const std::int64_t a1 = std::max<std::int64_t>(a0, 0) + first;
          const std::int64_t a2 = a1 + second;
          if (a2 > width) return stillFail(kStillBadFile, "CCITT run past the row's end");
          current_.push_back(static_cast<std::uint32_t>(a1));
          current_.push_back(static_cast<std::uint32_t>(a2));
          a0 = a2;
          break;
        }
        default: {
          const std::int64_t a1 = b1 + mode.offset;
          if (a1 <= a0 || a1 > width) return stillFail(kStillBadFile, "CCITT change outside the row");
          current_.push_back(static_cast<std::uint32_t>(a1));
          a0 = a1;
          black = !black;
        }
      }
    }
    return kStillOk;
  }

  // Sets the black runs' bits; the row arrives zeroed.
  void paint(std::uint8_t* row) const {
    for (std::size_t i = 0; i < current_.size(); i += 2) {
      const std::uint32_t end = i + 1 < current_.size() ? current_[i + 1] : layout_.width;
      for (std::uint32_t x = current_[i]; x < end; ++x) row[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
    }
  }

  MsbBitReader reader_;
  const CcittLayout& layout_;
  Changes reference_;
  Changes current_;
};

}  // namespace

int decodeCcitt(std::span<const std::uint8_t> data, const CcittLayout& layout, std::span<std::uint8_t> out) {
  CcittRowDecoder decoder(data, layout);
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  for (std::uint32_t y = 0; y < layout.rows; ++y) {
    if (const int result = decoder.decodeRow(out.data() + y * layout.rowBytes); result != kStillOk) return result;
  }
  return kStillOk;
}

}  // namespace zet::still
