// The one place where media input's kernel families are chosen: each takes
// its widest variant at the level the processor's features allow (capped
// by ZET_CPU_MASK).
#include "platform/cpu.h"
#include "zetutil/media/input/dsp/median_kernels.h"
#include "zetutil/media/input/dsp/resample_kernels.h"

namespace zet {
namespace {

platform::SimdLevel allowedLevel() { return platform::simdLevel(platform::cpuFeatures()); }

}  // namespace

const platform::SimdVariants<MedianKernels>& medianKernelVariants() {
  static const platform::SimdVariants<MedianKernels> variants{
      {&plainMedianKernels(), &sse2MedianKernels(), &avx2MedianKernels()}};
  return variants;
}

const MedianKernels& chosenMedianKernels() { return medianKernelVariants().widest(allowedLevel()); }

const platform::SimdVariants<ResampleKernels>& resampleKernelVariants() {
  static const platform::SimdVariants<ResampleKernels> variants{
      {&plainResampleKernels(), &sse2ResampleKernels(), &avx2ResampleKernels()}};
  return variants;
}

const ResampleKernels& chosenResampleKernels() { return resampleKernelVariants().widest(allowedLevel()); }

}  // namespace zet
