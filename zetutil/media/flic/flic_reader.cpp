/*
 * Opens FLI and FLC files, checks their header and decodes frames one at a time into a caller's
 * buffer whose rows and row length are rounded up to multiples of four. The reader keeps its place
 * as a count of frames read plus the file position, and rewinding puts both back at frame 1. Each
 * frame's data is read into one block that only grows. Its chunks are handed in turn to the chunk
 * decoders, which draw onto the buffer and update the reader's palette.
 */
#include "zetutil/media/flic/flic_reader.h"

#include <cstring>
#include <new>
#include <string>

#include "zetutil/core/bit_file.h"
#include "zetutil/core/block_allocator.h"
#include "zetutil/media/flic/flic_chunk_decoders.h"
#include "zetutil/media/flic/flic_frame_period.h"

namespace zet {
namespace {

using flic::read16;
using flic::read32;

// The reader's name is what ZetFlicGetName hands out in 128 bytes.
ZetFileRecord* openNamed(const std::string& name) {
  if (name.size() > kExportedFileNameCapacity) return nullptr;
  return fileOpen(flic::kFileBufferBytes, name.c_str(), kFileOpenRead);
}

ZetFileRecord* openAnimation(const char* name) {
  // A name with an extension is opened as given; otherwise the .flc name is tried first, then
  // .fli.
  if (HasExtension(name)) return openNamed(name);
  ZetFileRecord* file = openNamed(std::string(name) + ".flc");
  return file ? file : openNamed(std::string(name) + ".fli");
}

// For example, 321 gives 324, and 200 stays 200.
std::uint32_t roundUpToFour(std::uint32_t value) { return (value + 3) & ~3u; }

// Frame 1 of an FLC lies where the header says, unless that points into the
// header or past the file.
std::uint64_t firstFrameOffsetOf(const std::uint8_t* header, std::uint64_t fileBytes) {
  // FLI frames always follow the header directly; only FLC headers are asked for a first-frame
  // offset.
  if (read16(header + flic::kMagicAt) == flic::kMagicFli) return flic::kHeaderBytes;
  const std::uint64_t offset = read32(header + flic::kFirstFrameAt);
  return offset < flic::kHeaderBytes || offset > fileBytes ? flic::kHeaderBytes : offset;
}

void rewind(FlicReaderRecord& reader) {
  reader.framesRead = 0;
  fileSetPos(reader.file, reader.firstFrameOffset);
}

bool reserveFrameData(FlicReaderRecord& reader, std::uint32_t bytes) {
  // A smaller frame reuses the block. A larger one replaces it, and a failed allocation leaves no
  // block and a capacity of 0.
  if (bytes <= reader.frameDataCapacity) return true;
  releaseBlock(reader.frameData);
  reader.frameDataCapacity = 0;
  reader.frameData = static_cast<std::uint8_t*>(allocateBlock(bytes));
  if (!reader.frameData) return false;
  reader.frameDataCapacity = bytes;
  return true;
}

// Reads the frame's data after its header; empty when the frame's size is
// below its header's or reaches past the file, which ends the frame there.
std::span<const std::uint8_t> readFrameData(FlicReaderRecord& reader, std::uint32_t frameSize) {
  reader.frame_bytes = 0;
  if (frameSize < flic::kFrameHeaderBytes) return {};
  const std::uint32_t dataBytes = frameSize - static_cast<std::uint32_t>(flic::kFrameHeaderBytes);
  const std::uint64_t position = fileGetPos(reader.file);
  const std::uint64_t fileBytes = fileSize(reader.file);
  // position is checked against the size first so the subtraction cannot wrap; a frame of only a
  // header has no chunks to read.
  if (position > fileBytes || dataBytes > fileBytes - position || dataBytes == 0) return {};
  if (!reserveFrameData(reader, dataBytes)) {
    // Stepping over the data keeps the next frame's header in place even when no block could be
    // had.
    fileSetPos(reader.file, position + dataBytes);
    return {};
  }
  reader.frame_bytes = dataBytes;
  // The span is only as long as the bytes actually read.
  return {reader.frameData, fileGetWholeBytes(reader.file, reader.frameData, dataBytes)};
}

bool applyChunks(FlicReaderRecord& reader, std::span<const std::uint8_t> frame, std::uint16_t chunkCount,
                 std::uint8_t* buffer) {
  // The decoders see the padded buffer through pitch and rows, and the picture's own size through
  // width and height.
  const flic::FramePicture picture{buffer, reader.pitch, reader.rows, reader.width, reader.height};
  bool paletteChanged = false;
  std::size_t offset = 0;
  for (std::uint16_t chunk = 0; chunk < chunkCount; ++chunk) {
    // offset never passes frame.size(), since each chunk's size is checked against what remains,
    // so this subtraction cannot wrap; a tail too short for a chunk header ends the frame.
    if (frame.size() - offset < flic::kChunkHeaderBytes) break;
    const std::uint32_t chunkSize = read32(frame.data() + offset);
    // A chunk whose size leaves its own header or the frame ends the frame.
    if (chunkSize < flic::kChunkHeaderBytes || chunkSize > frame.size() - offset) break;
    const std::uint16_t type = read16(frame.data() + offset + 4);
    // One chunk reporting a palette change is enough for the whole frame to report it.
    if (flic::applyChunk(type, frame.subspan(offset + flic::kChunkHeaderBytes), picture, reader.palette)) {
      paletteChanged = true;
    }
    offset += chunkSize;
  }
  return paletteChanged;
}

// Frames may leave the columns past `width` and the rows past `height`
// alone, so the first frame clears them once.
void clearPadding(const FlicReaderRecord& reader, std::uint8_t* buffer) {
  // For example, width 321 with pitch 324 clears 3 bytes at the end of each row, and height 198
  // with rows 200 clears the last 2 rows.
  for (std::size_t y = 0; y < reader.height; ++y) {
    std::memset(buffer + y * reader.pitch + reader.width, 0, reader.pitch - reader.width);
  }
  std::memset(buffer + std::size_t{reader.height} * reader.pitch, 0,
              std::size_t{reader.rows - reader.height} * reader.pitch);
}

}  // namespace

FlicReaderRecord* flicOpen(const char* name) {
  if (!name) return nullptr;
  ZetFileRecord* file = openAnimation(name);
  if (!file) return nullptr;
  // A short read is rejected through complete below, so fields read from the zeroed rest are never
  // kept.
  std::uint8_t header[flic::kHeaderBytes] = {};
  const bool complete = fileGetWholeBytes(file, header, sizeof header) == sizeof header;
  const std::uint16_t magic = read16(header + flic::kMagicAt);
  const bool isFlic = complete && (magic == flic::kMagicFli || magic == flic::kMagicFlc);
  const std::uint16_t width = read16(header + flic::kWidthAt);
  const std::uint16_t height = read16(header + flic::kHeightAt);
  // A picture without pixels has nothing to show.
  auto* reader = isFlic && width > 0 && height > 0
                     ? static_cast<FlicReaderRecord*>(allocateBlock(sizeof(FlicReaderRecord)))
                     : nullptr;
  if (!reader) {
    fileClose(file);
    return nullptr;
  }
  // The block comes raw from the allocator, so the record is value-initialized in place, starting
  // frameData, capacity and counts at zero.
  new (reader) FlicReaderRecord{};
  reader->file = file;
  reader->file_size = read32(header + flic::kFileSizeAt);
  reader->width = width;
  reader->height = height;
  reader->pitch = roundUpToFour(width);
  reader->rows = roundUpToFour(height);
  reader->frames = read16(header + flic::kFrameCountAt);
  reader->rate_code = flic::rateCodeOf(magic, read32(header + flic::kSpeedAt),
                                       static_cast<std::int32_t>(read32(header + flic::kExactPeriodAt)));
  reader->firstFrameOffset = firstFrameOffsetOf(header, fileSize(file));
  // Puts the file at frame 1 with no frames read, so the first flicReadNext clears the buffer.
  rewind(*reader);
  return reader;
}

void flicClose(FlicReaderRecord* reader) {
  if (!reader) return;
  fileClose(reader->file);
  releaseBlock(reader->frameData);
  releaseBlock(reader);
}

FlicFrameResult flicReadNext(FlicReaderRecord& reader, std::uint8_t* buffer) {
  // Reading is bounded by the header's frame count. After the last counted frame the next call
  // starts at frame 1 again, so frames stored past that count are never decoded.
  if (reader.framesRead >= reader.frames) rewind(reader);
  // Frame 1 is drawn onto a cleared buffer, padding included.
  if (reader.framesRead == 0) std::memset(buffer, 0, std::size_t{reader.pitch} * reader.rows);
  std::uint8_t header[flic::kFrameHeaderBytes];
  // A missing header leaves framesRead unchanged.
  if (fileGetWholeBytes(reader.file, header, sizeof header) != sizeof header) return FlicFrameResult::NotRead;
  // The frame counts as read even when its data turned out empty or cut short.
  ++reader.framesRead;
  const std::span<const std::uint8_t> frame = readFrameData(reader, read32(header + flic::kFrameSizeAt));
  const bool paletteChanged = applyChunks(reader, frame, read16(header + flic::kChunkCountAt), buffer);
  if (reader.framesRead == 1) clearPadding(reader, buffer);
  return paletteChanged ? FlicFrameResult::PaletteChanged : FlicFrameResult::Decoded;
}

FlicFrameResult flicGoto(FlicReaderRecord& reader, std::uint32_t frame, std::uint8_t* buffer) {
  // For example, with 10 frames and 5 read, frame 7 decodes frames 6 and 7, frame 3 rewinds and
  // decodes 1 to 3, and frame 40 is cut to 10.
  const std::uint32_t target = frame < reader.frames ? frame : reader.frames;
  // Each frame is drawn onto the one before it, so going back means replaying from frame 1, on a
  // buffer the first flicReadNext clears.
  if (target <= reader.framesRead) rewind(reader);
  bool paletteChanged = false;
  while (reader.framesRead < target) {
    const FlicFrameResult result = flicReadNext(reader, buffer);
    if (result == FlicFrameResult::NotRead) return result;
    // A palette change in any frame decoded on the way is reported, not only one in the last.
    paletteChanged = paletteChanged || result == FlicFrameResult::PaletteChanged;
  }
  return paletteChanged ? FlicFrameResult::PaletteChanged : FlicFrameResult::Decoded;
}

}  // namespace zet
