#include "movramake/blocks/run_coding.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "zetutil/movra/format/rate_units.h"
#include "zetutil/movra/format/scan_orders.h"

namespace movra {
namespace {

// Positions 0..62 each marked as filled like their successor.
constexpr std::uint64_t kAllSame = ~std::uint64_t{0} >> 1;

// Walks the segments of a filled block as the decoder takes them: from
// position 0 while two or more positions are left, `visit(start, length,
// repeat)` for each. True when position 63 is left over for one more colour.
template <typename Visit>
bool walkSegments(std::uint64_t sameAsNext, Visit&& visit) {
  unsigned i = 0;
  while (i < 63) {
    const bool repeat = (sameAsNext >> i) & 1;
    unsigned length = 0;
    if (repeat) {
      // Bit 63 is clear, so the count of equal successors stops at the block's end.
      length = std::min(16u, 1 + static_cast<unsigned>(std::countr_one(sameAsNext >> i)));
    } else {
      // A literal takes each following position up to 62 that differs from its
      // successor; one that reached position 62 takes the last position too.
      const auto differing = static_cast<unsigned>(std::countr_zero(sameAsNext >> (i + 1)));
      length = 1 + std::min({differing, 62 - i, 15u});
      if (i + length == 63 && length < 16) ++length;
    }
    visit(i, length, repeat);
    i += length;
  }
  return i == 63;
}

// The splitter's steps on 16 values at a time (SSE2, every x86-64 has it).
__m128i load16(const std::uint8_t* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)); }

void store16(std::uint8_t* to, __m128i values) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), values);
}

// Bit i: values[i] and values[i + 1] are equal (i < 63).
std::uint64_t sameAsNextOf(const std::uint8_t* values) {
  std::uint64_t same = 0;
  for (unsigned part = 0; part < 4; ++part) {
    const __m128i these = load16(values + 16 * part);
    // The last part's successors shifted down in place: nothing is read past the block.
    const __m128i next = part < 3 ? load16(values + 16 * part + 1) : _mm_srli_si128(these, 1);
    const auto equal = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(these, next)));
    same |= std::uint64_t{equal} << (16 * part);
  }
  return same & kAllSame;
}

// The two 64-bit halves of sums of absolute differences added up.
std::uint32_t laneTotal(__m128i sums) {
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

// `value` in every lane, spread through one 32-bit lane first: cheaper than a
// byte broadcast in SSE2.
__m128i broadcast(std::uint8_t value) { return _mm_set1_epi32(static_cast<int>(value * 0x01010101u)); }

// Bit s: the run at s ends with a spread within `threshold` (at least 1);
// `ends` holds each ending spread less 1.
std::uint64_t endingWithin(const std::array<std::uint8_t, 64>& ends, std::uint32_t threshold) {
  const __m128i limit = _mm_set1_epi8(static_cast<char>(std::min<std::uint32_t>(threshold, 255) - 1));
  std::uint64_t within = 0;
  for (unsigned part = 0; part < 4; ++part) {
    const __m128i over = _mm_subs_epu8(load16(ends.data() + 16 * part), limit);
    const auto mask = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())));
    within |= std::uint64_t{mask} << (16 * part);
  }
  return within;
}

std::uint8_t smallest(const std::array<std::uint8_t, 64>& values) {
  __m128i least = _mm_min_epu8(_mm_min_epu8(load16(values.data()), load16(values.data() + 16)),
                               _mm_min_epu8(load16(values.data() + 32), load16(values.data() + 48)));
  least = _mm_min_epu8(least, _mm_srli_si128(least, 8));
  least = _mm_min_epu8(least, _mm_srli_si128(least, 4));
  least = _mm_min_epu8(least, _mm_srli_si128(least, 2));
  least = _mm_min_epu8(least, _mm_srli_si128(least, 1));
  return static_cast<std::uint8_t>(_mm_cvtsi128_si32(least));
}

// `value` taken into sorted lanes whose unused tail holds 255: each lane
// becomes the larger of its left neighbour and the value, unless it is
// already smaller.
__m128i insertSorted(__m128i sorted, std::uint8_t value) {
  const __m128i spread = broadcast(value);
  return _mm_min_epu8(_mm_max_epu8(_mm_slli_si128(sorted, 1), spread), sorted);
}

// Loaded from 16 - n: lanes before n set (`kLeading`) or clear (`kTrailing`).
constexpr std::array<std::uint8_t, 32> kLeading = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::array<std::uint8_t, 32> kTrailing = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// 1 << the most values a run from each start can take.
constexpr std::array<std::uint32_t, 64> kRoomBits = [] {
  std::array<std::uint32_t, 64> bits{};
  for (unsigned start = 0; start < 64; ++start) bits[start] = 1u << std::min(16u, 64 - start);
  return bits;
}();

// The sum of |value - sample| over `count` samples; up to 15 bytes past them are read.
std::uint32_t distanceSum(const std::uint8_t* samples, unsigned count, std::uint8_t value) {
  const __m128i spread = _mm_set1_epi8(static_cast<char>(value));
  __m128i sums = _mm_setzero_si128();
  unsigned i = 0;
  for (; i + 16 <= count; i += 16) sums = _mm_add_epi64(sums, _mm_sad_epu8(load16(samples + i), spread));
  if (i < count) {
    // Lanes past the end count as `value` itself, which adds nothing.
    const __m128i keep = load16(kLeading.data() + 16 - (count - i));
    const __m128i tail = _mm_or_si128(_mm_and_si128(keep, load16(samples + i)), _mm_andnot_si128(keep, spread));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(tail, spread));
  }
  return laneTotal(sums);
}

// Every step a scan order takes between two positions a < b has a lane in
// one table: lane 64k + a for b = a + kNeighbourSteps[k], and one of the
// lanes after 256 for the few longer jumps. Each block measures all the
// lanes at once and each order adds up the 63 lanes it takes.
constexpr std::array<unsigned, 4> kNeighbourSteps = {1, 7, 8, 9};
constexpr unsigned kJumpLanes = 32;  // the orders take 30 distinct longer jumps
constexpr unsigned kStepRegisters = (256 + kJumpLanes) / 16;

struct ScanSteps {
  std::array<std::array<std::uint8_t, 2>, kJumpLanes> jumps{};  // (a, b); unused ones (0, 0)
  std::array<std::array<std::uint8_t, 16 * kStepRegisters>, zet::kRunScanOrders> taken{};  // 0xFF: a step of that order
  // The registers of `taken` with any step of that order, the rest adding nothing.
  std::array<std::array<std::uint8_t, kStepRegisters>, zet::kRunScanOrders> used{};
  std::array<unsigned, zet::kRunScanOrders> usedCount{};
};

const ScanSteps& scanSteps() {
  static const ScanSteps steps = [] {
    ScanSteps made;
    unsigned jumpCount = 0;
    for (unsigned scan = 0; scan < zet::kRunScanOrders; ++scan) {
      const zet::BlockOrder& order = zet::runScanOrders[scan];
      for (unsigned k = 1; k < 64; ++k) {
        const std::uint8_t a = std::min(order[k - 1], order[k]), b = std::max(order[k - 1], order[k]);
        const auto neighbour = std::find(kNeighbourSteps.begin(), kNeighbourSteps.end(), b - a);
        unsigned lane = 0;
        if (neighbour != kNeighbourSteps.end()) {
          lane = 64 * static_cast<unsigned>(neighbour - kNeighbourSteps.begin()) + a;
        } else {
          const std::array<std::uint8_t, 2> jump = {a, b};
          const auto* known = std::find(made.jumps.begin(), made.jumps.begin() + jumpCount, jump);
          if (known == made.jumps.begin() + jumpCount) made.jumps[jumpCount++] = jump;
          lane = 256 + static_cast<unsigned>(known - made.jumps.begin());
        }
        made.taken[scan][lane] = 0xFF;
      }
      for (unsigned r = 0; r < kStepRegisters; ++r) {
        const auto* from = made.taken[scan].begin() + 16 * r;
        if (std::find(from, from + 16, 0xFF) == from + 16) continue;
        made.used[scan][made.usedCount[scan]++] = static_cast<std::uint8_t>(r);
      }
    }
    return made;
  }();
  return steps;
}

}  // namespace

unsigned chooseRunScan(const BlockSamples& samples) {
  const ScanSteps& steps = scanSteps();
  std::array<std::uint8_t, 64 + 16> padded{};
  std::copy(samples.begin(), samples.end(), padded.begin());
  std::array<std::uint8_t, kJumpLanes> jumps{};
  for (unsigned j = 0; j < kJumpLanes; ++j) {
    jumps[j] = static_cast<std::uint8_t>(std::abs(samples[steps.jumps[j][0]] - samples[steps.jumps[j][1]]));
  }
  // Each lane's |step|.
  __m128i sizes[kStepRegisters];
  for (unsigned k = 0; k < kNeighbourSteps.size(); ++k) {
    for (unsigned part = 0; part < 4; ++part) {
      const __m128i from = load16(padded.data() + 16 * part);
      const __m128i to = load16(padded.data() + 16 * part + kNeighbourSteps[k]);
      sizes[4 * k + part] = _mm_or_si128(_mm_subs_epu8(from, to), _mm_subs_epu8(to, from));
    }
  }
  for (unsigned part = 0; part < kJumpLanes / 16; ++part) sizes[16 + part] = load16(jumps.data() + 16 * part);
  // Each lane's cost is |step| + 1 where the step is not 0, in one byte: a
  // step of 255 saturates there and takes its missing 1 from `fullSteps`,
  // added only in the rare blocks that have one.
  const __m128i one = _mm_set1_epi8(1);
  __m128i fullSteps[kStepRegisters];
  __m128i anyFull = _mm_setzero_si128();
  for (unsigned r = 0; r < kStepRegisters; ++r) {
    const __m128i full = _mm_cmpeq_epi8(sizes[r], _mm_set1_epi8(-1));
    anyFull = _mm_or_si128(anyFull, full);
    fullSteps[r] = _mm_and_si128(full, one);
    sizes[r] = _mm_adds_epu8(sizes[r], _mm_min_epu8(sizes[r], one));
  }
  const bool saturated = _mm_movemask_epi8(anyFull) != 0;

  unsigned best = 0;
  std::uint32_t bestCost = ~0u;
  for (unsigned scan = 0; scan < zet::kRunScanOrders; ++scan) {
    __m128i sums = _mm_setzero_si128();
    const std::uint8_t* taken = steps.taken[scan].data();
    const std::uint8_t* used = steps.used[scan].data();
    const unsigned usedCount = steps.usedCount[scan];
    for (unsigned u = 0; u < usedCount; ++u) {
      sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(sizes[used[u]], load16(taken + 16 * used[u])),
                                              _mm_setzero_si128()));
    }
    if (saturated) {
      for (unsigned u = 0; u < usedCount; ++u) {
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(fullSteps[used[u]], load16(taken + 16 * used[u])),
                                                _mm_setzero_si128()));
      }
    }
    const std::uint32_t cost = 1 + laneTotal(sums);
    if (cost < bestCost) {
      bestCost = cost;
      best = scan;
    }
  }
  return best;
}

BlockSamples scanned(const BlockSamples& samples, unsigned scan) {
  BlockSamples out{};
  for (unsigned k = 0; k < 64; ++k) out[k] = samples[zet::runScanOrders[scan][k]];
  return out;
}

std::array<std::uint8_t, 256> scannedCells(const std::array<std::uint8_t, 256>& area, unsigned scan) {
  std::array<std::uint8_t, 256> cells{};
  for (unsigned k = 0; k < 64; ++k) {
    const unsigned position = zet::runScanOrders[scan][k];
    const unsigned top = (position / 8) * 32 + (position % 8) * 2;
    cells[4 * k] = area[top];
    cells[4 * k + 1] = area[top + 1];
    cells[4 * k + 2] = area[top + 16];
    cells[4 * k + 3] = area[top + 17];
  }
  return cells;
}

RunSplitter::RunSplitter(const BlockSamples& scannedSamples) : cellErrors_(false) { setUp(scannedSamples); }

RunSplitter::RunSplitter(const BlockSamples& scannedSamples, const std::array<std::uint8_t, 256>& cells)
    : cellErrors_(true) {
  std::copy(cells.begin(), cells.end(), cells_.begin());
  setUp(scannedSamples);
}

void RunSplitter::setUp(const BlockSamples& scannedSamples) {
  std::copy(scannedSamples.begin(), scannedSamples.end(), samples_.begin());
  // Lane n of `high` and `low`: the largest and smallest of the n + 1 values
  // from a start, which follow from the next start's shifted up one lane with
  // the start's own value taken in.
  __m128i high = _mm_setzero_si128();
  __m128i low = _mm_set1_epi8(-1);
  const __m128i firstLane = _mm_cvtsi32_si128(0xFF);
  for (unsigned start = 64; start-- > 0;) {
    const __m128i value = broadcast(samples_[start]);
    high = _mm_max_epu8(_mm_slli_si128(high, 1), value);
    low = _mm_min_epu8(_mm_or_si128(_mm_slli_si128(low, 1), firstLane), value);
    __m128i spread = _mm_sub_epi8(high, low);
    if (start > 48) spread = _mm_and_si128(spread, load16(kLeading.data() + start - 48));
    store16(spreads_[start].data(), spread);
    store16(spreads_[start].data() + 16, _mm_setzero_si128());
  }
  cutFromScratch();
}

void RunSplitter::cutFromScratch() {
  // At threshold 0 the runs are the strings of equal values, cut every 16.
  // Every position is first taken as a run of its own value, as most are,
  // then the strings of two or more are put right one by one.
  const std::uint64_t same = sameAsNextOf(samples_.data());
  const __m128i one = _mm_set1_epi8(1);
  for (unsigned part = 0; part < 4; ++part) {
    const __m128i these = load16(samples_.data() + 16 * part);
    const __m128i next = load16(samples_.data() + 16 * part + 1);
    store16(counts_.data() + 16 * part, one);
    store16(medians_.data() + 16 * part, these);
    // A run of one value is ended by the step to the next, 255 where it is 0.
    const __m128i step = _mm_or_si128(_mm_subs_epu8(these, next), _mm_subs_epu8(next, these));
    store16(ends_.data() + 16 * part, _mm_sub_epi8(step, one));
  }
  ends_[63] = 255;
  std::uint32_t error = 0;
  if (cellErrors_) {
    // Each position's distances to its 4 cells: in 16-bit pairs, then the pairs added.
    const __m128i pairOfOnes = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (unsigned part = 0; part < 16; ++part) {
      std::uint32_t four = 0;
      std::memcpy(&four, samples_.data() + 4 * part, 4);
      __m128i values = _mm_cvtsi32_si128(static_cast<int>(four));
      values = _mm_unpacklo_epi8(values, values);
      values = _mm_unpacklo_epi16(values, values);
      const __m128i cells = load16(cells_.data() + 16 * part);
      const __m128i distances = _mm_or_si128(_mm_subs_epu8(cells, values), _mm_subs_epu8(values, cells));
      const __m128 low = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpacklo_epi8(distances, zero), pairOfOnes));
      const __m128 high = _mm_castsi128_ps(_mm_madd_epi16(_mm_unpackhi_epi8(distances, zero), pairOfOnes));
      const __m128i positions = _mm_add_epi32(_mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0))),
                                              _mm_castps_si128(_mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1))));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(errors_.data() + 4 * part), positions);
      sums = _mm_add_epi32(sums, positions);
    }
    sums = _mm_add_epi32(sums, _mm_srli_si128(sums, 8));
    error = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_add_epi32(sums, _mm_srli_si128(sums, 4))));
  } else {
    errors_.fill(0);
  }
  std::uint64_t runStarts = ~(same << 1);
  for (std::uint64_t strings = same & ~(same << 1); strings != 0; strings &= strings - 1) {
    auto start = static_cast<unsigned>(std::countr_zero(strings));
    const std::uint8_t value = samples_[start];
    for (;;) {
      // Bit 63 of `same` is clear, so the count stops at the block's end.
      const unsigned length = std::min(16u, 1 + static_cast<unsigned>(std::countr_one(same >> start)));
      counts_[start] = static_cast<std::uint8_t>(length);
      store16(sorted_[start].data(), _mm_or_si128(broadcast(value), load16(kTrailing.data() + 16 - length)));
      if (cellErrors_) errors_[start] = distanceSum(cells_.data() + 4 * start, 4 * length, value);
      // Only the last of the string's values has a step to the next.
      ends_[start + length - 1] = 255;
      ends_[start] = static_cast<std::uint8_t>(spreads_[start][length] - 1);
      start += length;
      if (start == 64 || ((same >> (start - 1)) & 1) == 0) break;
      // The string goes on past 16 values in a run of its own.
      runStarts |= std::uint64_t{1} << start;
    }
  }
  threshold_ = 0;
  runStarts_ = runStarts;
  // Runs cut off a longer string of one value are filled like the run before.
  differing_ = runStarts & ~(same << 1);
  error_ = error;
}

void RunSplitter::growTo(unsigned start, unsigned length) {
  const std::uint8_t* values = samples_.data() + start;
  std::uint8_t* sortedLanes = sorted_[start].data();
  const bool oneValue = spreads_[start][length - 1] == 0;
  __m128i sorted;
  std::uint8_t median = values[0];
  if (oneValue) {
    // Nearly half the runs repeat one value: sorted without inserting anything.
    sorted = _mm_or_si128(broadcast(median), load16(kTrailing.data() + 16 - length));
    store16(sortedLanes, sorted);
  } else {
    unsigned have = counts_[start];
    // A run of one value keeps no sorted values.
    if (have <= 1 || length < have) {
      sorted = _mm_set1_epi8(-1);
      have = 0;
    } else {
      sorted = load16(sortedLanes);
    }
    for (unsigned i = have; i < length; ++i) sorted = insertSorted(sorted, values[i]);
    store16(sortedLanes, sorted);
    // Both middle values are the same one when `length` is odd.
    median = static_cast<std::uint8_t>((sortedLanes[(length - 1) / 2] + sortedLanes[length / 2]) / 2);
  }
  counts_[start] = static_cast<std::uint8_t>(length);
  medians_[start] = median;
  if (cellErrors_) {
    errors_[start] = distanceSum(cells_.data() + 4 * start, 4 * length, median);
  } else if (oneValue) {
    errors_[start] = 0;
  } else {
    // The run's own values: the sorted lanes, less what their 255 padding adds.
    errors_[start] = laneTotal(_mm_sad_epu8(sorted, broadcast(median))) - (16 - length) * (255u - median);
  }
}

void RunSplitter::recut(std::uint64_t changing) {
  // The cut kept in locals: the stores to `ends_` would otherwise make the
  // compiler reload every member after each of them.
  std::uint64_t runStarts = runStarts_, differing = differing_;
  std::uint32_t error = error_;
  const __m128i limit = _mm_set1_epi8(static_cast<char>(std::min<std::uint32_t>(threshold_, 255)));
  while (changing != 0) {
    const auto first = static_cast<unsigned>(std::countr_zero(changing));
    const std::uint64_t before = runStarts & ((std::uint64_t{1} << first) - 1);
    std::uint8_t previous = before != 0 ? medians_[63 - std::countl_zero(before)] : 0;
    // The new cut goes its own way until it meets one of these again.
    const std::uint64_t staying = runStarts & ~changing;
    std::uint64_t newStarts = 0, newDiffering = 0;
    unsigned start = first;
    do {
      const std::uint64_t bit = std::uint64_t{1} << start;
      const std::uint8_t* spread = spreads_[start].data();
      const auto within = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(load16(spread), limit), _mm_setzero_si128())));
      // The lowest set bit of `within + 1` is its first clear one.
      const auto length = static_cast<unsigned>(std::countr_zero((within + 1) | kRoomBits[start]));
      if (length != counts_[start]) {
        // Every old start redone here changes its run.
        if ((runStarts & bit) != 0) error -= errors_[start];
        growTo(start, length);
      }
      error += errors_[start];
      // 255 where no spread ended the run.
      ends_[start] = static_cast<std::uint8_t>(spread[length] - 1);
      const std::uint8_t median = medians_[start];
      newStarts |= bit;
      newDiffering |= std::uint64_t{median != previous} << start;
      previous = median;
      start += length;
    } while (start < 64 && ((staying >> start) & 1) == 0);
    // Positions `first` up to `start` are cut anew; the old starts among them
    // that the new cut passes over go.
    const std::uint64_t redone = (~std::uint64_t{0} >> (64 - start)) & (~std::uint64_t{0} << first);
    for (std::uint64_t gone = runStarts & redone & ~newStarts; gone != 0; gone &= gone - 1) {
      const auto at = static_cast<unsigned>(std::countr_zero(gone));
      error -= errors_[at];
      ends_[at] = 255;
    }
    runStarts = (runStarts & ~redone) | newStarts;
    differing = (differing & ~redone) | newDiffering;
    changing &= ~redone;
    if (start < 64) {
      // The old cut from here on stays; only its first run's neighbour is new.
      const std::uint64_t bit = std::uint64_t{1} << start;
      differing = (differing & ~bit) | std::uint64_t{medians_[start] != previous} << start;
    }
  }
  runStarts_ = runStarts;
  differing_ = differing;
  error_ = error;
}

RunSplit RunSplitter::split(std::uint32_t threshold) {
  if (threshold < threshold_) cutFromScratch();
  if (threshold > threshold_) {
    threshold_ = threshold;
    recut(endingWithin(ends_, threshold));
  }
  RunSplit split;
  split.error = error_;
  split.nextThreshold = smallest(ends_) + 1u;
  split.sameAsNext = kAllSame & ~(differing_ >> 1);
  return split;
}

RunSplit RunSplitter::split(std::uint32_t threshold, BlockSamples& filled) {
  const RunSplit cut = split(threshold);
  for (std::uint64_t left = runStarts_; left != 0; left &= left - 1) {
    const auto start = static_cast<unsigned>(std::countr_zero(left));
    const std::uint64_t after = left & (left - 1);
    const unsigned end = after != 0 ? static_cast<unsigned>(std::countr_zero(after)) : 64;
    std::fill(filled.begin() + start, filled.begin() + end, medians_[start]);
  }
  return cut;
}

RunFill fillRuns(const BlockSamples& scannedSamples, std::uint32_t threshold) {
  RunFill fill{};
  fill.nextThreshold = RunSplitter(scannedSamples).split(threshold, fill.values).nextThreshold;
  return fill;
}

RunSegments segmentRuns(const BlockSamples& filled) {
  RunSegments out;
  out.lastAlone = walkSegments(sameAsNextOf(filled.data()), [&](unsigned start, unsigned length, bool repeat) {
    out.segments[out.count++] = {static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(length), repeat};
  });
  return out;
}

namespace {

// Bit i: bits i..i+15 are all set.
std::uint64_t sixteenSetFrom(std::uint64_t bits) {
  bits &= bits >> 1;
  bits &= bits >> 2;
  bits &= bits >> 4;
  return bits & bits >> 8;
}

}  // namespace

std::uint32_t runBlockCost(std::uint64_t sameAsNext, std::uint32_t runCost, std::uint32_t colourCost) {
  // Each segment takes a run value and its one-colour flag bit.
  const std::uint32_t segmentCost = runCost + zet::kRateUnitsPerBit;
  // Positions unlike both neighbours; position 63 has only the one before.
  const std::uint64_t lone = ~sameAsNext & ~(sameAsNext << 1);
  // While neither a repeat nor a string of lone positions outgrows 16
  // positions, every repeat is one segment and every string of lone positions
  // one literal, but for position 63 alone after a repeat, which takes just
  // its colour.
  if (sixteenSetFrom(sameAsNext) == 0 && (sixteenSetFrom(lone) & lone >> 16) == 0) {
    // Repeats and lone positions never share a position, so one count takes in both.
    const std::uint64_t repeatStarts = sameAsNext & ~(sameAsNext << 1);
    const std::uint64_t literalStarts = lone & ~(lone << 1);
    const std::uint32_t lastAlone = (lone >> 63) & ~(lone >> 62) & 1;
    return (static_cast<std::uint32_t>(std::popcount(repeatStarts | literalStarts)) - lastAlone) * segmentCost +
           static_cast<std::uint32_t>(std::popcount(repeatStarts | lone)) * colourCost;
  }
  std::uint32_t cost = 0;
  const bool lastAlone = walkSegments(sameAsNext, [&](unsigned, unsigned length, bool repeat) {
    cost += segmentCost + (repeat ? 1 : length) * colourCost;
  });
  return lastAlone ? cost + colourCost : cost;
}

}  // namespace movra
