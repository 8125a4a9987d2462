/*
 * Picks the plane kernels once per process from the processor's features, AVX2 before SSE2 before
 * plain, and keeps that reference in a function-local static.
 */
#include "zetutil/movra/dsp/plane_kernels.h"

#include <platform/cpu.h>

namespace zet {

namespace {

const PlaneKernels& chooseKernels() {
  const platform::CpuFeatures& features = platform::cpuFeatures();
  if (features.avx2) return avx2PlaneKernels();
  if (features.sse2) return sse2PlaneKernels();
  return plainPlaneKernels();
}

}  // namespace

const PlaneKernels& planeKernels() {
  static const PlaneKernels& chosen = chooseKernels();
  return chosen;
}

}  // namespace zet
