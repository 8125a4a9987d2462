// The one place where the encoder's kernel families are chosen. Every family
// takes its widest variant at the level the processor's features allow
// (capped by ZET_CPU_MASK), so that the whole encoder runs at one level.
#include "movramake/dsp/block_sad.h"
#include "movramake/dsp/block_sse.h"
#include "movramake/dsp/motion_search_kernels.h"
#include "movramake/dsp/sample_sort.h"
#include "movramake/dsp/square_shapes.h"
#include "movramake/dsp/transform_kernels.h"
#include "platform/cpu.h"

namespace movra {
namespace {

// The inline accessors in the kernel headers keep their first result in a static, so each family
// is chosen once however often its kernels are called.
platform::SimdLevel allowedLevel() { return platform::simdLevel(platform::cpuFeatures()); }

}  // namespace

const platform::SimdVariants<SadKernels>& sadKernelVariants() {
  // Slots go plain, SSE2, AVX2 in that order; a null marks a level for which the family has no
  // variant.
  static const platform::SimdVariants<SadKernels> variants{{&plainSadKernels(), &sse2SadKernels(), nullptr}};
  return variants;
}

const platform::SimdVariants<SseKernels>& sseKernelVariants() {
  static const platform::SimdVariants<SseKernels> variants{{&plainSseKernels(), &sse2SseKernels(), nullptr}};
  return variants;
}

const platform::SimdVariants<SquareShapeKernels>& squareShapeKernelVariants() {
  static const platform::SimdVariants<SquareShapeKernels> variants{
      {&plainSquareShapeKernels(), &sse2SquareShapeKernels(), nullptr}};
  return variants;
}

const platform::SimdVariants<SampleSortKernels>& sampleSortKernelVariants() {
  // Sample sorting and motion search have only plain and AVX2 variants, so their SSE2 slot stays
  // null.
  static const platform::SimdVariants<SampleSortKernels> variants{
      {&plainSampleSortKernels(), nullptr, &avx2SampleSortKernels()}};
  return variants;
}

const platform::SimdVariants<MotionSearchKernels>& motionSearchKernelVariants() {
  static const platform::SimdVariants<MotionSearchKernels> variants{
      {&plainMotionSearchKernels(), nullptr, &avx2MotionSearchKernels()}};
  return variants;
}

const platform::SimdVariants<TransformKernels>& transformKernelVariants() {
  // Of the families here, only the transforms have a variant at every level.
  static const platform::SimdVariants<TransformKernels> variants{
      {&plainTransformKernels(), &sse2TransformKernels(), &avx2TransformKernels()}};
  return variants;
}

// Each variants table is a function-local static built on its first call, so the reference
// returned into it stays valid for the life of the program.
const SadKernels& chosenSadKernels() { return sadKernelVariants().widest(allowedLevel()); }

const SseKernels& chosenSseKernels() { return sseKernelVariants().widest(allowedLevel()); }

const SquareShapeKernels& chosenSquareShapeKernels() { return squareShapeKernelVariants().widest(allowedLevel()); }

const SampleSortKernels& chosenSampleSortKernels() { return sampleSortKernelVariants().widest(allowedLevel()); }

const MotionSearchKernels& chosenMotionSearchKernels() { return motionSearchKernelVariants().widest(allowedLevel()); }

const TransformKernels& chosenTransformKernels() { return transformKernelVariants().widest(allowedLevel()); }

}  // namespace movra
