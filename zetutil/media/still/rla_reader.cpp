/*
 * Reads RLA pictures into 32-bit descriptors with blue, green, red, alpha bytes. parseHeader
 * checks the header and every scanline offset before any pixel is read; probeRla stops there and
 * reports size and alpha. readRla creates the image, and the alpha picture when the file has
 * mattes and one is asked for, then for each scanline decodeChannel expands each run-coded channel
 * into a reused buffer and storeChannel scales each sample to 8 bits through SampleKind into its
 * pixel byte. The alpha picture is copied from byte 3 once all scanlines are in.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/image_limits.h"
#include "zetutil/media/still/rla.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

constexpr std::size_t kHeaderBytes = 740;
// Channel or matte counts above this are refused as not RLA.
constexpr std::uint32_t kMaxChannels = 64;
// Float channels cover 0.0 to 1.0.
constexpr float kFloatLow = 0.0f;
constexpr float kFloatHigh = 1.0f;
constexpr const char* kCountMismatch = "RLA run count does not match its scanline";

// Channel samples: 8 to 16-bit integers (big-endian, read by their top 8
// bits) or 32-bit IEEE floats.
struct SampleKind {
  std::uint32_t bits = 0;

  // Depths such as 4 or 24 are refused; 9 to 16 bits take two bytes per sample, 32 takes four.
  bool valid() const { return (bits >= 8 && bits <= 16) || bits == 32; }
  std::size_t bytes() const { return (bits + 7) / 8; }
  // `sample` points to bytes() bytes. A 10-bit 0x03FF becomes 0x3FF >> 2 = 255; a 12-bit 0x0800
  // becomes 0x800 >> 4 = 128.
  std::uint8_t level(const std::uint8_t* sample) const {
    if (bits == 32) {
      const std::uint32_t raw = std::uint32_t{sample[0]} << 24 | std::uint32_t{sample[1]} << 16 |
                                std::uint32_t{sample[2]} << 8 | sample[3];
      // The four big-endian bytes are taken as the float's bit pattern, then mapped over 0 to 1:
      // 0.5 gives lround(127.5) = 128.
      return rlaLevel(std::bit_cast<float>(raw), kFloatLow, kFloatHigh);
    }
    if (bits == 8) return sample[0];
    return static_cast<std::uint8_t>((std::uint32_t{sample[0]} << 8 | sample[1]) >> (bits - 8));
  }
};

struct RlaHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 0;
  std::uint32_t mattes = 0;
  SampleKind colour;
  SampleKind matte;
};

int parseHeader(ByteView file, RlaHeader& header) {
  // The whole header must be present before any field is read.
  if (!file.holds(0, kHeaderBytes)) return stillFail(kStillBadFile, "truncated RLA header");
  // The active window: left, right, bottom, top.
  const auto left = static_cast<std::int16_t>(file.be16(8));
  const auto right = static_cast<std::int16_t>(file.be16(10));
  const auto bottom = static_cast<std::int16_t>(file.be16(12));
  const auto top = static_cast<std::int16_t>(file.be16(14));
  header.channels = file.be16(20);
  header.mattes = file.be16(22);
  header.colour.bits = file.be16(658);
  header.matte.bits = file.be16(662);
  if (header.channels < 1 || header.channels > kMaxChannels || header.mattes > kMaxChannels ||
      !header.colour.valid() || (header.mattes > 0 && !header.matte.valid())) {
    return stillFail(kStillBadFile, "not an RLA file");
  }
  // Edges are inclusive, so left 0 and right 639 give 640; 64-bit arithmetic keeps any pair of
  // 16-bit edges from overflowing before checkPictureSize sees the result.
  const std::int64_t width = std::int64_t{right} - left + 1;
  const std::int64_t height = std::int64_t{top} - bottom + 1;
  if (const int size = checkPictureSize(width, height); size != kStillOk) return size;
  header.width = static_cast<std::uint32_t>(width);
  header.height = static_cast<std::uint32_t>(height);

  // One 4-byte offset per scanline directly after the header: 480 scanlines put the table's end at
  // 740 + 1920 = 2660.
  const std::size_t tableEnd = kHeaderBytes + std::size_t{4} * header.height;
  if (!file.holds(0, tableEnd)) return stillFail(kStillBadFile, "truncated RLA scanline table");
  for (std::uint32_t y = 0; y < header.height; ++y) {
    const std::uint32_t offset = file.be32(kHeaderBytes + std::size_t{4} * y);
    // Each offset must lie past the table and inside the file; the scanline's own bytes are
    // checked later by decodeChannel.
    if (offset < tableEnd || offset >= file.size()) return stillFail(kStillBadFile, "RLA scanline outside the file");
  }
  return kStillOk;
}

// Decodes one channel of a scanline at `at` into `samples` (which has the
// scanline's size) and moves `at` past it. Packets that do not fill the
// scanline exactly are an error.
int decodeChannel(ByteView file, std::size_t& at, std::vector<std::uint8_t>& samples) {
  // Each channel starts with a 2-byte count of the coded bytes that follow.
  if (!file.holds(at, 2)) return stillFail(kStillBadFile, "truncated RLA scanline");
  const std::size_t count = file.be16(at);
  at += 2;
  if (!file.holds(at, count)) return stillFail(kStillBadFile, "truncated RLA scanline");
  const std::size_t end = at + count;
  auto filled = samples.begin();
  while (at < end) {
    // A negative packet -n copies the next n bytes; 0 to 127 repeats the next byte n + 1 times.
    // 0xFD copies 3 bytes, 0x04 repeats one byte 5 times.
    const auto packet = static_cast<std::int8_t>(file.u8(at++));
    const bool copy = packet < 0;
    const std::size_t length = copy ? static_cast<std::size_t>(-packet) : static_cast<std::size_t>(packet) + 1;
    const std::size_t data = copy ? length : 1;
    // The packet must fit both the coded bytes left and the samples left; runs count bytes, so a
    // 16-bit channel spans twice a scanline's width.
    if (data > end - at || length > static_cast<std::size_t>(samples.end() - filled)) {
      return stillFail(kStillBadFile, kCountMismatch);
    }
    const auto source = file.bytes.begin() + static_cast<std::ptrdiff_t>(at);
    filled = copy ? std::copy_n(source, length, filled) : std::fill_n(filled, length, *source);
    at += data;
  }
  // Too few samples for the scanline is as much an error as too many.
  if (filled != samples.end()) return stillFail(kStillBadFile, kCountMismatch);
  return kStillOk;
}

// Writes a decoded channel into byte `component` (blue 0, green 1, red 2,
// alpha 3) of every 32-bit pixel of the row.
void storeChannel(const std::vector<std::uint8_t>& samples, SampleKind kind, std::uint8_t* row,
                  std::uint32_t component) {
  // With samples sized width times step, this writes exactly width pixels.
  const std::size_t step = kind.bytes();
  for (std::size_t x = 0; x * step < samples.size(); ++x) row[x * 4 + component] = kind.level(&samples[x * step]);
}

int readScanline(ByteView file, const RlaHeader& header, std::uint32_t y, std::uint8_t* row,
                 std::vector<std::uint8_t>& colour, std::vector<std::uint8_t>& matte) {
  // Offset already checked by parseHeader.
  std::size_t at = file.be32(kHeaderBytes + std::size_t{4} * y);
  // Channel 0 is red, 1 green, 2 blue; a single channel is grey.
  constexpr std::uint32_t kComponentOf[3] = {2, 1, 0};
  // Channels beyond the third are still decoded, to move `at` past them, but not stored.
  for (std::uint32_t channel = 0; channel < header.channels; ++channel) {
    if (const int result = decodeChannel(file, at, colour); result != kStillOk) return result;
    // A single channel is grey, copied into blue, green and red.
    if (header.channels == 1) {
      for (std::uint32_t component = 0; component < 3; ++component) storeChannel(colour, header.colour, row, component);
    } else if (channel < 3) {
      storeChannel(colour, header.colour, row, kComponentOf[channel]);
    }
  }
  // Only the first matte is decoded; later mattes are not read.
  if (header.mattes == 0) return kStillOk;
  if (const int result = decodeChannel(file, at, matte); result != kStillOk) return result;
  storeChannel(matte, header.matte, row, 3);
  return kStillOk;
}

}  // namespace

std::uint8_t rlaLevel(float value, float low, float high) {
  // Written as !(value > low) so that NaN, for which every comparison is false, gives 0 too.
  if (!(value > low)) return 0;
  if (value >= high) return 255;
  // With low 0 and high 1, 0.25 gives lround(63.75) = 64.
  return static_cast<std::uint8_t>(std::lround((value - low) * 255.0f / (high - low)));
}

int probeRla(std::span<const std::uint8_t> file, StillProbe& probe) {
  RlaHeader header;
  if (const int result = parseHeader(ByteView{file}, header); result != kStillOk) return result;
  // Always delivered as 32 bits.
  probe = {header.width, header.height, 32, header.mattes > 0};
  return kStillOk;
}

int readRla(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha) {
  const ByteView view{file};
  RlaHeader header;
  if (const int result = parseHeader(view, header); result != kStillOk) return result;
  if (const int result = createImage(image, header.width, header.height, 32); result != kStillOk) return result;
  if (header.mattes > 0 && alpha != nullptr) {
    if (const int result = createAlphaImage(*alpha, header.width, header.height); result != kStillOk) return result;
  }
  // Buffers for one channel, reused by every scanline; without mattes matte.bits is 0, so the
  // matte buffer is empty.
  std::vector<std::uint8_t> colour(std::size_t{header.width} * header.colour.bytes());
  std::vector<std::uint8_t> matte(std::size_t{header.width} * header.matte.bytes());
  // Scanlines run bottom-up, as the descriptor stores its rows; without a
  // matte every pixel is opaque.
  for (std::uint32_t y = 0; y < header.height; ++y) {
    // Scanline y fills descriptor row y unflipped, both running bottom-up.
    std::uint8_t* row = image.pixels.data() + y * image.pitch;
    if (header.mattes == 0) {
      // Alpha is set before decoding because with no matte nothing else writes byte 3.
      for (std::uint32_t x = 0; x < header.width; ++x) row[x * 4 + 3] = 255;
    }
    if (const int result = readScanline(view, header, y, row, colour, matte); result != kStillOk) return result;
  }
  // With no alpha picture requested, the matte still stays in byte 3 of the image.
  if (header.mattes > 0 && alpha != nullptr) {
    for (std::uint32_t y = 0; y < header.height; ++y) {
      const std::uint8_t* row = image.pixels.data() + y * image.pitch;
      std::uint8_t* alphaRow = alpha->pixels.data() + y * alpha->pitch;
      for (std::uint32_t x = 0; x < header.width; ++x) alphaRow[x] = row[x * 4 + 3];
    }
  }
  return kStillOk;
}

}  // namespace zet::still
