// The one place where media input's kernel families are chosen: each takes
// its widest variant at the level the processor's features allow (capped
// by ZET_CPU_MASK).
#include "platform/cpu.h"
#include "zetutil/media/input/dsp/resample_kernels.h"

namespace zet {

const platform::SimdVariants<ResampleKernels>& resampleKernelVariants() {
  static const platform::SimdVariants<ResampleKernels> variants{
      {&plainResampleKernels(), &sse2ResampleKernels(), &avx2ResampleKernels()}};
  return variants;
}

const ResampleKernels& chosenResampleKernels() {
  return resampleKernelVariants().widest(platform::simdLevel(platform::cpuFeatures()));
}

}  // namespace zet
