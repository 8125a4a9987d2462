/*
 * Picks the transform kernel table once per process: AVX2 first, then SSE2, then the plain table.
 */
#include "movramake/dsp/transform_kernels.h"

#include "platform/cpu.h"

namespace movra {
namespace {

const TransformKernels& chooseKernels() {
  const platform::CpuFeatures& features = platform::cpuFeatures();
  // AVX2 is tested before SSE2, so a processor with both gets the AVX2 table.
  if (features.avx2) return avx2TransformKernels();
  if (features.sse2) return sse2TransformKernels();
  return plainTransformKernels();
}

}  // namespace

const TransformKernels& transformKernels() {
  static const TransformKernels& chosen = chooseKernels();
  return chosen;
}

}  // namespace movra
