// Sorting a block's 64 samples, which FILL and PATTERN candidates start
// from: a plain variant and an AVX2 one that gives the same order, chosen
// once from the processor's features (movramake/dsp/kernel_dispatch).
#pragma once

#include "movramake/blocks/run_coding.h"
#include "platform/cpu.h"

namespace movra {

struct SampleSortKernels {
  BlockSamples (*sort)(const BlockSamples& samples);
};

const SampleSortKernels& plainSampleSortKernels();
const SampleSortKernels& avx2SampleSortKernels();

const platform::SimdVariants<SampleSortKernels>& sampleSortKernelVariants();
const SampleSortKernels& chosenSampleSortKernels();

inline BlockSamples sortedSamples(const BlockSamples& samples) {
  static const SampleSortKernels& chosen = chosenSampleSortKernels();
  return chosen.sort(samples);
}

}  // namespace movra
