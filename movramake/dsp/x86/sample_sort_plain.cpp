/*
 * The plain sort kernel: it copies the 64 samples, sorts them ascending with std::sort and exports
 * them as the plain SampleSortKernels table.
 */
#include <algorithm>

#include "movramake/dsp/sample_sort.h"

namespace movra {
namespace {

BlockSamples sortedSamplesPlain(const BlockSamples& samples) {
  BlockSamples sorted = samples;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

constexpr SampleSortKernels kPlain = {sortedSamplesPlain};

}  // namespace

const SampleSortKernels& plainSampleSortKernels() { return kPlain; }

}  // namespace movra
