/*
 * The file is laid out in one fixed order: header, the three track tables, the frame index of
 * frameCount + 1 entries, then frame packets appended one by one. The index is kept in
 * encoder.frameOffsets, where each entry is a 32-bit start offset whose low bit carries the key
 * flag. recordFrameStart fills a frame's entry, and writeFramePacket completes the frame and sets
 * the next entry to the packet's end. The same helpers write the header block at creation and at
 * each rewrite, so a rewrite covers exactly the same bytes in place. Frame writing and flushing
 * take the writer side of encoder.lock, and rewriteHeader takes the rewrite side.
 */
#include "movramake/container/file_writer.h"

#include <algorithm>
#include <bit>

#include "movramake/api/encoder_messages.h"
#include "movramake/api/encoder_status.h"
#include "zetutil/core/millisecond_timer.h"
#include "movramake/container/sound_packet_writer.h"

namespace movra {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the frame index is written straight from memory");

constexpr std::uint32_t kRewriteByteStep = 200000;
constexpr std::uint32_t kRewriteMilliseconds = 60000;


// largestPacket grows as sound packets are written, which is why each rewrite writes these tables
// again.
void writeTrackTables(Encoder& encoder) {
  const std::uint32_t count = encoder.settings.trackCount;
  for (std::uint32_t i = 0; i < count; ++i) zet::filePut32(encoder.file, encoder.tracks[i].largestPacket);
  for (std::uint32_t i = 0; i < count; ++i) zet::filePut32(encoder.file, encoder.tracks[i].formatWord);
  for (std::uint32_t i = 0; i < count; ++i) zet::filePut32(encoder.file, encoder.tracks[i].trackId);
}

void writeIndex(Encoder& encoder) {
  // Computed in 64 bits so that the product cannot overflow before it is narrowed; the extra entry
  // holds the end of the last counted packet.
  const std::uint64_t bytes = zet::kIndexEntryBytes * (std::uint64_t{encoder.settings.frameCount} + 1);
  zet::filePutWholeBytes(encoder.file, encoder.frameOffsets, static_cast<std::uint32_t>(bytes));
}

// The header as it stands: `fileSize` is the whole file less 8 bytes, 0 at
// creation, when nothing is written yet.
zet::MovraHeader currentHeader(const Encoder& encoder, std::uint32_t fileSize) {
  const EncoderSettings& s = encoder.settings;
  zet::MovraHeader header;
  header.magic = zet::movraMagic(zet::kMovraWrittenVersion);
  header.file_size = fileSize;
  header.frames = encoder.head.frames_written;
  header.largest_frame_size = encoder.largestFrameSize;
  // index_frames is the planned count, fixed at creation, while frames counts the packets written
  // so far.
  header.index_frames = s.frameCount;
  header.width = s.width;
  header.height = s.height;
  header.rate_num = s.rateNum;
  header.rate_div = s.rateDiv;
  header.video_flags = s.videoFlags();
  header.tracks = s.trackCount;
  return header;
}

void writePlane(ZetFileRecord* file, const std::uint8_t* data, std::uint32_t bytes) {
  zet::filePutWholeBytes(file, data, bytes);
}

void fail(Encoder& encoder, const char* message) {
  encoder.head.failed = 1;
  reportError(encoder.status, nullptr, message);
}

}  // namespace

void writeMovraHeader(ZetFileRecord* file, const zet::MovraHeader& header) {
  zet::MovraHeaderBytes bytes;
  zet::storeMovraHeader(header, bytes);
  zet::filePutWholeBytes(file, bytes, zet::kMovraHeaderBytes);
}

std::uint64_t outputSize(Encoder& encoder) { return zet::fileSize(encoder.file); }

// Under the writer lock, so a rewrite cannot interleave with these first bytes.
void writeFileStart(Encoder& encoder) {
  WriterGuard guard(encoder.lock);
  writeMovraHeader(encoder.file, currentHeader(encoder, 0));
  writeTrackTables(encoder);
  writeIndex(encoder);
}

void recordFrameStart(Encoder& encoder, bool key) {
  const auto start = static_cast<std::uint32_t>(zet::fileGetPos(encoder.file));
  // The position is narrowed to 32 bits and its low bit takes the key flag, which writeFramePacket
  // masks off again when it measures the packet.
  encoder.frameOffsets[encoder.head.frames_written] = start | (key ? 1u : 0u);
}

std::uint32_t writeFramePacket(Encoder& encoder, const EncodedFrame& frame) {
  ZetFileRecord* file = encoder.file;
  const std::uint32_t number = encoder.head.frames_written;
  const std::uint64_t start = encoder.frameOffsets[number] & ~1u;

  const SoundPacketContext context{number, encoder.settings.rateNum, encoder.settings.rateDiv,
                                   handleOf(encoder)};
  // Packet order: one sound packet per track, then alpha if present, luma, and Cr and Cb unless
  // the movie is grey.
  for (std::uint32_t i = 0; i < encoder.settings.trackCount; ++i) {
    writeSoundPacket(file, encoder.tracks[i], context);
  }
  const auto& bytes = frame.planeBytes;
  if (encoder.settings.alpha) {
    // Only alpha and luma get a size word, and it counts the plane prefix bytes as well as the
    // coded bytes; Cr and Cb follow luma with no size of their own.
    zet::filePut32(file, bytes[kAlpha] + zet::kPlanePrefixBytes);
    writePlane(file, encoder.encodedPlanes[kAlpha], bytes[kAlpha]);
  }
  zet::filePut32(file, bytes[kLuma] + zet::kPlanePrefixBytes);
  writePlane(file, encoder.encodedPlanes[kLuma], bytes[kLuma]);
  if (!encoder.settings.grey) {
    writePlane(file, encoder.encodedPlanes[kCr], bytes[kCr]);
    writePlane(file, encoder.encodedPlanes[kCb], bytes[kCb]);
  }

  const std::uint64_t end = zet::fileGetPos(file);
  // Clamped so that it fits its 32-bit field even when this packet overran the limit.
  encoder.head.bytes_written = static_cast<std::uint32_t>(std::min(outputSize(encoder), kMaxFileOffset));
  // A failed packet is not counted: frames_written and the index stay as they were, so a later
  // rewrite describes the file up to the previous frame.
  if (end > kMaxFileOffset) {
    fail(encoder, kFileLimitMessage);
    return 0;
  }
  if (zet::fileWriteFailed(file)) {
    fail(encoder, kShortWriteMessage);
    return 0;
  }
  // The size includes the sound packets; for example, a start at 1000 and an end at 5200 give
  // 4200.
  const auto packetSize = static_cast<std::uint32_t>(end - start);
  encoder.largestFrameSize = std::max(encoder.largestFrameSize, packetSize);
  // The closing entry is set before frames_written moves on, so the index always ends after the
  // last counted frame; the next recordFrameStart overwrites it with the key flag.
  encoder.frameOffsets[number + 1] = static_cast<std::uint32_t>(end);
  encoder.head.frames_written = number + 1;
  return packetSize;
}

bool rewriteHeader(Encoder& encoder) {
  if (!encoder.lock.lockRewrite()) return false;
  ZetFileRecord* file = encoder.file;
  // The append position is saved and restored, so frame writing continues where it left off.
  const std::uint64_t position = zet::fileGetPos(file);
  const std::uint64_t size = outputSize(encoder);
  zet::fileSetPos(file, 0);
  // file_size leaves out the first 8 bytes; for example, a 10000-byte output records 9992.
  writeMovraHeader(file, currentHeader(encoder, static_cast<std::uint32_t>(size - 8)));
  writeTrackTables(encoder);
  writeIndex(encoder);
  zet::fileSetPos(file, position);
  encoder.lock.unlockRewrite();
  return true;
}

void flushToDisk(Encoder& encoder) {
  WriterGuard guard(encoder.lock);
  zet::fileFlush(encoder.file, true);
}

void rewriteHeaderWhenDue(Encoder& encoder) {
  const std::uint32_t now = zet::timerRead();
  // Either threshold triggers a rewrite. Both move on before the attempt, so a rewrite that times
  // out on the lock waits for the next threshold.
  if (encoder.head.bytes_written <= encoder.nextRewriteBytes && now <= encoder.nextRewriteTime) return;
  // For example, at 450000 bytes written the next rewrite is due past 650000.
  encoder.nextRewriteBytes = std::uint64_t{encoder.head.bytes_written} + kRewriteByteStep;
  encoder.nextRewriteTime = now + kRewriteMilliseconds;
  // The flush happens only after a rewrite that actually took place.
  if (rewriteHeader(encoder)) flushToDisk(encoder);
}

}  // namespace movra
