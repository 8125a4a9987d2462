// Random samples drawn from few values (many ties) or from the extremes,
// where the kernels' shortcuts and their plain rules part most easily.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

namespace movra::testing {

// Samples from `levels` values spread over 0..255 (2 levels: 0 and 255).
template <std::size_t N>
std::array<std::uint8_t, N> randomSamples(std::mt19937& random, std::uint32_t levels) {
  std::array<std::uint8_t, N> samples{};
  for (std::uint8_t& value : samples) {
    value = static_cast<std::uint8_t>(static_cast<std::uint32_t>(random() % levels) * 255 / (levels - 1));
  }
  return samples;
}

inline constexpr std::uint32_t kSampleLevels[] = {2, 3, 17, 256};

}  // namespace movra::testing
