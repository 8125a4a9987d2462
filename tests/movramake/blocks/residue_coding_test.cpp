// The residue code's measured bits at each use against the bits the writer
// records when the code is cut after that use.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "movramake/blocks/residue_coding.h"

namespace movra {
namespace {

using Differences = std::array<std::int8_t, 64>;

// Collects every use the measuring pass reports, then reruns the writer once per use with a
// callback that stops right after that use; the bits recorded must equal the measured bitsSoFar.
void expectEveryCutMatchesTheWriter(const Differences& differences) {
  std::vector<ResidueUse> uses;
  measureResidue(differences.data(), [&](const ResidueUse& use) {
    uses.push_back(use);
    return true;
  });
  ASSERT_FALSE(uses.empty());
  for (const ResidueUse& measured : uses) {
    BitRecorder bits;
    ResidueUse written;
    codeResidue(bits, differences.data(), [&](const ResidueUse& use) {
      written = use;
      // The callback keeps going while the index is below the measured one and returns false at
      // it, cutting the code just after that use; written keeps the last use seen.
      return use.index < measured.index;
    });
    ASSERT_EQ(written.index, measured.index);
    EXPECT_EQ(written.position, measured.position);
    EXPECT_EQ(written.value, measured.value);
    ASSERT_EQ(bits.bitCount(), measured.bitsSoFar) << "cut after use " << measured.index;
  }
}

TEST(ResidueBits, EdgeBlocks) {
  for (const int value : {1, -1, 2, 127, -128}) {
    for (unsigned p : {0u, 1u, 9u, 36u, 63u}) {
      Differences alone{};
      alone[p] = static_cast<std::int8_t>(value);
      expectEveryCutMatchesTheWriter(alone);
    }
    Differences dense;
    dense.fill(static_cast<std::int8_t>(value));
    expectEveryCutMatchesTheWriter(dense);
  }
}

TEST(ResidueBits, RandomBlocksOfEveryDensity) {
  std::mt19937 random(404);
  const auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
  for (int trial = 0; trial < 400; ++trial) {
    Differences differences{};
    const unsigned density = 1 + below(8);
    const unsigned width = 1 + below(8);
    for (auto& d : differences) {
      // Values span -(2^(width-1)) to 2^(width-1) - 1, so a width of 8 covers the whole int8 range
      // from -128 to 127.
      if (below(8) < density) d = static_cast<std::int8_t>(static_cast<int>(below(1u << width)) - (1 << (width - 1)));
    }
    // Setting one random position to 1 keeps any block from being all zero.
    differences[below(64)] = 1;
    expectEveryCutMatchesTheWriter(differences);
  }
}

}  // namespace
}  // namespace movra
