// The pictures the peer codecs take and give: 8-bit Y'CbCr with 4:2:0
// chroma in one buffer (Y, then Cb, then Cr, rows without padding), and the
// one conversion to and from B, G, R, A pixels that every peer's pictures go
// through: BT.601 at full range (the JPEG convention), so that Y' is the
// luma every PSNR here measures, with all 256 levels, and a peer loses
// nothing to the conversion in luma beyond rounding.
#pragma once

#include <cstdint>
#include <vector>

namespace movra::bench {

struct I420Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> data;

  I420Picture(std::uint32_t width, std::uint32_t height);
  std::uint32_t chromaWidth() const { return (width + 1) / 2; }
  std::uint32_t chromaHeight() const { return (height + 1) / 2; }
  // Plane 0 is luma, 1 Cb, 2 Cr.
  std::uint8_t* plane(int index);
  const std::uint8_t* plane(int index) const;
  std::uint32_t stride(int index) const { return index == 0 ? width : chromaWidth(); }
};

// A decoder's or encoder's planes, which may be padded; chroma samples
// `chromaStep` bytes apart (2 when Cb and Cr are interleaved).
struct PlaneView {
  const std::uint8_t* plane[3] = {};
  std::uint32_t stride[3] = {};
  std::uint32_t chromaStep = 1;
};

// Y' = 0.299 R + 0.587 G + 0.114 B, Cb = 128 + 0.564 (B - Y'), Cr = 128 +
// 0.713 (R - Y') from the mean of each 2 x 2 block, in 16 fraction bits,
// rounded.
I420Picture toI420(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height);

I420Picture copyPlanes(const PlaneView& view, std::uint32_t width, std::uint32_t height);

// R = Y' + 1.402 (Cr - 128), G = Y' - 0.344 (Cb - 128) - 0.714 (Cr - 128),
// B = Y' + 1.772 (Cb - 128) in 16 fraction bits, rounded and clamped; each
// chroma sample serves its 2 x 2 block.
std::vector<std::uint8_t> toBgra(const I420Picture& picture);

}  // namespace movra::bench
