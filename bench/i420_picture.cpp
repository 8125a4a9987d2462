/*
 * Converts between 32-bit B, G, R, A pixels and a packed 4:2:0 picture, and copies a codec's
 * possibly padded planes into one. The picture keeps its three planes back to back in one vector,
 * and plane() finds each by an offset worked out from the width and the rounded-up half-size
 * chroma. Both conversions work in integers with 16 fraction bits and add half before the final
 * shift or division, so their results round to nearest.
 */
#include "bench/i420_picture.h"

#include <algorithm>
#include <cstring>

namespace movra::bench {
namespace {

std::uint8_t clampByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// The luma plane plus two chroma planes of rounded-up half size: a 5 x 3 picture takes 15 + 2 x 3
// x 2 = 27 bytes.
I420Picture::I420Picture(std::uint32_t w, std::uint32_t h)
    : width(w), height(h), data(std::size_t{w} * h + 2 * std::size_t{(w + 1) / 2} * ((h + 1) / 2)) {}

// Reuses the const overload, so the offset arithmetic lives in one place.
std::uint8_t* I420Picture::plane(int index) {
  return const_cast<std::uint8_t*>(static_cast<const I420Picture&>(*this).plane(index));
}

const std::uint8_t* I420Picture::plane(int index) const {
  const std::size_t luma = std::size_t{width} * height, chroma = std::size_t{chromaWidth()} * chromaHeight();
  // Plane 1 starts right after luma and plane 2 one chroma plane later; no index outside 0 to 2 is
  // rejected.
  return data.data() + (index == 0 ? 0 : luma + (index - 1) * chroma);
}

I420Picture toI420(const std::vector<std::uint8_t>& pixels, std::uint32_t width, std::uint32_t height) {
  I420Picture picture(width, height);
  std::uint8_t* luma = picture.plane(0);
  for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
    const std::uint8_t* p = &pixels[i * 4];
    // The three weights sum to 65536, so white gives (255 x 65536 + 32768) >> 16 = 255.
    luma[i] = clampByte((19595 * p[2] + 38470 * p[1] + 7471 * p[0] + 32768) >> 16);
  }
  std::uint8_t* cb = picture.plane(1);
  std::uint8_t* cr = picture.plane(2);
  for (std::uint32_t y = 0; y < picture.chromaHeight(); ++y) {
    for (std::uint32_t x = 0; x < picture.chromaWidth(); ++x) {
      // Sums over the 2 x 2 block (fewer pixels at an odd edge), so the
      // mean's rounding happens once, with the conversion's.
      std::int64_t r = 0, g = 0, b = 0, count = 0;
      // At an odd width or height the last column or row of blocks holds fewer pixels, and count
      // records how many there were.
      for (std::uint32_t dy = 0; dy < 2 && y * 2 + dy < height; ++dy) {
        for (std::uint32_t dx = 0; dx < 2 && x * 2 + dx < width; ++dx) {
          const std::uint8_t* p = &pixels[((std::size_t{y} * 2 + dy) * width + x * 2 + dx) * 4];
          b += p[0], g += p[1], r += p[2], ++count;
        }
      }
      // Dividing by count x 65536 both averages the block and drops the fraction bits. The offset
      // adds the bias of 128 and half a step for rounding. Each chroma row's weights sum to zero
      // and its negative weights sum to 32768, so the numerator never drops below zero and the
      // truncating division rounds to nearest.
      const std::int64_t scale = count << 16, offset = 128 * scale + scale / 2;
      const std::size_t at = std::size_t{y} * picture.chromaWidth() + x;
      cb[at] = clampByte(static_cast<int>((-11059 * r - 21709 * g + 32768 * b + offset) / scale));
      cr[at] = clampByte(static_cast<int>((32768 * r - 27439 * g - 5329 * b + offset) / scale));
    }
  }
  return picture;
}

I420Picture copyPlanes(const PlaneView& view, std::uint32_t width, std::uint32_t height) {
  I420Picture picture(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    std::memcpy(picture.plane(0) + std::size_t{y} * width, view.plane[0] + std::size_t{y} * view.stride[0], width);
  }
  for (int index = 1; index < 3; ++index) {
    std::uint8_t* out = picture.plane(index);
    for (std::uint32_t y = 0; y < picture.chromaHeight(); ++y) {
      const std::uint8_t* row = view.plane[index] + std::size_t{y} * view.stride[index];
      for (std::uint32_t x = 0; x < picture.chromaWidth(); ++x) {
        // Takes every chromaStep-th byte of the row, so a row of interleaved chroma yields only
        // one plane's samples.
        out[std::size_t{y} * picture.chromaWidth() + x] = row[x * view.chromaStep];
      }
    }
  }
  return picture;
}

std::vector<std::uint8_t> toBgra(const I420Picture& picture) {
  std::vector<std::uint8_t> pixels(std::size_t{picture.width} * picture.height * 4);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      // Each chroma sample serves the 2 x 2 block at (x / 2, y / 2).
      const std::size_t chroma = std::size_t{y / 2} * picture.chromaWidth() + x / 2;
      const int luma = picture.plane(0)[std::size_t{y} * picture.width + x];
      const int cb = picture.plane(1)[chroma] - 128, cr = picture.plane(2)[chroma] - 128;
      std::uint8_t* p = &pixels[(std::size_t{y} * picture.width + x) * 4];
      p[0] = clampByte(luma + ((116130 * cb + 32768) >> 16));
      p[1] = clampByte(luma - ((22554 * cb + 46802 * cr + 32768) >> 16));
      p[2] = clampByte(luma + ((91881 * cr + 32768) >> 16));
      p[3] = 255;
    }
  }
  return pixels;
}

}  // namespace movra::bench
