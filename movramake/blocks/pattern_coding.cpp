#include "movramake/blocks/pattern_coding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "movramake/dsp/block_sad.h"

namespace movra {
namespace {

// 2^32 / n, rounded up, for n = 1..64: a sum of up to 64 samples times it,
// shifted down 32 bits, is the sum divided by n, without a division at each
// of the many splits a block tries.
constexpr std::array<std::uint64_t, 65> kReciprocals = [] {
  std::array<std::uint64_t, 65> reciprocals{};
  for (std::uint64_t n = 1; n <= 64; ++n) reciprocals[n] = ((std::uint64_t{1} << 32) + n - 1) / n;
  return reciprocals;
}();

// sum / n rounded to the nearest, for sums of at most 64 samples.
std::uint32_t roundedQuotient(std::uint32_t sum, unsigned n) {
  return static_cast<std::uint32_t>(((sum + n / 2) * kReciprocals[n]) >> 32);
}

}  // namespace

std::optional<PatternColours> choosePatternColours(const BlockSamples& s) {
  if (s[0] == s[63]) return std::nullopt;
  std::optional<PatternColours> best;
  std::optional<PatternColours> previous;
  std::uint32_t bestCost = ~0u;
  for (unsigned i = 1; i < 64; ++i) {
    if (s[i] == s[i - 1]) continue;
    // Each side's middle value: the upper side's median, and for the lower
    // side the value at its middle, averaged with the next one when the
    // split index is odd.
    const unsigned upper = i + (63 - i) / 2;
    PatternColours pair;
    if (i % 2) {
      pair.high = s[upper];
      pair.low = static_cast<std::uint8_t>((s[i / 2] + s[i / 2 + 1]) / 2);
    } else {
      pair.high = static_cast<std::uint8_t>((s[upper] + s[upper + 1]) / 2);
      pair.low = s[i / 2];
    }
    if (previous && previous->low == pair.low && previous->high == pair.high) continue;
    previous = pair;
    const std::uint32_t cost = sadTwoLevels(s.data(), i, pair.low, pair.high);
    if (cost < bestCost) {
      bestCost = cost;
      best = pair;
    }
    if (cost == 0) break;
  }
  return best;
}

std::optional<PatternColours> choosePatternMeans(const BlockSamples& s) {
  if (s[0] == s[63]) return std::nullopt;
  // Sums and sums of squares of the first i samples, so that each split's
  // error follows at once: n values of sum S and square sum Q, all taken to
  // m, leave Q - 2 m S + n m^2; all within 32 bits, as Q is at most
  // 64 x 255^2.
  std::array<std::int32_t, 65> sums{}, squares{};
  for (unsigned i = 0; i < 64; ++i) {
    sums[i + 1] = sums[i] + s[i];
    squares[i + 1] = squares[i] + s[i] * s[i];
  }
  const auto side = [](unsigned n, std::int32_t sum, std::int32_t square, std::uint8_t& mean) {
    const auto m = static_cast<std::int32_t>(roundedQuotient(static_cast<std::uint32_t>(sum), n));
    mean = static_cast<std::uint8_t>(m);
    return square - 2 * m * sum + static_cast<std::int32_t>(n) * m * m;
  };
  // Every split is tried, also between equal samples: each is a pair that
  // some cut of the samples reaches, and the branch-free loop is faster than
  // picking out the splits where the value changes.
  PatternColours best;
  std::int32_t bestCost = INT32_MAX;
  for (unsigned i = 1; i < 64; ++i) {
    PatternColours pair;
    const std::int32_t cost = side(i, sums[i], squares[i], pair.low) +
                              side(64 - i, sums[64] - sums[i], squares[64] - squares[i], pair.high);
    if (cost < bestCost) {
      bestCost = cost;
      best = pair;
    }
  }
  return best;
}

std::array<std::uint8_t, 8> patternRows(const BlockSamples& samples, const PatternColours& colours) {
  std::array<std::uint8_t, 8> rows{};
  for (unsigned p = 0; p < 64; ++p) {
    const int v = samples[p];
    if (!(std::abs(colours.low - v) < std::abs(colours.high - v))) {
      rows[p / 8] = static_cast<std::uint8_t>(rows[p / 8] | (1u << (p % 8)));
    }
  }
  return rows;
}

BlockSamples patternBlock(const std::array<std::uint8_t, 8>& rows, const PatternColours& colours) {
  BlockSamples block{};
  for (unsigned p = 0; p < 64; ++p) block[p] = (rows[p / 8] >> (p % 8)) & 1 ? colours.high : colours.low;
  return block;
}

std::uint32_t patternError(const BlockSamples& samples, const PatternColours& colours) {
  std::uint32_t sum = 0;
  for (const std::uint8_t v : samples) {
    sum += static_cast<std::uint32_t>(std::min(std::abs(colours.low - v), std::abs(colours.high - v)));
  }
  return sum;
}

std::uint32_t patternSquaredError(const BlockSamples& samples, const PatternColours& colours) {
  std::uint32_t sum = 0;
  for (const std::uint8_t v : samples) {
    const int distance = std::min(std::abs(colours.low - v), std::abs(colours.high - v));
    sum += static_cast<std::uint32_t>(distance * distance);
  }
  return sum;
}

}  // namespace movra
