/*
 * Writes an FLC file frame by frame under a temporary name. On close it adds a ring frame back to
 * frame 1, fills in the header's size, frame count and second-frame offset, and renames the file
 * into place. The writer keeps a copy of the previous frame, for deltas and for spotting unchanged
 * frames, and one of frame 1, for the ring frame; a third buffer of the same size receives the
 * coded picture. Each frame is checked to fit before any of it is written, and any failure marks
 * the writer so that close discards the file.
 */
#include "zetutil/media/flic/flic_writer.h"

#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "zetutil/core/aligned_pieces.h"
#include "zetutil/core/bit_file.h"
#include "zetutil/core/block_allocator.h"
#include "zetutil/media/flic/flic_frame_period.h"
#include "zetutil/media/flic/flic_palette_encoder.h"
#include "zetutil/media/flic/flic_picture_encoders.h"
#include "zetutil.h"

namespace zet {
namespace {

using flic::write16;
using flic::write32;

constexpr const char* kTemporarySuffix = ".tmp";
constexpr std::uint16_t kDepth = 8;
constexpr std::uint16_t kFlags = 3;

// data points at the writer's work buffer, or at the caller's pixels for a plain copy.
struct PictureChunk {
  std::uint16_t type;
  const std::uint8_t* data;
  std::size_t bytes;
};

// Only 320 x 200 frames use the byte delta and the 6:5 aspect; every other size uses the word
// delta and 1:1.
bool isByteDeltaSize(const FlicWriter& writer) { return writer.width == 320 && writer.height == 200; }

std::size_t pictureBytes(const FlicWriter& writer) { return std::size_t{writer.width} * writer.height; }

void writeHeader(const FlicWriter& writer, std::int32_t rate) {
  std::uint8_t header[flic::kHeaderBytes] = {};
  const flic::HeaderPeriod period = flic::headerPeriodOf(rate);
  write16(header + flic::kMagicAt, flic::kMagicFlc);
  write16(header + flic::kWidthAt, static_cast<std::uint16_t>(writer.width));
  write16(header + flic::kHeightAt, static_cast<std::uint16_t>(writer.height));
  write16(header + flic::kDepthAt, kDepth);
  write16(header + flic::kFlagsAt, kFlags);
  write32(header + flic::kSpeedAt, period.speed);
  write32(header + flic::kExactPeriodAt, static_cast<std::uint32_t>(period.exactPeriod));
  // 320 x 200 pictures were shown on screens of 4:3 proportions.
  write16(header + flic::kAspectXAt, isByteDeltaSize(writer) ? 6 : 1);
  write16(header + flic::kAspectYAt, isByteDeltaSize(writer) ? 5 : 1);
  // The file size, frame count and second-frame offset stay zero here until completeHeader writes
  // them on close.
  write32(header + flic::kFirstFrameAt, flic::kHeaderBytes);
  filePutWholeBytes(writer.file, header, sizeof header);
}

// No chunk for a frame equal to the one before; otherwise the first coding
// that comes out smaller than the picture itself.
std::optional<PictureChunk> choosePicture(const FlicWriter& writer, const std::uint8_t* pixels) {
  const std::size_t area = pictureBytes(writer);
  // Each encoder gets a work buffer exactly the picture's size, so a coding that would not come
  // out smaller gives nothing and the next one is tried.
  const std::span<std::uint8_t> work(writer.work, area);
  // Frame 1 has nothing to compare against, so it is coded as a byte run or a copy.
  if (writer.framesWritten > 0) {
    if (std::memcmp(pixels, writer.previous, area) == 0) return std::nullopt;
    const std::optional<std::size_t> delta =
        isByteDeltaSize(writer)
            ? flic::encodeByteDelta(writer.previous, pixels, writer.width, writer.height, work)
            : flic::encodeWordDelta(writer.previous, pixels, writer.width, writer.height, work);
    if (delta) return PictureChunk{isByteDeltaSize(writer) ? flic::kByteDelta : flic::kWordDelta, writer.work, *delta};
  }
  if (const std::optional<std::size_t> run = flic::encodeByteRun(pixels, writer.width, writer.height, work)) {
    return PictureChunk{flic::kByteRun, writer.work, *run};
  }
  // The copy uses the caller's pixels in place; they are written out within the same putFrame.
  return PictureChunk{flic::kCopy, pixels, area};
}

void putChunk(const FlicWriter& writer, std::uint16_t type, const std::uint8_t* data, std::size_t bytes) {
  std::uint8_t header[flic::kChunkHeaderBytes];
  // The chunk size counts its own header.
  write32(header, static_cast<std::uint32_t>(flic::kChunkHeaderBytes + bytes));
  write16(header + 4, type);
  filePutWholeBytes(writer.file, header, sizeof header);
  filePutWholeBytes(writer.file, data, static_cast<std::uint32_t>(bytes));
}

// The frame most likely to be written last: the ring frame as a plain copy.
std::uint64_t ringFrameReserve(const FlicWriter& writer) {
  return flic::kFrameHeaderBytes + flic::kChunkHeaderBytes + pictureBytes(writer);
}

bool putFrame(FlicWriter& writer, const std::uint8_t* pixels, const std::uint8_t* palette,
              std::uint64_t reserveBytes) {
  std::uint8_t paletteData[flic::kLargestPaletteData];
  std::size_t paletteBytes = 0;
  const bool paletteChanged = palette && std::memcmp(palette, writer.lastPalette, flic::kPaletteBytes) != 0;
  // Frame 1's palette is stored whole; later palettes are stored as only the entries that differ
  // from the last palette written.
  if (paletteChanged) paletteBytes = flic::encodePalette(writer.lastPalette, palette, writer.framesWritten == 0, paletteData);
  const std::optional<PictureChunk> picture = choosePicture(writer, pixels);

  std::uint64_t frameBytes = flic::kFrameHeaderBytes;
  if (paletteChanged) frameBytes += flic::kChunkHeaderBytes + paletteBytes;
  if (picture) frameBytes += flic::kChunkHeaderBytes + picture->bytes;
  // The check comes before any write, so a refused frame leaves the file as it was and fails the
  // writer.
  if (!flicFrameFits(fileGetPos(writer.file), frameBytes, reserveBytes)) {
    writer.failed = true;
    return false;
  }

  std::uint8_t header[flic::kFrameHeaderBytes] = {};
  write32(header + flic::kFrameSizeAt, static_cast<std::uint32_t>(frameBytes));
  write16(header + flic::kFrameTypeAt, flic::kFrameType);
  // A frame equal to the one before, with no new palette, is written as a header with no chunks.
  write16(header + flic::kChunkCountAt, static_cast<std::uint16_t>(int{paletteChanged} + int{picture.has_value()}));
  filePutWholeBytes(writer.file, header, sizeof header);
  if (paletteChanged) {
    putChunk(writer, flic::kPalette8, paletteData, paletteBytes);
    // lastPalette changes only once the chunk is written, so each palette delta is against what
    // the file holds.
    std::memcpy(writer.lastPalette, palette, flic::kPaletteBytes);
  }
  if (picture) putChunk(writer, picture->type, picture->data, picture->bytes);

  if (writer.framesWritten == 0) {
    std::memcpy(writer.first, pixels, pictureBytes(writer));
    // The position just past frame 1, which the header stores as where frame 2 begins.
    writer.secondFrameOffset = fileGetPos(writer.file);
  }
  // previous holds the last frame written even when no picture chunk was needed.
  std::memcpy(writer.previous, pixels, pictureBytes(writer));
  ++writer.framesWritten;
  // A write error on the file fails the writer; nothing here clears failed once it is set.
  if (fileWriteFailed(writer.file)) writer.failed = true;
  return !writer.failed;
}

void completeHeader(FlicWriter& writer, std::uint32_t fileBytes) {
  fileSetPos(writer.file, flic::kFileSizeAt);
  filePut32(writer.file, fileBytes);
  fileSetPos(writer.file, flic::kFrameCountAt);
  // framesWritten includes the ring frame, which the count leaves out: 10 frames put give 11
  // written and a count of 10.
  filePut16(writer.file, static_cast<std::uint16_t>(writer.framesWritten - 1));
  fileSetPos(writer.file, flic::kSecondFrameAt);
  filePut32(writer.file, static_cast<std::uint32_t>(writer.secondFrameOffset));
}

// Names are checked to fit before they are copied.
void copyName(char (&target)[256], const std::string& name) { std::memcpy(target, name.c_str(), name.size() + 1); }

}  // namespace

bool flicFrameFits(std::uint64_t position, std::uint64_t frameBytes, std::uint64_t reserveBytes) {
  // position is bounded first so the subtraction cannot wrap. At 0xFFFF0000, a 0x8000-byte frame
  // plus a 0x8000 reserve needs 0x10000 bytes, more than the 0xFFFF left.
  return position <= kLargestFlicFile && frameBytes + reserveBytes <= kLargestFlicFile - position;
}

FlicWriter* flicCreate(const char* name, std::uint16_t width, std::uint16_t height, std::int32_t rate) {
  // Odd widths are refused because the word delta codes lines in 2-byte words.
  if (!name || width == 0 || height == 0 || width % 2 != 0) return nullptr;
  const std::string finalName = HasExtension(name) ? std::string(name) : std::string(name) + ".flc";
  const std::string temporaryName = finalName + kTemporarySuffix;
  // Only the temporary name is checked, since the final name is shorter by the suffix.
  if (temporaryName.size() > kFileNameCapacity) return nullptr;

  const std::size_t area = std::size_t{width} * height;
  AlignedPieces pieces;
  pieces.reserve(sizeof(FlicWriter));
  // One block holds the record, then the previous-frame, first-frame and work buffers of area
  // bytes each, at the offsets AlignedPieces hands out.
  const std::size_t previousAt = pieces.reserve(area);
  const std::size_t firstAt = pieces.reserve(area);
  const std::size_t workAt = pieces.reserve(area);
  // zetmalloc sizes are 32-bit.
  if (pieces.size() >= 0xFFFFFFFFu) return nullptr;
  auto* block = static_cast<std::uint8_t*>(allocateBlock(static_cast<std::uint32_t>(pieces.size())));
  if (!block) return nullptr;
  // Zeroing starts framesWritten, failed and lastPalette at zero.
  std::memset(block, 0, pieces.size());
  auto* writer = new (block) FlicWriter{};
  writer->width = width;
  writer->height = height;
  writer->previous = block + previousAt;
  writer->first = block + firstAt;
  writer->work = block + workAt;
  copyName(writer->name, finalName);
  copyName(writer->temporaryName, temporaryName);
  writer->file = fileCreate(flic::kFileBufferBytes, writer->temporaryName, false);
  if (!writer->file) {
    releaseBlock(block);
    return nullptr;
  }
  writeHeader(*writer, rate);
  return writer;
}

bool flicPutNext(FlicWriter& writer, const std::uint8_t* pixels, const std::uint8_t* palette) {
  // At 0xFFFF frames the ring frame brings framesWritten to 0x10000, and the header count,
  // framesWritten - 1, still fits in 16 bits.
  if (writer.framesWritten >= kMostFlicFrames) {
    writer.failed = true;
    return false;
  }
  // Each frame leaves room for the ring frame as a plain copy, so close can append it within the
  // 32-bit size.
  return putFrame(writer, pixels, palette, ringFrameReserve(writer));
}

std::uint32_t flicClose(FlicWriter* writer) {
  if (!writer) return 0;
  // The ring frame takes a player from the last frame back to the first.
  putFrame(*writer, writer->first, nullptr, 0);
  const auto fileBytes = static_cast<std::uint32_t>(fileSize(writer->file));
  // The header is completed only for a file that is meant to be kept.
  if (!writer->failed) completeHeader(*writer, fileBytes);
  const bool written = fileCloseChecked(writer->file) && !writer->failed &&
                       fileRename(writer->name, writer->temporaryName) == FileNameResult::Done;
  // A failed close, write or rename removes the temporary file, and the final name is touched only
  // by a successful rename.
  if (!written) fileErase(writer->temporaryName);
  releaseBlock(writer);
  return written ? fileBytes : 0;
}

}  // namespace zet
