/*
 * Writes small media files byte by byte: YUV4MPEG2 clips, raw BGRA frames, a PCM WAV tone and
 * 24-bit BMP pictures. Every pixel value comes from one formula, sample, so each position, frame
 * and plane gets a predictable value that a test can compute again. Each writer builds the whole
 * file in memory and then hands it to writeFile.
 */
#include "tests/support/media_fixtures.h"

#include <cmath>
#include <numbers>

#include "tests/support/temp_dir.h"
#include "tools/common/wav_file.h"

namespace zet::testing {
namespace {

void putLittleEndian(std::string& out, std::uint32_t value, unsigned bytes) {
  // Least significant byte first: 0x0102 with 2 bytes gives 02 01; bytes above the fourth would be
  // 0.
  for (unsigned i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

char sample(std::uint32_t x, std::uint32_t y, std::uint32_t frame, std::uint32_t plane) {
  // The result wraps modulo 256: x = 1, y = 2, frame 0, plane 1 gives 7 + 6 + 0 + 50 = 63.
  return static_cast<char>((x * 7 + y * 3 + frame * 11 + plane * 50) & 0xFF);
}

}  // namespace

void writeY4m(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint32_t frames,
              const std::string& colourSpace, const std::string& rate) {
  const bool full = colourSpace == "444";
  // Any tag other than "444" halves the chroma planes, rounding up, so a width of 5 gives a chroma
  // width of 3.
  const std::uint32_t chromaWidth = full ? width : (width + 1) / 2;
  const std::uint32_t chromaHeight = full ? height : (height + 1) / 2;
  std::string bytes = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" + rate +
                      " Ip A1:1 C" + colourSpace + "\n";
  for (std::uint32_t frame = 0; frame < frames; ++frame) {
    // Each frame is a FRAME line, then the luma plane of width × height bytes, then the two chroma
    // planes.
    bytes += "FRAME\n";
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) bytes += sample(x, y, frame, 0);
    }
    for (std::uint32_t plane = 1; plane <= 2; ++plane) {
      for (std::uint32_t y = 0; y < chromaHeight; ++y) {
        for (std::uint32_t x = 0; x < chromaWidth; ++x) bytes += sample(x, y, frame, plane);
      }
    }
  }
  writeFile(path, bytes);
}

void writeBgra(const std::string& path, std::uint32_t width, std::uint32_t height, std::uint32_t frames) {
  std::string bytes;
  for (std::uint32_t frame = 0; frame < frames; ++frame) {
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        for (std::uint32_t channel = 0; channel < 3; ++channel) bytes += sample(x, y, frame, channel);
        // Channels 0 to 2 fill bytes blue, green, red, and alpha is always 255.
        bytes += '\xff';
      }
    }
  }
  writeFile(path, bytes);
}

void writeWav(const std::string& path, std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bits,
              double seconds) {
  // Truncated toward zero: 44100 Hz for 0.5 s gives 22050 frames.
  const auto frames = static_cast<std::uint32_t>(sampleRate * seconds);
  const unsigned bytesPerSample = (bits + 7u) / 8u;
  std::string data;
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double tone = std::sin(2 * std::numbers::pi * 440.0 * i / sampleRate);
    // The peak is 8000 on a 16-bit scale, shifted up for deeper samples: 24 bits gives 8000 × 256.
    // For 8 bits, value / 256 gives about ±31 around the unsigned midpoint 128.
    const std::int32_t value = static_cast<std::int32_t>(tone * 8000.0) * (1 << (bits > 16 ? bits - 16 : 0));
    for (std::uint16_t channel = 0; channel < channels; ++channel) {
      if (bits == 8) {
        data += static_cast<char>(128 + value / 256);
      } else {
        // A negative value converts to its two's-complement bits, so its low bytesPerSample bytes
        // keep the sign.
        putLittleEndian(data, static_cast<std::uint32_t>(value), bytesPerSample);
      }
    }
  }
  writeFile(path, zet::tool::wavFileBytes({sampleRate, channels, bits}, data));
}

void writeBmp(const std::string& path, std::uint32_t width, std::uint32_t height) {
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and is padded to 16.
  const std::uint32_t rowBytes = (width * 3 + 3) / 4 * 4;
  std::string bytes = "BM";
  // The 54 header bytes are a 14-byte file header plus a 40-byte info header; the pixels start
  // right after them.
  putLittleEndian(bytes, 54 + rowBytes * height, 4);
  putLittleEndian(bytes, 0, 4);
  putLittleEndian(bytes, 54, 4);
  putLittleEndian(bytes, 40, 4);
  putLittleEndian(bytes, width, 4);
  putLittleEndian(bytes, height, 4);
  putLittleEndian(bytes, 1, 2);
  putLittleEndian(bytes, 24, 2);
  // Compression, image size, both resolutions and both colour counts are all 0.
  for (int i = 0; i < 6; ++i) putLittleEndian(bytes, 0, 4);
  // With a positive height the picture is stored bottom-up, so the first row written is the bottom
  // row.
  for (std::uint32_t y = 0; y < height; ++y) {
    std::string row;
    for (std::uint32_t x = 0; x < width; ++x) {
      for (std::uint32_t channel = 0; channel < 3; ++channel) row += sample(x, y, 0, channel);
    }
    row.resize(rowBytes, '\0');
    bytes += row;
  }
  writeFile(path, bytes);
}

}  // namespace zet::testing
