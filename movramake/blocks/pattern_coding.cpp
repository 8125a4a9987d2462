#include "movramake/blocks/pattern_coding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "movramake/dsp/block_sad.h"

namespace movra {
namespace {

// 1 / n for n = 1..64, nudged up by 2^-20 of itself: a sum of at most 64
// samples (plus n / 2) times it, truncated, is the sum divided by n exactly,
// since the nudge and the float's own rounding stay far below the 1/n that
// separates the quotient from the next whole number. Floats let the
// compiler take the many splits a block tries several at a time.
constexpr std::array<float, 65> kReciprocals = [] {
  std::array<float, 65> reciprocals{};
  for (unsigned n = 1; n <= 64; ++n) reciprocals[n] = static_cast<float>((1.0 + 1.0 / 1048576.0) / n);
  return reciprocals;
}();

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
  // Each split's colours and error, then the first split with the least.
  std::array<std::int32_t, 64> costs{};
  std::array<std::uint8_t, 64> lows{}, highs{};
  for (unsigned i = 1; i < 64; ++i) {
    const auto lowCount = static_cast<std::int32_t>(i), highCount = 64 - lowCount;
    const std::int32_t lowSum = sums[i], highSum = sums[64] - sums[i];
    const auto low = static_cast<std::int32_t>(static_cast<float>(lowSum + lowCount / 2) * kReciprocals[i]);
    const auto high =
        static_cast<std::int32_t>(static_cast<float>(highSum + highCount / 2) * kReciprocals[64 - i]);
    lows[i] = static_cast<std::uint8_t>(low);
    highs[i] = static_cast<std::uint8_t>(high);
    costs[i] = squares[i] - 2 * low * lowSum + lowCount * low * low + (squares[64] - squares[i]) -
               2 * high * highSum + highCount * high * high;
  }
  // Every split is tried, also between equal samples: each is a pair that
  // some cut of the samples reaches.
  unsigned best = 1;
  for (unsigned i = 2; i < 64; ++i) {
    if (costs[i] < costs[best]) best = i;
  }
  return PatternColours{lows[best], highs[best]};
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
