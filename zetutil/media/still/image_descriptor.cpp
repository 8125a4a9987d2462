/*
 * Creates, checks and reads the pictures held in an ImageDescriptor. createImage sizes the pixel
 * buffer with paddedRowBytes once the size limits pass, and createAlphaImage builds on it. Writers
 * call checkWritable before reading through indexAt, copyRectangleRow or colourAt. Every accessor
 * goes through row(), so callers count rows from the top while storage runs bottom-up, and the
 * pitch set at creation is the stride all of them use.
 */
#include "zetutil/media/still/image_descriptor.h"

#include <algorithm>
#include <new>

#include "zetutil/media/still/image_limits.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

bool isDescriptorDepth(std::uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Copies a 5-bit channel's top three bits in below it to reach 8 bits: 31 gives 248 | 7 = 255, 16
// gives 128 | 4 = 132, and 0 stays 0.
std::uint8_t widenFiveBits(std::uint32_t value) {
  const std::uint32_t c = value & 31u;
  return static_cast<std::uint8_t>(c << 3 | c >> 2);
}

}  // namespace

std::size_t paddedRowBytes(std::uint32_t width, std::uint32_t bits) {
  // Widening to size_t before multiplying keeps the product from wrapping. Width 3 at 24 bits is
  // 72 bits, (72 + 31) / 32 = 3 words, 12 bytes; width 5 at 1 bit is one word, 4 bytes.
  return (std::size_t{width} * bits + 31) / 32 * 4;
}

int createImage(ImageDescriptor& image, std::uint32_t width, std::uint32_t height, std::uint32_t bits) {
  if (!isDescriptorDepth(bits)) return stillFail(kStillUnsupported, "unsupported picture depth");
  if (const int sizeResult = checkPictureSize(width, height); sizeResult != kStillOk) return sizeResult;
  const std::size_t pitch = paddedRowBytes(width, bits);
  try {
    image.pixels.assign(pitch * height, 0);
  } catch (const std::bad_alloc&) {
    // On failure the buffer is emptied and the other fields are left as they were, since they are
    // set only after the allocation succeeds.
    image.pixels = {};
    return stillFail(kStillNoMemory, "out of memory");
  }
  image.info = BitmapInfo{};
  image.info.width = static_cast<std::int32_t>(width);
  image.info.height = static_cast<std::int32_t>(height);
  image.info.bitCount = static_cast<std::uint16_t>(bits);
  image.info.sizeImage = static_cast<std::uint32_t>(image.pixels.size());
  image.colours = {};
  image.coloursInUse = 0;
  image.rect = {0, 0, width - 1, height - 1};
  image.pitch = pitch;
  return kStillOk;
}

int createAlphaImage(ImageDescriptor& alpha, std::uint32_t width, std::uint32_t height) {
  if (const int result = createImage(alpha, width, height, 8); result != kStillOk) return result;
  for (std::uint32_t i = 0; i < 256; ++i) {
    const auto level = static_cast<std::uint8_t>(i);
    alpha.colours[i] = {level, level, level, 0};
  }
  alpha.coloursInUse = 256;
  return kStillOk;
}

int checkWritable(const ImageDescriptor& image) {
  // Any width of 1 or more gives paddedRowBytes of at least 4, and || stops at the first failing
  // test, so the division never runs with a zero pitch; dividing counts the whole rows present
  // without forming pitch × height.
  if (!isDescriptorDepth(image.bits()) || image.info.width < 1 || image.info.height < 1 ||
      image.pitch < paddedRowBytes(image.width(), image.bits()) ||
      image.pixels.size() / image.pitch < image.height()) {
    return stillFail(kStillRefused, "not a complete picture");
  }
  const ImageRect& r = image.rect;
  if (r.left > r.right || r.top > r.bottom || r.right >= image.width() || r.bottom >= image.height()) {
    return stillFail(kStillRefused, "rectangle outside the picture");
  }
  return kStillOk;
}

std::uint8_t indexAt(const ImageDescriptor& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* row = image.row(y);
  switch (image.bits()) {
    // Pixels fill each byte from its top bit: at 1 bit, x = 10 reads byte 1 shifted by 7 - 2 = 5;
    // at 4 bits, an even x is the high nibble.
    case 1: return static_cast<std::uint8_t>(row[x >> 3] >> (7 - (x & 7)) & 1u);
    case 4: return static_cast<std::uint8_t>(x & 1 ? row[x >> 1] & 15u : row[x >> 1] >> 4);
    default: return row[x];
  }
}

void setIndexAt(ImageDescriptor& image, std::uint32_t x, std::uint32_t y, std::uint8_t index) {
  std::uint8_t* row = image.row(y);
  switch (image.bits()) {
    case 1: {
      const auto mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
      row[x >> 3] = static_cast<std::uint8_t>(index & 1u ? row[x >> 3] | mask : row[x >> 3] & ~mask);
      break;
    }
    case 4:
      row[x >> 1] = static_cast<std::uint8_t>(x & 1 ? (row[x >> 1] & 0xF0u) | (index & 15u)
                                                    : (row[x >> 1] & 0x0Fu) | (index & 15u) << 4);
      break;
    default: row[x] = index;
  }
}

void copyRectangleRow(const ImageDescriptor& image, std::uint32_t y, std::span<std::uint8_t> out) {
  const ImageRect& r = image.rect;
  const std::uint32_t bits = image.bits();
  const std::uint32_t width = r.width();
  const std::size_t bytes = (std::size_t{width} * bits + 7) / 8;
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  const std::uint8_t* row = image.row(r.top + y);
  if (bits >= 8) {
    std::copy_n(row + std::size_t{r.left} * bits / 8, bytes, out.begin());
    return;
  }
  const std::uint32_t perByte = 8 / bits;
  if (r.left % perByte == 0) {
    std::copy_n(row + r.left / perByte, bytes, out.begin());
    // The last byte may carry pixels right of the rectangle.
    if (const std::uint32_t used = width * bits % 8; used != 0) {
      out[bytes - 1] = static_cast<std::uint8_t>(out[bytes - 1] & (0xFFu << (8 - used)));
    }
    return;
  }
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint32_t index = indexAt(image, r.left + x, r.top + y);
    // The zero fill above lets each pixel be ORed into place: at 4 bits an even x lands at shift 4
    // and an odd one at 0; at 1 bit, x % 8 == 0 lands at shift 7.
    const std::uint32_t shift = 8 - bits - (x % perByte) * bits;
    out[x / perByte] = static_cast<std::uint8_t>(out[x / perByte] | index << shift);
  }
}

ColourEntry colourAt(const ImageDescriptor& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* row = image.row(y);
  switch (image.bits()) {
    case 16: {
      // Two bytes, low byte first; the five-bit fields go out in ColourEntry's order: blue from
      // bits 0–4, green from 5–9, red from 10–14.
      const std::uint32_t value = row[2 * x] | std::uint32_t{row[2 * x + 1]} << 8;
      return {widenFiveBits(value), widenFiveBits(value >> 5), widenFiveBits(value >> 10), 0};
    }
    case 24: return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    case 32: return {row[4 * x], row[4 * x + 1], row[4 * x + 2], 0};
    default: return image.colours[indexAt(image, x, y)];
  }
}

}  // namespace zet::still
