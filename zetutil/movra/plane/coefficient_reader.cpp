#include "zetutil/movra/plane/coefficient_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#include "zetutil/movra/format/scan_orders.h"
#include "zetutil/movra/format/stream_fields.h"

namespace zet {

namespace {

// What an entry of the walk stands for when its bit says "something here":
// kGroupThenSplit: coefficients k..k+3, after which the entry stands for the
//   group of 16 starting at k + 4;
// kSplit: that group of 16, split into four groups of four;
// kGroup: coefficients k..k+3;
// kSingle: coefficient k alone.
enum class Mode : std::uint8_t { kGroupThenSplit, kSplit, kGroup, kSingle };

struct Entry {
  std::uint8_t coefficient;
  Mode mode;
};

// For each set of a group's coefficients left over (bit j for coefficient
// first + j): their entries as four slots for the front of the next list,
// the last one made first at the top and unused slots below, with
// coefficients counted from `first`; and how many there are.
struct LeftOver {
  std::uint64_t entries;
  std::uint8_t count;
};

using FourEntries = std::array<Entry, 4>;

constexpr std::array<LeftOver, 16> leftOverTable() {
  std::array<LeftOver, 16> table{};
  for (unsigned set = 0; set < 16; ++set) {
    FourEntries slots{};
    unsigned count = 0;
    for (unsigned j = 0; j < 4; ++j) {
      if (set >> j & 1) slots[3 - count++] = {static_cast<std::uint8_t>(j), Mode::kSingle};
    }
    table[set] = {std::bit_cast<std::uint64_t>(slots), static_cast<std::uint8_t>(count)};
  }
  return table;
}

constexpr std::array<LeftOver, 16> kLeftOver = leftOverTable();

// Adds a coefficient number to each of four entries at once: no byte
// carries, as coefficients stay below 64.
constexpr std::uint64_t kOnePerCoefficient =
    std::bit_cast<std::uint64_t>(FourEntries{{{1, Mode{}}, {1, Mode{}}, {1, Mode{}}, {1, Mode{}}}});

// The entries that coefficients of a group read as zero leave for the next
// pass. They go in front of the next pass's list, the last one made first.
class NextFront {
 public:
  explicit NextFront(Entry* front) : front_(front) {}

  void put(unsigned coefficient) { *--front_ = {static_cast<std::uint8_t>(coefficient), Mode::kSingle}; }

  // The group's four slots below the front are written whatever the bits
  // say; those the front does not take stay free.
  void putGroup(unsigned first, unsigned leftOver) {
    const LeftOver& set = kLeftOver[leftOver];
    const std::uint64_t entries = set.entries + first * kOnePerCoefficient;
    std::memcpy(front_ - 4, &entries, sizeof entries);
    front_ -= set.count;
  }

  Entry* front() const { return front_; }

 private:
  Entry* front_;
};

// The list holds live entries only: an entry empties exactly when the walk
// handles it, so each pass copies the entries it passes over without
// handling them into the next pass's list, and every entry from the walk's
// position to the end then takes one bit. A run of zero bits passes over as
// many entries at once.
class CoefficientWalk {
 public:
  CoefficientWalk() = default;
  CoefficientWalk(const CoefficientWalk&) = delete;
  CoefficientWalk& operator=(const CoefficientWalk&) = delete;

  void pushBack(unsigned coefficient, Mode mode) { *tail_++ = {static_cast<std::uint8_t>(coefficient), mode}; }

  // Runs one pass; `values.value(bits, k)` reads coefficient k's value and
  // `values.group(bits, k, front)` the group k..k+3, each returning false to
  // end the whole code at once. Returns false when one did.
  template <typename Values>
  bool pass(BitReader& bits, Values& values) {
    NextFront front(next_ + kFrontRoom);
    Entry* kept = next_ + kFrontRoom;
    Entry* entry = head_;
    Entry* end = tail_;
    for (;;) {
      // A run ends at the list's end or after kChunk zero bits at most, so
      // one chunk copy moves it; whatever lies past the run lands in the
      // next list's free slots.
      const std::size_t zeros =
          std::min(static_cast<std::size_t>(std::countr_zero(bits.peek(kChunk) | 1u << kChunk)),
                   static_cast<std::size_t>(end - entry));
      bits.skipPeeked(static_cast<unsigned>(zeros));
      std::memcpy(kept, entry, kChunk * sizeof(Entry));
      kept += zeros;
      entry += zeros;
      if (entry == end) break;
      if (zeros == kChunk) continue;
      bits.skipPeeked(1);  // the set bit that ended the run, among those peeked
      const unsigned k = entry->coefficient;
      const Mode mode = entry->mode;
      if (mode == Mode::kSingle) {
        ++entry;
        if (!values.value(bits, k)) return false;
      } else if (mode == Mode::kSplit) {
        entry->mode = Mode::kGroup;
        *end++ = {static_cast<std::uint8_t>(k + 4), Mode::kGroup};
        *end++ = {static_cast<std::uint8_t>(k + 8), Mode::kGroup};
        *end++ = {static_cast<std::uint8_t>(k + 12), Mode::kGroup};
      } else {
        // Both read the group at k; a kGroupThenSplit entry stays for its
        // next bit as the group of 16 after it, a kGroup one is done (so
        // what it is overwritten with is never read).
        *entry = {static_cast<std::uint8_t>(k + 4), Mode::kSplit};
        entry += mode == Mode::kGroup;
        if (!values.group(bits, k, front)) return false;
      }
    }
    std::swap(list_, next_);
    head_ = front.front();
    tail_ = kept;
    return true;
  }

 private:
  // Whatever the bits say, every slot of a pass's list, handled or not,
  // stands for coefficients no other slot has (an entry that splits keeps
  // one part and adds the others at the end), so a list never takes more
  // than 64 slots: a pass puts at most 64 in front of kFrontRoom and keeps
  // at most 64 from it on, and its own list never reaches past
  // kFrontRoom + 64. A group's four slots below the front are free because
  // its coefficients are none of those already in front, so at most 60
  // are. Chunk copies read and write up to kChunk slots past the end. Only
  // the live part of a list is ever read.
  static constexpr std::size_t kFrontRoom = 64;
  static constexpr std::size_t kChunk = 16;
  using List = std::array<Entry, kFrontRoom + 64 + kChunk>;
  std::array<List, 2> lists_;
  Entry* list_ = lists_[0].data();
  Entry* next_ = lists_[1].data();
  Entry* head_ = list_ + kFrontRoom;
  Entry* tail_ = head_;
};

// The three 20-coefficient areas each start as one group of four followed
// by a group of 16.
void startAreas(CoefficientWalk& walk) {
  for (const unsigned first : kCoefficientAreaStarts) walk.pushBack(first, Mode::kGroupThenSplit);
}

// Transform coefficients of one bit plane: a value is `plane` bits under its
// top bit, then a sign bit (1 = negative).
class PlaneValues {
 public:
  // A coefficient's flag and value take at most 1 + 15 + 1 bits, so one
  // peek holds them.
  static constexpr unsigned kMostBits = 17;

  PlaneValues(std::int32_t* block, unsigned plane) : block_(block), plane_(plane) {}

  bool value(BitReader& bits, unsigned k) {
    const std::uint32_t peeked = bits.peek(kMostBits);
    block_[coefficientOrder[k]] = valueAt(peeked);
    bits.skipPeeked(plane_ + 1);
    return true;
  }

  // Each coefficient has a flag bit first: 1 leaves it for the next pass,
  // 0 is followed by its value. Worked out without a branch on the bits,
  // which are close to random: a coefficient left over is still zero, so
  // storing zero for it changes nothing.
  bool group(BitReader& bits, unsigned first, NextFront& front) {
    const unsigned leftOver = groupValue(bits, first) | groupValue(bits, first + 1) << 1 |
                              groupValue(bits, first + 2) << 2 | groupValue(bits, first + 3) << 3;
    front.putGroup(first, leftOver);
    return true;
  }

 private:
  // Returns 1 when coefficient k is left over.
  unsigned groupValue(BitReader& bits, unsigned k) {
    const std::uint32_t peeked = bits.peek(kMostBits);
    const std::uint32_t leftOver = peeked & 1;
    const std::uint32_t valueRead = leftOver - 1;  // all ones or none
    block_[coefficientOrder[k]] = static_cast<std::int32_t>(static_cast<std::uint32_t>(valueAt(peeked >> 1)) & valueRead);
    bits.skipPeeked(1 + ((plane_ + 1) & valueRead));
    return leftOver;
  }

  std::int32_t valueAt(std::uint32_t peeked) const {
    const std::uint32_t top = 1u << plane_;
    const std::uint32_t magnitude = (peeked & (top - 1)) | top;
    const std::uint32_t negative = 0u - ((peeked >> plane_) & 1);
    return static_cast<std::int32_t>((magnitude ^ negative) - negative);
  }

  std::int32_t* block_;
  unsigned plane_;
};

// At bit plane 0 a value is its sign bit alone, so a group takes 4 to 8
// bits: each coefficient's flag, followed by a sign when the flag is 0.
// For every value of the next 8 bits: the values they give the four
// coefficients (0 for one left over), which are left over, and the bits
// taken.
struct SignGroup {
  std::array<std::int8_t, 4> values;
  std::uint8_t leftOver;  // bit j for coefficient first + j
  std::uint8_t length;
};

constexpr std::array<SignGroup, 256> signGroups() {
  std::array<SignGroup, 256> groups{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    SignGroup& group = groups[bits];
    unsigned at = 0;
    for (unsigned j = 0; j < 4; ++j) {
      if (bits >> at++ & 1) {
        group.leftOver = static_cast<std::uint8_t>(group.leftOver | 1u << j);
      } else {
        group.values[j] = bits >> at++ & 1 ? -1 : 1;
      }
    }
    group.length = static_cast<std::uint8_t>(at);
  }
  return groups;
}

constexpr std::array<SignGroup, 256> kSignGroups = signGroups();

// Transform coefficients of bit plane 0, the last pass: a value is its
// sign bit (1 = negative) under a top bit of 1.
class SignValues {
 public:
  explicit SignValues(std::int32_t* block) : block_(block) {}

  bool value(BitReader& bits, unsigned k) {
    block_[coefficientOrder[k]] = bits.readBit() ? -1 : 1;
    return true;
  }

  // A coefficient left over is still zero, so storing zero for it changes
  // nothing and every store can be made.
  bool group(BitReader& bits, unsigned first, NextFront& front) {
    const SignGroup& group = kSignGroups[bits.peek(8)];
    bits.skipPeeked(group.length);
    block_[coefficientOrder[first]] = group.values[0];
    block_[coefficientOrder[first + 1]] = group.values[1];
    block_[coefficientOrder[first + 2]] = group.values[2];
    block_[coefficientOrder[first + 3]] = group.values[3];
    front.putGroup(first, group.leftOver);
    return true;
  }

 private:
  std::int32_t* block_;
};

// Residue values of one bit plane, counting the uses the residue is cut
// after.
class ResidueValues {
 public:
  ResidueValues(std::uint8_t* residue, unsigned usesAllowed) : residue_(residue), usesAllowed_(usesAllowed) {}

  // Earlier values take one bit each: a set bit moves them `mask` further
  // from zero. Returns false once the cut is reached.
  bool refine(BitReader& bits, unsigned mask) {
    mask_ = mask;
    const std::size_t earlier = nonZero_;
    for (std::size_t i = 0; i < earlier; ++i) {
      if (!bits.readBit()) continue;
      std::uint8_t& value = residue_[madeNonZero_[i]];
      // Values are signed bytes; refinement moves them away from zero.
      value = static_cast<std::uint8_t>(value & 0x80 ? value - mask : value + mask);
      if (++uses_ == usesAllowed_) return false;
    }
    return true;
  }

  bool value(BitReader& bits, unsigned k) {
    const std::uint8_t position = coefficientOrder[k];
    residue_[position] = static_cast<std::uint8_t>(bits.readBit() ? 0u - mask_ : mask_);
    madeNonZero_[nonZero_++] = position;
    return ++uses_ != usesAllowed_;
  }

  bool group(BitReader& bits, unsigned first, NextFront& front) {
    for (unsigned k = first; k < first + 4; ++k) {
      if (bits.readBit()) {
        front.put(k);
      } else if (!value(bits, k)) {
        return false;
      }
    }
    return true;
  }

 private:
  std::uint8_t* residue_;
  unsigned usesAllowed_;
  unsigned uses_ = 0;
  unsigned mask_ = 0;
  std::array<std::uint8_t, 64> madeNonZero_;  // block positions, in order; [0, nonZero_) is set
  std::size_t nonZero_ = 0;
};

}  // namespace

bool readTransformCoefficients(BitReader& stream, std::int32_t* block) {
  // A local reader: stores to the block could alias the caller's reader and
  // would keep its state out of registers.
  BitReader bits = stream;
  CoefficientWalk walk;
  startAreas(walk);
  // Coefficient 0 is the DC, sent apart.
  walk.pushBack(1, Mode::kSingle);
  walk.pushBack(2, Mode::kSingle);
  walk.pushBack(3, Mode::kSingle);
  const unsigned planes = bits.read(kCoefficientPlanesBits);
  for (unsigned plane = planes; plane-- > 1;) {
    PlaneValues values(block, plane);
    walk.pass(bits, values);
  }
  if (planes != 0) {
    SignValues values(block);
    walk.pass(bits, values);
  }
  stream = bits;
  return planes != 0;
}

void readResidue(BitReader& bits, unsigned maskCount, std::uint8_t* residue) {
  CoefficientWalk walk;
  startAreas(walk);
  walk.pushBack(0, Mode::kGroup);
  ResidueValues values(residue, maskCount + 1);
  for (unsigned mask = 1u << bits.read(kResidueExponentBits); mask != 0; mask >>= 1) {
    if (!values.refine(bits, mask) || !walk.pass(bits, values)) return;
  }
}

}  // namespace zet
