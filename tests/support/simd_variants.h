// The routine variants a test may run: those that this processor has and
// that ZET_CPU_MASK allows, each named by its level.
#pragma once

#include <vector>

#include "platform/cpu.h"

namespace zet::testing {

inline bool levelRunsHere(platform::SimdLevel level) {
  return level <= platform::simdLevel(platform::cpuFeatures());
}

template <typename Kernels>
struct NamedVariant {
  platform::SimdLevel level;
  const char* name;
  const Kernels* kernels;
};

// The family's variants that run here, plain first.
template <typename Kernels>
std::vector<NamedVariant<Kernels>> variantsRunningHere(const platform::SimdVariants<Kernels>& variants) {
  std::vector<NamedVariant<Kernels>> running;
  for (unsigned at = 0; at < platform::kSimdLevelCount; ++at) {
    const auto level = static_cast<platform::SimdLevel>(at);
    if (variants.byLevel[at] != nullptr && levelRunsHere(level)) {
      running.push_back({level, platform::simdLevelName(level), variants.byLevel[at]});
    }
  }
  return running;
}

}  // namespace zet::testing
