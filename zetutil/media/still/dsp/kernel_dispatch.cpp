// The one place where the still-image codecs' kernel families are chosen:
// each takes its widest variant at the level the processor's features allow
// (capped by ZET_CPU_MASK).
#include "platform/cpu.h"
#include "zetutil/media/still/dsp/jpeg_decode_kernels.h"
#include "zetutil/media/still/dsp/jpeg_encode_kernels.h"
#include "zetutil/media/still/dsp/png_filter_kernels.h"

namespace zet::still {
namespace {

platform::SimdLevel allowedLevel() { return platform::simdLevel(platform::cpuFeatures()); }

}  // namespace

const platform::SimdVariants<JpegDecodeKernels>& jpegDecodeKernelVariants() {
  static const platform::SimdVariants<JpegDecodeKernels> variants{
      {&plainJpegDecodeKernels(), &sse2JpegDecodeKernels(), &avx2JpegDecodeKernels()}};
  return variants;
}

const JpegDecodeKernels& chosenJpegDecodeKernels() { return jpegDecodeKernelVariants().widest(allowedLevel()); }

const platform::SimdVariants<JpegEncodeKernels>& jpegEncodeKernelVariants() {
  static const platform::SimdVariants<JpegEncodeKernels> variants{
      {&plainJpegEncodeKernels(), &sse2JpegEncodeKernels(), &avx2JpegEncodeKernels()}};
  return variants;
}

const JpegEncodeKernels& chosenJpegEncodeKernels() { return jpegEncodeKernelVariants().widest(allowedLevel()); }

const platform::SimdVariants<PngFilterKernels>& pngFilterKernelVariants() {
  static const platform::SimdVariants<PngFilterKernels> variants{
      {&plainPngFilterKernels(), &sse2PngFilterKernels(), &avx2PngFilterKernels()}};
  return variants;
}

const PngFilterKernels& chosenPngFilterKernels() { return pngFilterKernelVariants().widest(allowedLevel()); }

}  // namespace zet::still
