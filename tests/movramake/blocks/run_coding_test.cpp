// RUN blocks: the scan choice and the splitter's cuts, errors and costs,
// each against the plain rule worked out the slow way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "movramake/blocks/area_candidates.h"
#include "movramake/blocks/run_coding.h"
#include "zetutil/movra/format/scan_orders.h"

namespace movra {
namespace {

struct PlainFill {
  BlockSamples values{};
  std::uint32_t nextThreshold = 256;
};

PlainFill plainFill(const BlockSamples& samples, std::uint32_t threshold) {
  PlainFill fill;
  for (unsigned start = 0; start < 64;) {
    unsigned length = 1;
    while (length < 16 && start + length < 64) {
      const auto [low, high] = std::minmax_element(samples.begin() + start, samples.begin() + start + length + 1);
      if (static_cast<std::uint32_t>(*high - *low) > threshold) {
        fill.nextThreshold = std::min<std::uint32_t>(fill.nextThreshold, static_cast<std::uint32_t>(*high - *low));
        break;
      }
      ++length;
    }
    std::vector<std::uint8_t> run(samples.begin() + start, samples.begin() + start + length);
    std::sort(run.begin(), run.end());
    const auto median = static_cast<std::uint8_t>(length % 2 ? run[length / 2]
                                                             : (run[length / 2 - 1] + run[length / 2]) / 2);
    std::fill_n(fill.values.begin() + start, length, median);
    start += length;
  }
  return fill;
}

RunSegments plainSegments(const BlockSamples& v) {
  RunSegments out;
  unsigned i = 0;
  while (i < 63) {
    RunSegment segment;
    segment.start = static_cast<std::uint8_t>(i);
    unsigned next = i + 1;
    if (v[i + 1] == v[i]) {
      segment.repeat = true;
      while (next < 64 && next - i < 16 && v[next] == v[i]) ++next;
    } else {
      while (next < 63 && next - i < 16 && v[next] != v[next + 1]) ++next;
      if (next == 63 && next - i < 16) ++next;
    }
    segment.length = static_cast<std::uint8_t>(next - i);
    out.segments[out.count++] = segment;
    i = next;
  }
  out.lastAlone = i == 63;
  return out;
}

std::uint32_t plainCost(const RunSegments& segments, std::uint32_t runCost, std::uint32_t colourCost) {
  std::uint32_t cost = segments.lastAlone ? colourCost : 0;
  for (unsigned s = 0; s < segments.count; ++s) {
    cost += runCost + 256 + (segments.segments[s].repeat ? 1 : segments.segments[s].length) * colourCost;
  }
  return cost;
}

std::uint32_t plainError(const BlockSamples& a, const BlockSamples& b) {
  std::uint32_t sum = 0;
  for (unsigned i = 0; i < 64; ++i) sum += static_cast<std::uint32_t>(std::abs(a[i] - b[i]));
  return sum;
}

std::uint64_t plainSameAsNext(const BlockSamples& values) {
  std::uint64_t same = 0;
  for (unsigned i = 0; i < 63; ++i) {
    if (values[i] == values[i + 1]) same |= std::uint64_t{1} << i;
  }
  return same;
}

void expectSameSegments(const RunSegments& got, const RunSegments& want) {
  ASSERT_EQ(got.count, want.count);
  EXPECT_EQ(got.lastAlone, want.lastAlone);
  for (unsigned s = 0; s < want.count; ++s) {
    EXPECT_EQ(got.segments[s].start, want.segments[s].start) << "segment " << s;
    EXPECT_EQ(got.segments[s].length, want.segments[s].length) << "segment " << s;
    EXPECT_EQ(got.segments[s].repeat, want.segments[s].repeat) << "segment " << s;
  }
}

// Blocks whose cuts reach the rule's corners: one run, runs of exactly 16,
// every value its own run, ramps that end runs at every threshold, and noise.
std::vector<BlockSamples> testBlocks() {
  std::vector<BlockSamples> blocks;
  auto add = [&](auto sample) {
    BlockSamples block{};
    for (unsigned i = 0; i < 64; ++i) block[i] = static_cast<std::uint8_t>(sample(i));
    blocks.push_back(block);
  };
  add([](unsigned) { return 77; });
  add([](unsigned i) { return i % 2 ? 255 : 0; });
  add([](unsigned i) { return i * 4; });
  add([](unsigned i) { return 255 - i * 3; });
  add([](unsigned i) { return (i / 16) * 60; });
  add([](unsigned i) { return i < 63 ? (i / 16) * 60 : 9; });
  add([](unsigned i) { return i < 48 ? 5 : i; });
  add([](unsigned i) { return i < 47 ? 5 : i; });
  add([](unsigned i) { return (i / 15) % 2 ? 200 : 10; });
  add([](unsigned i) { return (i * i) % 7; });
  // Steps of one size: every run ends with the same spread and all of them
  // change together, some lengthened into the next one's place.
  add([](unsigned i) { return (i / 4) * 10; });
  add([](unsigned i) { return (i / 3) * 10 + (i % 3 == 1 ? 4 : 0); });
  // The smallest ending spread in the middle of the block, so a later cut
  // keeps the runs before it and meets the old cut again after it.
  add([](unsigned i) { return i >= 30 && i < 34 ? 120 + (i % 2) : (i % 2 ? 0 : 255); });
  add([](unsigned i) { return i >= 20 && i < 44 ? 100 + (i / 5) % 3 : 40 * (i % 5); });
  // Strings of one value longer than 16, cut where they are capped, then
  // joined to their neighbours as the threshold rises; the last position alone.
  add([](unsigned i) { return i < 40 ? 50 : (i < 63 ? 52 : 90); });
  add([](unsigned i) { return i < 20 ? 0 : (i < 23 ? 1 : 0); });
  std::mt19937 random(5);
  for (unsigned n = 0; n < 200; ++n) {
    const unsigned spread = 1u << (n % 9);
    const unsigned base = static_cast<unsigned>(random() % 256);
    add([&](unsigned) { return std::min(255u, base + static_cast<unsigned>(random()) % spread); });
  }
  return blocks;
}

unsigned plainScan(const BlockSamples& samples) {
  unsigned best = 0;
  std::uint32_t bestCost = ~0u;
  for (unsigned scan = 0; scan < zet::kRunScanOrders; ++scan) {
    std::uint32_t cost = 1;
    for (unsigned k = 1; k < 64; ++k) {
      const int step = samples[zet::runScanOrders[scan][k]] - samples[zet::runScanOrders[scan][k - 1]];
      cost += static_cast<std::uint32_t>(std::abs(step)) + (step != 0 ? 1 : 0);
    }
    if (cost < bestCost) {
      bestCost = cost;
      best = scan;
    }
  }
  return best;
}

TEST(RunCoding, TheScanChoiceAgreesWithThePlainRule) {
  // Flat and symmetric blocks tie several orders; steps of 255 are the largest.
  std::vector<BlockSamples> blocks = testBlocks();
  BlockSamples checker{};
  for (unsigned p = 0; p < 64; ++p) checker[p] = static_cast<std::uint8_t>(((p / 8) + p) % 2 ? 255 : 0);
  blocks.push_back(checker);
  std::mt19937 random(21);
  for (unsigned n = 0; n < 300; ++n) {
    BlockSamples block{};
    const unsigned spread = 1u << (n % 9);
    for (auto& sample : block) sample = static_cast<std::uint8_t>(random() % spread);
    blocks.push_back(block);
  }
  // Steps of 255 beside steps of 254 and 1: one more or less for a step of 255 changes the choice.
  for (unsigned n = 0; n < 200; ++n) {
    BlockSamples block{};
    for (auto& sample : block) sample = std::array<std::uint8_t, 3>{0, 1, 255}[random() % 3];
    blocks.push_back(block);
  }
  for (std::size_t b = 0; b < blocks.size(); ++b) EXPECT_EQ(chooseRunScan(blocks[b]), plainScan(blocks[b])) << b;
}

TEST(RunCoding, SplitsAgreeWithThePlainRuleAtEveryThreshold) {
  constexpr std::uint32_t kRunCost = 700, kColourCost = 1500;
  for (const BlockSamples& samples : testBlocks()) {
    RunSplitter splitter(samples);
    for (std::uint32_t threshold = 0; threshold < 256;) {
      SCOPED_TRACE(testing::Message() << "first sample " << int{samples[0]} << " threshold " << threshold);
      const PlainFill want = plainFill(samples, threshold);
      BlockSamples filled{};
      const RunSplit split = splitter.split(threshold, filled);
      ASSERT_EQ(split.nextThreshold, want.nextThreshold);
      ASSERT_EQ(filled, want.values);
      EXPECT_EQ(split.error, plainError(want.values, samples));
      EXPECT_EQ(split.sameAsNext, plainSameAsNext(want.values));
      EXPECT_EQ(runBlockCost(split.sameAsNext, kRunCost, kColourCost),
                plainCost(plainSegments(want.values), kRunCost, kColourCost));
      EXPECT_EQ(fillRuns(samples, threshold).values, want.values);
      threshold = split.nextThreshold;
    }
  }
}

// The splitter against the plain rule at one threshold of a sequence.
void expectPlainSplit(RunSplitter& splitter, const BlockSamples& samples, std::uint32_t threshold) {
  SCOPED_TRACE(testing::Message() << "first sample " << int{samples[0]} << " threshold " << threshold);
  const PlainFill want = plainFill(samples, threshold);
  BlockSamples filled{};
  const RunSplit split = splitter.split(threshold, filled);
  ASSERT_EQ(filled, want.values);
  EXPECT_EQ(split.nextThreshold, want.nextThreshold);
  EXPECT_EQ(split.error, plainError(want.values, samples));
  EXPECT_EQ(split.sameAsNext, plainSameAsNext(want.values));
}

TEST(RunCoding, RisingThresholdsThatSkipOrRepeatCutsGiveThePlainSplits) {
  // Each cut is worked out from the one before: thresholds one by one, most
  // of which change nothing, and random rises past several ending spreads.
  const std::vector<BlockSamples> blocks = testBlocks();
  std::mt19937 random(17);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    if (b % 4 == 0) {
      RunSplitter splitter(blocks[b]);
      for (std::uint32_t threshold = 0; threshold < 260; ++threshold) expectPlainSplit(splitter, blocks[b], threshold);
    }
    RunSplitter splitter(blocks[b]);
    for (std::uint32_t threshold = 0; threshold < 256; threshold += static_cast<std::uint32_t>(random() % 40)) {
      expectPlainSplit(splitter, blocks[b], threshold);
    }
  }
}

TEST(RunCoding, ThresholdsInAnyOrderGiveTheSameSplits) {
  const std::vector<BlockSamples> blocks = testBlocks();
  for (std::size_t b = 0; b < blocks.size(); b += 7) {
    RunSplitter splitter(blocks[b]);
    for (const std::uint32_t threshold : {40u, 3u, 255u, 0u, 17u, 16u, 200u, 1u}) {
      BlockSamples filled{};
      const RunSplit split = splitter.split(threshold, filled);
      const PlainFill want = plainFill(blocks[b], threshold);
      EXPECT_EQ(filled, want.values) << "block " << b << " threshold " << threshold;
      EXPECT_EQ(split.error, plainError(want.values, blocks[b]));
      EXPECT_EQ(splitter.split(threshold).sameAsNext, split.sameAsNext);
    }
  }
}

TEST(RunCoding, AreaErrorsCoverEveryPixelOfTheDoubledBlock) {
  std::mt19937 random(9);
  for (unsigned n = 0; n < 40; ++n) {
    AreaSamples area{};
    const unsigned spread = 1u << (n % 9);
    for (auto& pixel : area) pixel = static_cast<std::uint8_t>(random() % spread);
    const BlockSamples reduced = reduceArea(area);
    const unsigned scan = n % zet::kRunScanOrders;
    const BlockSamples along = scanned(reduced, scan);
    RunSplitter splitter(along, scannedCells(area, scan));
    for (std::uint32_t threshold = 0; threshold < 256;) {
      const RunSplit split = splitter.split(threshold);
      const BlockSamples filled = plainFill(along, threshold).values;
      BlockSamples block{};
      for (unsigned k = 0; k < 64; ++k) block[zet::runScanOrders[scan][k]] = filled[k];
      const AreaSamples doubled = expandBlock(block);
      std::uint32_t want = 0;
      for (unsigned p = 0; p < 256; ++p) want += static_cast<std::uint32_t>(std::abs(doubled[p] - area[p]));
      EXPECT_EQ(split.error, want) << "area " << n << " threshold " << threshold;
      threshold = split.nextThreshold;
    }
  }
}

TEST(RunCoding, SegmentsAgreeWithThePlainWalk) {
  // Few colours make long repeats, lone positions and literals ending at
  // every place, the last two positions included; many make long literals.
  std::mt19937 random(13);
  for (unsigned n = 0; n < 3000; ++n) {
    BlockSamples values{};
    const unsigned colours = n % 4 == 3 ? 256 : 2 + n % 4;
    const unsigned stay = n % 5;
    for (unsigned i = 0; i < 64; ++i) {
      values[i] = i > 0 && random() % 5 < stay ? values[i - 1] : static_cast<std::uint8_t>(random() % colours);
    }
    SCOPED_TRACE(n);
    expectSameSegments(segmentRuns(values), plainSegments(values));
    EXPECT_EQ(runBlockCost(plainSameAsNext(values), 300, 1100), plainCost(plainSegments(values), 300, 1100));
  }
}

TEST(RunCoding, SegmentCostsAtTheLengthLimits) {
  // Repeats and strings of lone positions of 15 to 17, 32 and 33 positions,
  // placed at the start, in the middle and against the block's end.
  for (const unsigned length : {15u, 16u, 17u, 32u, 33u}) {
    for (const unsigned from : {0u, 5u, 64 - length, 63 - length}) {
      for (const bool repeat : {true, false}) {
        BlockSamples values{};
        for (unsigned i = 0; i < 64; ++i) {
          const bool inside = i >= from && i < from + length;
          values[i] = static_cast<std::uint8_t>(inside ? (repeat ? 200 : i) : (i / 3) * 3);
        }
        SCOPED_TRACE(testing::Message() << length << " from " << from << (repeat ? " repeated" : " lone"));
        EXPECT_EQ(runBlockCost(plainSameAsNext(values), 300, 1100), plainCost(plainSegments(values), 300, 1100));
      }
    }
  }
}

}  // namespace
}  // namespace movra
