// The inner loops of the JPEG writer: colour conversion of a row, 2 x 2
// chroma downsampling and the forward DCT of a block. Every variant gives
// the plain version's results to the bit; one table is chosen per process
// from the processor's features (zetutil/media/still/dsp/kernel_dispatch).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/cpu.h"

namespace zet::still {

struct JpegEncodeKernels {
  // Y, Cb and Cr of `width` pixels given as blue, green, red bytes, by the
  // JFIF equations in 16-bit fixed point, rounded to nearest.
  void (*bgrToYcc)(const std::uint8_t* bgr, std::uint8_t* y, std::uint8_t* cb, std::uint8_t* cr,
                   std::uint32_t width);
  // out[i] is the mean of top[2i], top[2i + 1], bottom[2i], bottom[2i + 1];
  // ties round down and up on alternate columns (even columns down), so that
  // the rounding adds no drift to the picture.
  void (*downsample2x2)(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* out,
                        std::uint32_t outWidth);
  // The 8 x 8 samples at `samples` (rows `stride` bytes apart), less 128,
  // to DCT coefficients in natural order, scaled by 8 (the quantiser
  // divides by 8 × its step).
  void (*forwardDct)(const std::uint8_t* samples, std::size_t stride, std::int16_t* coefficients);
};

const JpegEncodeKernels& plainJpegEncodeKernels();
const JpegEncodeKernels& sse2JpegEncodeKernels();
const JpegEncodeKernels& avx2JpegEncodeKernels();

const platform::SimdVariants<JpegEncodeKernels>& jpegEncodeKernelVariants();
const JpegEncodeKernels& chosenJpegEncodeKernels();

inline const JpegEncodeKernels& jpegEncodeKernels() {
  static const JpegEncodeKernels& chosen = chosenJpegEncodeKernels();
  return chosen;
}

}  // namespace zet::still
