#include <immintrin.h>

#include "movramake/dsp/sample_sort.h"

namespace movra {
namespace {

// Each sample's place in the sorted block is the number of samples that
// come before it: those smaller, and equal ones at lower positions. The 64
// places are counted at once, one byte lane per sample, taking one sample j
// at a time; no place is below 0 or above 63, so every place gets exactly
// one sample.
BlockSamples sortedSamplesAvx2(const BlockSamples& samples) {
  // Unsigned order as signed order: flip the top bit.
  const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i low = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples.data())), flip);
  const __m256i high =
      _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(samples.data() + 32)), flip);
  const __m256i lowLanes = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                            21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  const __m256i highLanes = _mm256_add_epi8(lowLanes, _mm256_set1_epi8(32));
  __m256i lowPlaces = _mm256_setzero_si256();
  __m256i highPlaces = _mm256_setzero_si256();
  for (unsigned j = 0; j < 64; ++j) {
    const __m256i value = _mm256_set1_epi8(static_cast<char>(samples[j] ^ 0x80));
    const __m256i position = _mm256_set1_epi8(static_cast<char>(j));
    // Lane i counts sample j when it is smaller, or equal and at j < i.
    const __m256i lowBefore =
        _mm256_or_si256(_mm256_cmpgt_epi8(low, value),
                        _mm256_and_si256(_mm256_cmpeq_epi8(low, value), _mm256_cmpgt_epi8(lowLanes, position)));
    const __m256i highBefore =
        _mm256_or_si256(_mm256_cmpgt_epi8(high, value),
                        _mm256_and_si256(_mm256_cmpeq_epi8(high, value), _mm256_cmpgt_epi8(highLanes, position)));
    lowPlaces = _mm256_sub_epi8(lowPlaces, lowBefore);
    highPlaces = _mm256_sub_epi8(highPlaces, highBefore);
  }
  alignas(32) std::uint8_t places[64];
  _mm256_store_si256(reinterpret_cast<__m256i*>(places), lowPlaces);
  _mm256_store_si256(reinterpret_cast<__m256i*>(places + 32), highPlaces);
  BlockSamples sorted;
  for (unsigned i = 0; i < 64; ++i) sorted[places[i]] = samples[i];
  return sorted;
}

constexpr SampleSortKernels kAvx2 = {sortedSamplesAvx2};

}  // namespace

const SampleSortKernels& avx2SampleSortKernels() { return kAvx2; }

}  // namespace movra
