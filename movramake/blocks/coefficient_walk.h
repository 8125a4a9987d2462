// The walk over coefficient groups that transform coefficients and residues
// are coded with, from the writing side: in each bit-plane pass every open
// entry says with one bit whether one of its coefficients becomes
// significant now, and a group that does says so for each of its four. The
// list evolves exactly as the decoder's does, so both walk the same entries
// in the same order.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace movra {

class CoefficientWalk {
 public:
  enum class Mode : std::uint8_t { kGroupThenSplit, kSplit, kGroup, kSingle };

  // `magnitude` by coefficient number; it must outlive the walk. An open
  // entry only ever stands for coefficients not yet sent, so the largest
  // magnitude of its span, taken when the entry is made, answers every
  // pass's question about it.
  explicit CoefficientWalk(const std::array<std::uint32_t, 64>& magnitude) : magnitude_(magnitude) {
    for (unsigned g = 0; g < 16; ++g) {
      groupLargest_[g] = std::max({magnitude[4 * g], magnitude[4 * g + 1], magnitude[4 * g + 2], magnitude[4 * g + 3]});
    }
  }

  void pushBack(unsigned coefficient, Mode mode) { entries_[tail_++] = entryOf(coefficient, mode); }

  // One pass at `threshold`: a coefficient not yet sent becomes significant
  // when its magnitude reaches it. `sendValue(k)` writes coefficient k's
  // value and returns false to end the whole code at once; pass() then
  // returns false.
  template <typename Sink, typename SendValue>
  bool pass(Sink& out, std::uint32_t threshold, SendValue&& sendValue) {
    // An entry empties exactly when the pass handles it, so the list keeps
    // open entries only: [passStart, kept) gathers those this pass leaves
    // open, and entries added at the front go below passStart and wait for
    // the next pass.
    const std::size_t passStart = head_;
    std::size_t kept = passStart;
    for (std::size_t p = passStart; p < tail_;) {
      Entry& entry = entries_[p];
      const bool significant = entry.largest >= threshold;
      out.putBit(significant);
      if (!significant) {
        entries_[kept++] = entry;
        ++p;
        continue;
      }
      const unsigned k = entry.coefficient;
      switch (entry.mode) {
        case Mode::kGroupThenSplit:
          // The entry stays for its next bit, as its group of 16.
          entry = entryOf(k + 4, Mode::kSplit);
          if (!sendGroup(out, threshold, k, sendValue)) return false;
          break;
        case Mode::kSplit:
          entry = entryOf(k, Mode::kGroup);
          pushBack(k + 4, Mode::kGroup);
          pushBack(k + 8, Mode::kGroup);
          pushBack(k + 12, Mode::kGroup);
          break;
        case Mode::kGroup:
          ++p;
          if (!sendGroup(out, threshold, k, sendValue)) return false;
          break;
        case Mode::kSingle:
          ++p;
          if (!sendValue(k)) return false;
          break;
      }
    }
    tail_ = kept;
    return true;
  }

 private:
  struct Entry {
    std::uint8_t coefficient;
    Mode mode;
    std::uint32_t largest;  // of the coefficients the entry stands for
  };

  // Spans of 1, 4, 16 or 20 coefficients from the entry's own number; the
  // longer ones start on a group of four.
  Entry entryOf(unsigned coefficient, Mode mode) const {
    const unsigned g = coefficient / 4;
    std::uint32_t largest = 0;
    switch (mode) {
      case Mode::kGroupThenSplit:
        largest = std::max({groupLargest_[g], groupLargest_[g + 1], groupLargest_[g + 2], groupLargest_[g + 3],
                            groupLargest_[g + 4]});
        break;
      case Mode::kSplit:
        largest = std::max({groupLargest_[g], groupLargest_[g + 1], groupLargest_[g + 2], groupLargest_[g + 3]});
        break;
      case Mode::kGroup:
        largest = groupLargest_[g];
        break;
      case Mode::kSingle:
        largest = magnitude_[coefficient];
        break;
    }
    return {static_cast<std::uint8_t>(coefficient), mode, largest};
  }

  template <typename Sink, typename SendValue>
  bool sendGroup(Sink& out, std::uint32_t threshold, unsigned first, SendValue& sendValue) {
    for (unsigned k = first; k < first + 4; ++k) {
      const bool waits = magnitude_[k] < threshold;
      out.putBit(waits);
      if (waits) {
        entries_[--head_] = {static_cast<std::uint8_t>(k), Mode::kSingle, magnitude_[k]};
      } else if (!sendValue(k)) {
        return false;
      }
    }
    return true;
  }

  // At most 16 groups are ever sent (64 front entries) and 9 entries are
  // added at the back.
  static constexpr std::size_t kFrontRoom = 64;
  const std::array<std::uint32_t, 64>& magnitude_;
  std::array<std::uint32_t, 16> groupLargest_;
  // Only [head_, tail_) is ever read, so the rest stays unset.
  std::array<Entry, kFrontRoom + 16> entries_;
  std::size_t head_ = kFrontRoom;
  std::size_t tail_ = kFrontRoom;
};

}  // namespace movra
