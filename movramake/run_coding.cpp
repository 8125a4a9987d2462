#include "run_coding.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "scan_orders.h"

namespace movra {
namespace {

// Positions 0..62 each marked as filled like their successor.
constexpr std::uint64_t kAllSame = ~std::uint64_t{0} >> 1;

// Walks the segments of a filled block as the decoder takes them: from
// position 0 while at most one position is left, `visit(start, length,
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

}  // namespace

unsigned chooseRunScan(const BlockSamples& samples) {
  unsigned best = 0;
  std::uint32_t bestCost = ~0u;
  for (unsigned scan = 0; scan < zet::kRunScanOrders; ++scan) {
    const zet::BlockOrder& order = zet::runScanOrders[scan];
    std::uint32_t cost = 1;
    for (unsigned k = 1; k < 64; ++k) {
      const int step = samples[order[k]] - samples[order[k - 1]];
      cost += static_cast<std::uint32_t>(std::abs(step)) + (step != 0 ? 1 : 0);
    }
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

RunSplitter::RunSplitter(const BlockSamples& scannedSamples) : samples_(scannedSamples), width_(1) {
  std::copy(scannedSamples.begin(), scannedSamples.end(), measured_.begin());
}

RunSplitter::RunSplitter(const BlockSamples& scannedSamples, const std::array<std::uint8_t, 256>& cells)
    : samples_(scannedSamples), measured_(cells), width_(4) {}

RunSplitter::Start& RunSplitter::startAt(unsigned start) {
  Start& at = starts_[start];
  if ((started_ >> start) & 1) return at;
  started_ |= std::uint64_t{1} << start;
  std::uint8_t low = samples_[start], high = low;
  for (unsigned n = 0; n < 16 && start + n < 64; ++n) {
    low = std::min(low, samples_[start + n]);
    high = std::max(high, samples_[start + n]);
    at.spread[n] = static_cast<std::uint8_t>(high - low);
  }
  at.sortedCount = 0;
  return at;
}

void RunSplitter::growTo(Start& at, unsigned start, unsigned length) {
  if (length == at.sortedCount) return;
  if (length < at.sortedCount) at.sortedCount = 0;
  for (unsigned i = at.sortedCount; i < length; ++i) {
    const std::uint8_t value = samples_[start + i];
    unsigned place = i;
    for (; place > 0 && at.sorted[place - 1] > value; --place) at.sorted[place] = at.sorted[place - 1];
    at.sorted[place] = value;
  }
  at.sortedCount = length;
  const int middle =
      length % 2 ? at.sorted[length / 2] : (at.sorted[length / 2 - 1] + at.sorted[length / 2]) / 2;
  std::uint32_t error = 0;
  for (unsigned j = start * width_; j < (start + length) * width_; ++j) {
    error += static_cast<std::uint32_t>(std::abs(middle - measured_[j]));
  }
  at.median = static_cast<std::uint8_t>(middle);
  at.error = error;
}

RunSplit RunSplitter::split(std::uint32_t threshold) {
  RunSplit split;
  split.sameAsNext = kAllSame;
  runCount_ = 0;
  for (unsigned start = 0; start < 64;) {
    Start& at = startAt(start);
    const unsigned room = std::min(16u, 64 - start);
    unsigned length = 1;
    while (length < room && at.spread[length] <= threshold) ++length;
    if (length < room) split.nextThreshold = std::min<std::uint32_t>(split.nextThreshold, at.spread[length]);
    growTo(at, start, length);
    if (runCount_ > 0 && runs_[runCount_ - 1].value != at.median) split.sameAsNext &= ~(std::uint64_t{1} << (start - 1));
    runs_[runCount_++] = {static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(length), at.median};
    split.error += at.error;
    start += length;
  }
  return split;
}

BlockSamples RunSplitter::filledValues() const {
  BlockSamples values{};
  for (unsigned r = 0; r < runCount_; ++r) {
    std::fill_n(values.begin() + runs_[r].start, runs_[r].length, runs_[r].value);
  }
  return values;
}

RunFill fillRuns(const BlockSamples& scannedSamples, std::uint32_t threshold) {
  RunSplitter splitter(scannedSamples);
  const RunSplit split = splitter.split(threshold);
  return {splitter.filledValues(), split.nextThreshold};
}

RunSegments segmentRuns(const BlockSamples& filled) {
  RunSegments out;
  out.lastAlone = walkSegments(sameAsNextOf(filled), [&](unsigned start, unsigned length, bool repeat) {
    out.segments[out.count++] = {static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(length), repeat};
  });
  return out;
}

std::uint32_t runBlockCost(std::uint64_t sameAsNext, std::uint32_t runCost, std::uint32_t colourCost) {
  std::uint32_t cost = 0;
  const bool lastAlone = walkSegments(sameAsNext, [&](unsigned, unsigned length, bool repeat) {
    cost += runCost + 256 + (repeat ? 1 : length) * colourCost;
  });
  return lastAlone ? cost + colourCost : cost;
}

}  // namespace movra
