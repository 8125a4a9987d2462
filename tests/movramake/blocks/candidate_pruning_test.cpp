// Pruning a block's candidates by runs of the pool against the walks over
// the pool that define it, on random pools rich in equal rates,
// distortions, slopes and candidates, and on pools shaped like the
// encoder's families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "movramake/blocks/candidate_pruning.h"

namespace movra {
namespace {

using Reduce = void (*)(CandidatePool&);

struct Rule {
  const char* name;
  Reduce fast;
  Reduce walk;
};

constexpr Rule kRules[] = {
    {"hull", reduceToConvexHull, reduceToConvexHullByWalk},
    {"staircase", reduceToStaircase, reduceToStaircaseByWalk},
};

void expectSameAsWalk(const Rule& rule, const CandidatePool& pool, const std::string& what) {
  CandidatePool fast = pool;
  CandidatePool walked = pool;
  rule.fast(fast);
  rule.walk(walked);
  ASSERT_EQ(fast.count, walked.count) << rule.name << ", " << what;
  for (unsigned i = 0; i < fast.count; ++i) {
    ASSERT_EQ(fast.items[i].type, walked.items[i].type) << rule.name << ", " << what << ", point " << i;
    ASSERT_EQ(fast.items[i].parameter, walked.items[i].parameter) << rule.name << ", " << what << ", point " << i;
    ASSERT_EQ(fast.items[i].rate, walked.items[i].rate) << rule.name << ", " << what << ", point " << i;
    ASSERT_EQ(fast.items[i].distortion, walked.items[i].distortion) << rule.name << ", " << what << ", point " << i;
  }
}

Candidate numbered(unsigned i, std::uint32_t rate, std::uint32_t distortion) {
  return {static_cast<zet::BlockType>(i % 10), static_cast<std::uint16_t>(i), rate, distortion};
}

TEST(CandidatePruning, RandomPoolsKeepWhatTheWalksKeep) {
  std::mt19937 random(16);
  // Wide ranges give pools without equal candidates; narrow ones give equal
  // rates, distortions, slopes and pairs, which only the walk's order
  // settles. Offsets near 2^32 need the full 64 bits of the slopes' products.
  constexpr std::uint32_t kTop = 0xffffffffu;
  struct Range {
    std::uint32_t span;
    std::uint32_t offset;
  };
  for (const Range range : {Range{1u << 20, 0}, Range{40, 0}, Range{6, 0}, Range{kTop, 0}, Range{50, kTop - 50}}) {
    for (unsigned trial = 0; trial < 300; ++trial) {
      CandidatePool pool;
      const unsigned count = 1 + static_cast<unsigned>(random() % 60);
      for (unsigned i = 0; i < count; ++i) {
        const auto value = [&] { return range.offset + static_cast<std::uint32_t>(random() % range.span); };
        pool.add(numbered(i, value(), value()));
      }
      expectSameAsWalk(kRules[trial % 2], pool, "span " + std::to_string(range.span) + ", trial " + std::to_string(trial));
    }
  }
}

// Families come as runs of rising or falling rate; points drawn near one
// convex curve lie on or close to the hull, and on a line exactly on it.
TEST(CandidatePruning, PoolsOfRunsKeepWhatTheWalksKeep) {
  std::mt19937 random(17);
  for (unsigned trial = 0; trial < 2000; ++trial) {
    CandidatePool pool;
    const unsigned runs = 1 + static_cast<unsigned>(random() % 6);
    const bool straight = trial % 3 == 0;
    const std::uint32_t jitter = trial % 5 == 0 ? 0 : static_cast<std::uint32_t>(random() % 40);
    for (unsigned run = 0; run < runs; ++run) {
      const unsigned length = 1 + static_cast<unsigned>(random() % 30);
      const bool falling = random() % 2 == 0;
      const std::uint32_t step = 1 + static_cast<std::uint32_t>(random() % 50);
      std::uint32_t x = static_cast<std::uint32_t>(random() % 100);
      for (unsigned i = 0; i < length; ++i) {
        x += step;
        const std::uint32_t at = falling ? 3000 - x : x;
        // Along 4000 - 2x, or 10^6 / (x + 1) with equal slopes where it is flat.
        const std::uint32_t curve = straight ? 8000 - 2 * at : 1000000 / (at + 1);
        const std::uint32_t noise = jitter ? static_cast<std::uint32_t>(random() % jitter) : 0;
        pool.add(numbered(pool.count, 10 * at, curve + noise));
      }
    }
    if (trial % 7 == 0) pool.add(numbered(pool.count, 100000, 0));  // a candidate without error
    for (const Rule& rule : kRules) expectSameAsWalk(rule, pool, "trial " + std::to_string(trial));
  }
}

TEST(CandidatePruning, SmallPoolsKeepWhatTheWalksKeep) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> points;
  };
  const Case cases[] = {
      {"empty", {}},
      {"single", {{5, 9}}},
      {"single without error", {{5, 0}}},
      {"cheapest is best", {{7, 3}, {9, 3}, {7, 5}, {12, 8}}},
      {"collinear falling", {{40, 0}, {30, 10}, {20, 20}, {10, 30}, {0, 40}}},
      {"collinear after a point above", {{0, 40}, {10, 35}, {20, 20}, {10, 30}, {40, 0}, {30, 10}}},
      {"equal cheapest first", {{3, 9}, {3, 9}, {8, 2}}},
      {"equal point on the hull", {{0, 10}, {5, 4}, {9, 0}, {5, 4}}},
      {"equal points off the hull", {{0, 10}, {6, 6}, {6, 6}, {9, 0}}},
      {"equal rates", {{4, 8}, {4, 3}, {4, 6}, {9, 1}, {9, 0}}},
      {"near 2^32", {{0, 0xffffffffu}, {0xfffffffeu, 0}, {0x7fffffffu, 0x7fffffffu}, {0x80000000u, 0x7ffffffeu}}},
  };
  for (const Case& c : cases) {
    CandidatePool pool;
    for (const auto& [rate, distortion] : c.points) pool.add(numbered(pool.count, rate, distortion));
    for (const Rule& rule : kRules) expectSameAsWalk(rule, pool, c.what);
  }
}

TEST(CandidatePruning, HullKeepsPointsOnItsEdgesAndEndsAtTheLowestDistortion) {
  CandidatePool pool;
  for (const auto& [rate, distortion] : {std::pair<std::uint32_t, std::uint32_t>{30, 10}, {0, 40}, {10, 30}, {15, 28},
                                         {20, 20}, {50, 0}, {60, 0}, {45, 5}}) {
    pool.add(numbered(pool.count, rate, distortion));
  }
  reduceToConvexHull(pool);
  std::vector<std::uint16_t> kept;
  for (unsigned i = 0; i < pool.count; ++i) kept.push_back(pool.items[i].parameter);
  // (0, 40) to (30, 10) is one edge through (10, 30) and (20, 20); (15, 28)
  // lies above it, (45, 5) above the edge to (50, 0), and (60, 0) past the
  // first point without error.
  EXPECT_EQ(kept, (std::vector<std::uint16_t>{1, 2, 4, 0, 5}));
}

}  // namespace
}  // namespace movra
