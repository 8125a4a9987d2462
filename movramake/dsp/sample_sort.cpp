/*
 * Sorts a block's samples through a function picked on the first call: the AVX2 sort when the
 * processor reports AVX2, otherwise the std::sort copy.
 */
#include "movramake/dsp/sample_sort.h"

#include <algorithm>

#include "platform/cpu.h"

namespace movra {
namespace {

using Sort = BlockSamples (*)(const BlockSamples&);

Sort chooseSort() { return platform::cpuFeatures().avx2 ? sortedSamplesAvx2 : sortedSamplesPlain; }

}  // namespace

BlockSamples sortedSamplesPlain(const BlockSamples& samples) {
  BlockSamples sorted = samples;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

BlockSamples sortedSamples(const BlockSamples& samples) {
  // The static is initialised once, on the first call, and every later call reuses that pick.
  static const Sort chosen = chooseSort();
  return chosen(samples);
}

}  // namespace movra
