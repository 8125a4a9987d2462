// The one place where the house format's kernel families are chosen. Every
// family takes its widest variant at the level the processor's features
// allow (capped by ZET_CPU_MASK), so that decoding runs at one level.
#include "platform/cpu.h"
#include "zetutil/movra/dsp/plane_kernels.h"
#include "zetutil/movra/dsp/sound_kernels.h"
#include "zetutil/movra/dsp/yuv_row_converter.h"

namespace zet {
namespace {

platform::SimdLevel allowedLevel() { return platform::simdLevel(platform::cpuFeatures()); }

}  // namespace

const platform::SimdVariants<PlaneKernels>& planeKernelVariants() {
  static const platform::SimdVariants<PlaneKernels> variants{
      {&plainPlaneKernels(), &sse2PlaneKernels(), &avx2PlaneKernels()}};
  return variants;
}

const platform::SimdVariants<SoundKernels>& soundKernelVariants() {
  static const platform::SimdVariants<SoundKernels> variants{
      {&plainSoundKernels(), &sse2SoundKernels(), &avx2SoundKernels()}};
  return variants;
}

const platform::SimdVariants<YuvRowKernels>& yuvRowKernelVariants() {
  static const platform::SimdVariants<YuvRowKernels> variants{
      {&plainYuvRowKernels(), &sse2YuvRowKernels(), &avx2YuvRowKernels()}};
  return variants;
}

const PlaneKernels& chosenPlaneKernels() { return planeKernelVariants().widest(allowedLevel()); }

const SoundKernels& chosenSoundKernels() { return soundKernelVariants().widest(allowedLevel()); }

const YuvRowKernels& chosenYuvRowKernels() { return yuvRowKernelVariants().widest(allowedLevel()); }

}  // namespace zet
