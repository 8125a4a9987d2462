/*
 * Measures luma PSNR between a decoded house video and its source pictures. lumaPsnr decodes each
 * frame into a buffer of the caller's size and passes it to LumaError with the next source
 * picture; LumaError pools the squared differences across all frames.
 */
#include "tools/common/luma_psnr.h"

#include <cmath>
#include <vector>

#include "zetutil/movra/reader/movra_reader.h"

namespace zet::tool {
namespace {

constexpr std::uint32_t kReadVideoOnly = 0x08004000;

// Byte 2 is red, 1 is green and 0 is blue, matching B, G, R, A order.
double lumaOf(const std::uint8_t* pixel) { return 0.299 * pixel[2] + 0.587 * pixel[1] + 0.114 * pixel[0]; }

}  // namespace

void LumaError::add(const std::uint8_t* source, const std::uint8_t* decoded, std::uint32_t width,
                    std::uint32_t height) {
  const std::size_t pixels = std::size_t{width} * height;
  double squares = 0;
  // Steps 4 bytes per pixel; alpha is never read.
  for (std::size_t i = 0; i < pixels * 4; i += 4) {
    const double difference = lumaOf(source + i) - lumaOf(decoded + i);
    squares += difference * difference;
  }
  squares_ += squares;
  samples_ += pixels;
}

std::optional<double> LumaError::psnr() const {
  if (samples_ == 0) return std::nullopt;
  // Identical luma would divide by zero, so the result is capped at 99.
  if (squares_ == 0) return 99.0;
  // For example, 100 pixels with squares 650.25 give 65025 × 100 / 650.25 = 10000, which is 40 dB.
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(samples_) / squares_);
}

std::optional<double> lumaPsnr(const std::string& movie, std::uint32_t width, std::uint32_t height,
                               const NextPicture& nextPicture) {
  zet::MovraReader* reader = zet::MovraReaderOpen(movie.c_str(), kReadVideoOnly);
  if (!reader) return std::nullopt;
  LumaError error;
  // On a size mismatch no frame is added, so psnr returns empty.
  if (reader->display_width == width && reader->display_height == height) {
    std::vector<std::uint8_t> decoded(std::size_t{width} * height * 4);
    for (std::uint32_t frame = 0; frame < reader->frames; ++frame) {
      const std::uint8_t* pixels = nextPicture();
      // Stops at the end of the shorter sequence or at the first decode failure; frames compared
      // before that still count.
      if (!pixels || zet::MovraReaderDecode(reader) != 0) break;
      // The row stride is width × 4 bytes, matching the buffer.
      zet::MovraReaderBlit(reader, decoded.data(), static_cast<std::int32_t>(width * 4), height, 0, 0,
                           zet::kBlitFormat32);
      error.add(pixels, decoded.data(), width, height);
      zet::MovraReaderNext(reader);
    }
  }
  zet::MovraReaderClose(reader);
  return error.psnr();
}

}  // namespace zet::tool
