/*
 * Names the three SIMD levels and picks the widest level a feature set supports. It also strips
 * the features above a cap, which it reads from a level name such as the ZET_CPU_MASK value.
 */
#include <cstdio>

#include "platform/cpu.h"

namespace platform {

namespace {

// Indexed by SimdLevel's value, so this order must follow the enum's.
constexpr const char* kLevelNames[kSimdLevelCount] = {"plain", "sse2", "avx2"};

}  // namespace

const char* simdLevelName(SimdLevel level) { return kLevelNames[static_cast<unsigned>(level)]; }

std::optional<SimdLevel> simdLevelNamed(std::string_view name) {
  for (unsigned level = 0; level < kSimdLevelCount; ++level) {
    if (name == kLevelNames[level]) return static_cast<SimdLevel>(level);
  }
  return std::nullopt;
}

SimdLevel simdLevel(const CpuFeatures& features) {
  // Only avx2 and sse2 decide the level; ssse3 and sse41 never change it.
  if (features.avx2) return SimdLevel::avx2;
  if (features.sse2) return SimdLevel::sse2;
  return SimdLevel::plain;
}

CpuFeatures cappedFeatures(CpuFeatures features, SimdLevel cap) {
  // A cap of sse2 or plain clears SSSE3, SSE4.1 and AVX2; plain also clears MMX and SSE2.
  if (cap < SimdLevel::avx2) features.ssse3 = features.sse41 = features.avx2 = false;
  if (cap < SimdLevel::sse2) features.mmx = features.sse2 = false;
  return features;
}

CpuFeatures featuresAllowedBy(const CpuFeatures& detected, const char* mask) {
  if (mask == nullptr || *mask == '\0') return detected;
  if (const std::optional<SimdLevel> cap = simdLevelNamed(mask)) return cappedFeatures(detected, *cap);
  std::fprintf(stderr, "ZET_CPU_MASK=%s is not plain, sse2 or avx2; ignored\n", mask);
  return detected;
}

}  // namespace platform
