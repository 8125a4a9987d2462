// The colour conversion takes 16 pixels a step: byte shuffles sort the 48
// bytes into blue, green and red, and the sums run in 16 lanes. The forward
// DCT of one block and the 2 x 2 means gain nothing from the wider
// registers and are the SSE2 routines.
#include <immintrin.h>

#include <array>

#include "zetutil/media/still/dsp/jpeg_encode_kernels.h"

namespace zet::still {
namespace {

// The shuffle that takes channel `channel` of 16 B, G, R pixels from the
// `part`th 16 of their 48 bytes; lanes whose byte lies in another part get
// zero (a set top bit).
constexpr std::array<std::uint8_t, 16> channelShuffle(int channel, int part) {
  std::array<std::uint8_t, 16> shuffle{};
  for (int pixel = 0; pixel < 16; ++pixel) {
    const int at = 3 * pixel + channel;
    shuffle[static_cast<std::size_t>(pixel)] = static_cast<std::uint8_t>(at / 16 == part ? at % 16 : 0x80);
  }
  return shuffle;
}

template <int kChannel>
__m256i channelWords(const __m128i (&parts)[3]) {
  static constexpr std::array<std::uint8_t, 16> kShuffles[3] = {
      channelShuffle(kChannel, 0), channelShuffle(kChannel, 1), channelShuffle(kChannel, 2)};
  __m128i bytes = _mm_setzero_si128();
  for (int part = 0; part < 3; ++part) {
    const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kShuffles[part].data()));
    bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(parts[part], shuffle));
  }
  return _mm256_cvtepu8_epi16(bytes);
}

__m256i factors(int first, int second) {
  return _mm256_set1_epi32(
      static_cast<int>(static_cast<std::uint32_t>(second) << 16 | static_cast<std::uint16_t>(first)));
}

// Sums of products of a pair of 16-lane rows, in eight 32-bit sums for each
// half of the lanes' order within each 128-bit half.
struct WideSums {
  __m256i low, high;
};

WideSums multiplyAdd(__m256i first, __m256i second, __m256i pairFactors) {
  return {_mm256_madd_epi16(_mm256_unpacklo_epi16(first, second), pairFactors),
          _mm256_madd_epi16(_mm256_unpackhi_epi16(first, second), pairFactors)};
}

WideSums add(WideSums a, WideSums b) { return {_mm256_add_epi32(a.low, b.low), _mm256_add_epi32(a.high, b.high)}; }

// The sums, plus `rounding`, shifted down 16 bits back in the lanes' order
// (the pack undoes the unpack within each 128-bit half).
__m256i shifted(WideSums sums, __m256i rounding) {
  return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(sums.low, rounding), 16),
                            _mm256_srai_epi32(_mm256_add_epi32(sums.high, rounding), 16));
}

void storeBytes(std::uint8_t* out, __m256i words) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1)));
}

// JFIF's weights as the plain routine rounds them, split as the SSE2
// routine splits them: 38470 G = 2^16 G − 27066 G, and the weights of 1/2
// and Y's rounding half as 16384 twice.
constexpr int colourFixed(double value) { return static_cast<int>(value * (1 << 16) + 0.5); }
constexpr int kYRed = colourFixed(0.29900), kYGreen = colourFixed(0.58700), kYBlue = colourFixed(0.11400);
constexpr int kCbRed = colourFixed(0.16874), kCbGreen = colourFixed(0.33126);
constexpr int kCrGreen = colourFixed(0.41869), kCrBlue = colourFixed(0.08131);
constexpr int kHalf = colourFixed(0.5);

void bgrToYcc(const std::uint8_t* bgr, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr, std::uint32_t width) {
  const __m256i two = _mm256_set1_epi16(2);
  const __m256i centre = _mm256_set1_epi16(128);
  const __m256i noRounding = _mm256_setzero_si256();
  // Chroma rounds by one short of a half, as the plain routine does.
  const __m256i chromaRounding = _mm256_set1_epi32(kHalf - 1);
  std::uint32_t x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m128i* pixels = reinterpret_cast<const __m128i*>(bgr + 3 * std::size_t{x});
    const __m128i parts[3] = {_mm_loadu_si128(pixels), _mm_loadu_si128(pixels + 1), _mm_loadu_si128(pixels + 2)};
    const __m256i blue = channelWords<0>(parts), green = channelWords<1>(parts), red = channelWords<2>(parts);
    const WideSums luma = add(multiplyAdd(red, green, factors(kYRed, kYGreen - 65536)),
                              multiplyAdd(blue, two, factors(kYBlue, kHalf / 2)));
    const WideSums blueDifference = add(multiplyAdd(blue, red, factors(kHalf / 2, -kCbRed)),
                                        multiplyAdd(blue, green, factors(kHalf / 2, -kCbGreen)));
    const WideSums redDifference = add(multiplyAdd(red, green, factors(kHalf / 2, -kCrGreen)),
                                       multiplyAdd(red, blue, factors(kHalf / 2, -kCrBlue)));
    storeBytes(y + x, _mm256_add_epi16(shifted(luma, noRounding), green));
    storeBytes(cb + x, _mm256_add_epi16(shifted(blueDifference, chromaRounding), centre));
    storeBytes(cr + x, _mm256_add_epi16(shifted(redDifference, chromaRounding), centre));
  }
  sse2JpegEncodeKernels().bgrToYcc(bgr + 3 * std::size_t{x}, y + x, cb + x, cr + x, width - x);
}

}  // namespace

const JpegEncodeKernels& avx2JpegEncodeKernels() {
  static const JpegEncodeKernels kernels = {bgrToYcc, sse2JpegEncodeKernels().downsample2x2,
                                            sse2JpegEncodeKernels().forwardDct};
  return kernels;
}

}  // namespace zet::still
