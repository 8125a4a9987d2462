// Luma PSNR of decoded pictures against their sources, with one formula for
// every codec the tools and benchmarks compare: both pictures are B, G, R, A
// pixels, each pixel's luma is Y = 0.299 R + 0.587 G + 0.114 B (unrounded,
// so neither side loses a fraction), and the PSNR is
// 10 log10(255^2 / MSE) over the squared luma differences of every pixel of
// every frame pooled into one mean.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zet::tool {

// The squared luma differences summed over the pictures added so far.
class LumaError {
 public:
  // Both pictures width x height pixels B, G, R, A, rows without padding.
  void add(const std::uint8_t* source, const std::uint8_t* decoded, std::uint32_t width, std::uint32_t height);

  // Empty before any pixel was added; 99 dB for identical luma.
  std::optional<double> psnr() const;

 private:
  double squares_ = 0;
  std::uint64_t samples_ = 0;
};

// The next source picture, width x height pixels B, G, R, A; null at the end.
using NextPicture = std::function<const std::uint8_t*()>;

// Decodes a house video file to 32-bit RGB frame by frame and compares it
// with the source pictures until either ends or a frame cannot be decoded.
// Empty when no frame could be compared.
std::optional<double> lumaPsnr(const std::string& movie, std::uint32_t width, std::uint32_t height,
                               const NextPicture& nextPicture);

}  // namespace zet::tool
