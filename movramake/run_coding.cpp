#include "run_coding.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "scan_orders.h"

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

std::uint64_t sameAsNextOf(const BlockSamples& values) {
  std::uint64_t same = 0;
  for (unsigned i = 0; i < 63; ++i) same |= std::uint64_t{values[i] == values[i + 1]} << i;
  return same;
}

// The splitter's steps on 16 values at a time (SSE2, every x86-64 has it).
__m128i load16(const std::uint8_t* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)); }

void store16(std::array<std::uint8_t, 16>& to, __m128i values) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to.data()), values);
}

// The two 64-bit halves of sums of absolute differences added up.
std::uint32_t laneTotal(__m128i sums) {
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

// `value` in every lane, spread through one 32-bit lane first: cheaper than a
// byte broadcast in SSE2.
__m128i broadcast(std::uint8_t value) { return _mm_set1_epi32(static_cast<int>(value * 0x01010101u)); }

// How many of the rising spreads are at most `threshold`, at most `room` (up to 16).
unsigned countWithin(const std::array<std::uint8_t, 16>& spreads, std::uint32_t threshold, unsigned room) {
  const __m128i limit = _mm_set1_epi8(static_cast<char>(std::min<std::uint32_t>(threshold, 255)));
  const __m128i over = _mm_subs_epu8(load16(spreads.data()), limit);
  const auto within = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())));
  // The lowest set bit of `within + 1` is its first clear one.
  return static_cast<unsigned>(std::countr_zero((within + 1) | (1u << room)));
}

// `value` taken into sorted lanes whose unused tail holds 255: each lane
// becomes the larger of its left neighbour and the value, unless it is
// already smaller.
__m128i insertSorted(__m128i sorted, std::uint8_t value) {
  const __m128i spread = broadcast(value);
  return _mm_min_epu8(_mm_max_epu8(_mm_slli_si128(sorted, 1), spread), sorted);
}

// The sum of |value - sample| over `count` samples; up to 15 bytes past them are read.
std::uint32_t distanceSum(const std::uint8_t* samples, unsigned count, std::uint8_t value) {
  static constexpr std::array<std::uint8_t, 32> kLeading = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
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
    for (unsigned u = 0; u < steps.usedCount[scan]; ++u) {
      const unsigned r = steps.used[scan][u];
      const __m128i taken = load16(steps.taken[scan].data() + 16 * r);
      sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(sizes[r], taken), _mm_setzero_si128()));
      if (saturated) sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(fullSteps[r], taken), _mm_setzero_si128()));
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
  // the start's own value taken in. Lanes past the block's end are never read.
  __m128i high = _mm_setzero_si128();
  __m128i low = _mm_set1_epi8(-1);
  const __m128i firstLane = _mm_cvtsi32_si128(0xFF);
  for (unsigned start = 64; start-- > 0;) {
    Start& at = starts_[start];
    const __m128i value = broadcast(samples_[start]);
    high = _mm_max_epu8(_mm_slli_si128(high, 1), value);
    low = _mm_min_epu8(_mm_or_si128(_mm_slli_si128(low, 1), firstLane), value);
    store16(at.spread, _mm_sub_epi8(high, low));
    at.sorted.fill(255);
    at.sortedCount = 0;
  }
}

void RunSplitter::growTo(Start& at, unsigned start, unsigned length) {
  // Lanes from `length` on set, the ones before clear.
  static constexpr std::array<std::uint8_t, 32> kPadding = {
      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  __m128i sorted;
  const bool oneValue = at.spread[length - 1] == 0;
  if (oneValue) {
    // Nearly half the runs repeat one value: sorted without inserting anything.
    at.median = samples_[start];
    sorted = _mm_max_epu8(_mm_set1_epi8(static_cast<char>(at.median)), load16(kPadding.data() + 16 - length));
    store16(at.sorted, sorted);
  } else {
    if (length < at.sortedCount) {
      at.sorted.fill(255);
      at.sortedCount = 0;
    }
    sorted = load16(at.sorted.data());
    for (unsigned i = at.sortedCount; i < length; ++i) sorted = insertSorted(sorted, samples_[start + i]);
    store16(at.sorted, sorted);
    // Both middle values are the same one when `length` is odd.
    at.median = static_cast<std::uint8_t>((at.sorted[(length - 1) / 2] + at.sorted[length / 2]) / 2);
  }
  at.sortedCount = length;
  if (cellErrors_) {
    at.error = distanceSum(cells_.data() + 4 * start, 4 * length, at.median);
  } else if (oneValue) {
    at.error = 0;
  } else {
    // The run's own values: the sorted lanes, less what their 255 padding adds.
    at.error = laneTotal(_mm_sad_epu8(sorted, _mm_set1_epi8(static_cast<char>(at.median)))) -
               (16 - length) * (255u - at.median);
  }
}

template <typename Visit>
RunSplit RunSplitter::cut(std::uint32_t threshold, Visit&& visitRun) {
  RunSplit split;
  std::uint64_t differing = 0;  // bit s: run s starts with a value unlike the one before it
  std::uint8_t previous = 0;
  for (unsigned start = 0; start < 64;) {
    Start& at = starts_[start];
    const unsigned room = std::min(16u, 64 - start);
    const unsigned length = countWithin(at.spread, threshold, room);
    split.nextThreshold = std::min<std::uint32_t>(split.nextThreshold, length < room ? at.spread[length] : 256);
    if (length != at.sortedCount) growTo(at, start, length);
    differing |= std::uint64_t{at.median != previous} << start;
    previous = at.median;
    split.error += at.error;
    visitRun(start, length, at.median);
    start += length;
  }
  split.sameAsNext = kAllSame & ~(differing >> 1);
  return split;
}

RunSplit RunSplitter::split(std::uint32_t threshold) {
  return cut(threshold, [](unsigned, unsigned, std::uint8_t) {});
}

RunSplit RunSplitter::split(std::uint32_t threshold, BlockSamples& filled) {
  return cut(threshold, [&](unsigned start, unsigned length, std::uint8_t value) {
    std::fill_n(filled.begin() + start, length, value);
  });
}

RunFill fillRuns(const BlockSamples& scannedSamples, std::uint32_t threshold) {
  RunFill fill{};
  fill.nextThreshold = RunSplitter(scannedSamples).split(threshold, fill.values).nextThreshold;
  return fill;
}

RunSegments segmentRuns(const BlockSamples& filled) {
  RunSegments out;
  out.lastAlone = walkSegments(sameAsNextOf(filled), [&](unsigned start, unsigned length, bool repeat) {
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
  const std::uint32_t segmentCost = runCost + 256;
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
