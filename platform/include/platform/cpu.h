// Processor count and the instruction-set features that select routine variants.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace platform {

// Processors this process may run on; at least 1.
unsigned processorCount();

struct CpuFeatures {
  bool mmx = false;
  bool timeStampCounter = false;
  bool sse2 = false;
  bool ssse3 = false;
  bool sse41 = false;
  bool avx2 = false;

  bool operator==(const CpuFeatures&) const = default;
};

// The instruction sets routine variants are written for, narrowest first.
enum class SimdLevel : unsigned { plain, sse2, avx2 };
inline constexpr unsigned kSimdLevelCount = 3;

// "plain", "sse2", "avx2": the names ZET_CPU_MASK takes.
const char* simdLevelName(SimdLevel level);
std::optional<SimdLevel> simdLevelNamed(std::string_view name);

// The widest level whose instructions `features` all include.
SimdLevel simdLevel(const CpuFeatures& features);

// `features` without the instruction sets above `cap` (the time-stamp
// counter is no vector extension and stays).
CpuFeatures cappedFeatures(CpuFeatures features, SimdLevel cap);

// `detected` capped at the level `mask` names; a null or empty mask caps
// nothing, and an unknown one caps nothing and says so in one line on stderr.
CpuFeatures featuresAllowedBy(const CpuFeatures& detected, const char* mask);

// What the processor and the operating system provide.
const CpuFeatures& detectedCpuFeatures();

// What routine variants may use: the detected features capped by the level
// the environment variable ZET_CPU_MASK names, read once per process, so
// that the narrower variants can be run and compared on a wide processor.
const CpuFeatures& cpuFeatures();

// A routine family's tables by level, null where the family has no variant
// of that level; every family has a plain one.
template <typename Kernels>
struct SimdVariants {
  std::array<const Kernels*, kSimdLevelCount> byLevel{};

  // The widest variant at or below `level`.
  const Kernels& widest(SimdLevel level) const {
    for (auto at = static_cast<unsigned>(level); at > 0; --at) {
      if (byLevel[at] != nullptr) return *byLevel[at];
    }
    return *byLevel[0];
  }
};

}  // namespace platform
