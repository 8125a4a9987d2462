#include "zetutil/movra/reader/frame_packet_loader.h"

#include <algorithm>

#include "zetutil/core/block_allocator.h"
#include "zetutil/movra/format/little_endian.h"
#include "zetutil/movra/reader/frame_index.h"

namespace zet {
namespace {

// The first buffer takes the largest packet when that is a sensible size,
// so that an ordinary movie allocates it once; only a larger packet makes
// it grow.
bool holdPacket(MovraReader& reader, std::uint32_t bytes) {
  if (bytes <= reader.frame_capacity) return true;
  const std::uint32_t wanted =
      std::max(bytes, std::min(reader.largest_packet, MovraSource::kLargestReadAhead));
  void* block = allocateBlock(wanted);
  if (!block) return false;
  releaseBlock(reader.frame_block);
  reader.frame_block = block;
  reader.frame_buffer = static_cast<std::uint8_t*>(block);
  reader.frame_capacity = wanted;
  return true;
}

// The bytes at the front of a packet that its sound part takes, found by
// reading the size fields alone; the whole packet when a size runs past it.
std::uint32_t soundPartBytes(MovraReader& reader, std::uint32_t offset, std::uint32_t bytes) {
  std::uint64_t at = 0;
  for (std::uint32_t t = 0; t < reader.tracks; ++t) {
    std::uint8_t field[4];
    if (at + 4 > bytes || reader.source.readFrame(offset + static_cast<std::uint32_t>(at), field, 4) != 4) {
      return bytes;
    }
    at += 4 + std::uint64_t{readLittleEndian32(field)};
  }
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(at, bytes));
}

// Coded picture data never comes near this many bytes per coded pixel: every
// 8x8 block of a plane costs at most a few bytes per pixel even with all its
// coefficients sent, and the chroma planes and the alpha plane add less than
// the luma plane again. Bytes past this bound are nothing the plane decoder
// can use.
constexpr std::uint64_t kLargestCodedBytesPerPixel = 32;
constexpr std::uint64_t kCodedDataSlack = 64 << 10;  // code tables and fields of small pictures

std::uint32_t usableVideoBytes(const MovraReader& reader) {
  const std::uint64_t bytes =
      std::uint64_t{reader.coded_width} * reader.coded_height * kLargestCodedBytesPerPixel + kCodedDataSlack;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, UINT32_MAX));
}

}  // namespace

void loadFramePacket(MovraReader& reader, std::uint32_t frame) {
  const std::uint32_t offset = packetOffset(reader.frame_offsets[frame - 1]);
  reader.frame_bytes = packetBytes(reader.frame_offsets, frame - 1);
  reader.current_frame = frame;
  if (reader.preloaded) {
    reader.frame_buffer = reader.preloaded + (offset - packetOffset(reader.frame_offsets[0]));
    return;
  }
  // A packet too large to hold sensibly is cut to its sound part and, when
  // video is read, the most coded data the picture can use, so that a packet
  // over a hole of gigabytes costs no more memory than the picture's own data
  // could; reading sound only, the video behind it is never read. No track
  // carries anywhere near the read-ahead limit of sound in one frame, so a
  // sound part that claims more is damaged and cut there too.
  if (reader.frame_bytes > MovraSource::kLargestReadAhead) {
    const std::uint64_t sound =
        std::min(soundPartBytes(reader, offset, reader.frame_bytes), MovraSource::kLargestReadAhead);
    const std::uint64_t kept = reader.video_enabled ? sound + usableVideoBytes(reader) : sound;
    reader.frame_bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(kept, reader.frame_bytes));
  }
  if (!holdPacket(reader, reader.frame_bytes)) {
    reader.frame_bytes = 0;
  } else if (reader.source.readFrame(offset, reader.frame_buffer, reader.frame_bytes) != reader.frame_bytes) {
    reader.failed = 1;
  }
}

void topUpReadAhead(MovraReader& reader) {
  if (!reader.preloaded && reader.source.wantsTopUp()) reader.source.topUp();
}

}  // namespace zet
