// The per-block and per-row routines that JPEG decoding spends its time in:
// the inverse DCT of one block, the YCbCr to B, G, R conversion of a row and
// the triangle-filter chroma upsampling of a row. One table is chosen per
// process from the processor's features (zetutil/media/still/dsp/
// kernel_dispatch); every variant gives the plain version's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cpu.h"

namespace zet::still {

struct JpegDecodeKernels {
  // The 8x8 inverse DCT (Loeffler-Ligtenberg-Moschytz, 13-bit constants):
  // `coefficients` times `quant`, both in natural order, to 8 rows of 8
  // samples `stride` bytes apart, level-shifted by 128 and clamped to
  // 0..255. Arithmetic wraps at 32 bits, so damaged coefficients give
  // defined (if meaningless) samples.
  void (*inverseDct)(const std::int16_t* coefficients, const std::uint16_t* quant, std::uint8_t* samples,
                     std::size_t stride);
  // `count` pixels of JFIF YCbCr to B, G, R triples.
  void (*ycbcrToBgr)(const std::uint8_t* luma, const std::uint8_t* cb, const std::uint8_t* cr, std::uint8_t* bgr,
                     std::size_t count);
  // `count` (at least 1) samples to 2 × `count` across, each output 3/4
  // of its nearer and 1/4 of its farther input; the edges repeat the end
  // samples.
  void (*upsampleH2V1)(const std::uint8_t* input, std::size_t count, std::uint8_t* output);
  // The same across, and down between the chroma row `nearer` (weight 3/4)
  // and `farther` (1/4): one output row of 2 × `count` samples.
  void (*upsampleH2V2)(const std::uint8_t* nearer, const std::uint8_t* farther, std::size_t count,
                       std::uint8_t* output);
};

const JpegDecodeKernels& plainJpegDecodeKernels();
const JpegDecodeKernels& sse2JpegDecodeKernels();
const JpegDecodeKernels& avx2JpegDecodeKernels();

const platform::SimdVariants<JpegDecodeKernels>& jpegDecodeKernelVariants();
const JpegDecodeKernels& chosenJpegDecodeKernels();

inline const JpegDecodeKernels& jpegDecodeKernels() {
  static const JpegDecodeKernels& chosen = chosenJpegDecodeKernels();
  return chosen;
}

}  // namespace zet::still
