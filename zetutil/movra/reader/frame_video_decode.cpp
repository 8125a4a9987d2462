/*
 * Decodes one frame's video into one of the two frame sets, predicting each plane from the same
 * place in the other set. The data is walked front to back: an optional size-prefixed alpha plane,
 * then the luma plane, then the two chroma planes. The luma plane has a size prefix unless the
 * version flags say otherwise. Every plane goes through MovraPlaneDecode with the reader's shared
 * value buffers.
 */
#include "zetutil/movra/reader/frame_video_decode.h"

#include "zetutil/movra/format/little_endian.h"

namespace zet {
namespace {

std::uint32_t roundUpTo8(std::uint32_t value) { return (value + 7) & ~std::uint32_t{7}; }

// A plane that starts with a 32-bit distance from the prefix to what follows
// the plane. The plane's data lies between the two.
struct PrefixedPlane {
  const std::uint8_t* data = nullptr;
  const std::uint8_t* next = nullptr;
};

// Rejects a prefix that does not fit before end, or whose distance is shorter than the prefix
// itself or runs past end. A distance of 100 puts the plane's data at at + kPlanePrefixBytes and
// the next plane at at + 100.
bool readPrefix(const std::uint8_t* at, const std::uint8_t* end, PrefixedPlane& plane) {
  if (end - at < static_cast<std::ptrdiff_t>(kPlanePrefixBytes)) return false;
  const std::uint32_t distance = readLittleEndian32(at);
  if (distance < kPlanePrefixBytes || distance > static_cast<std::uint64_t>(end - at)) return false;
  plane = {at + kPlanePrefixBytes, at + distance};
  return true;
}

}  // namespace

bool decodeFrameVideo(MovraReader& reader, const std::uint8_t* video, const std::uint8_t* videoEnd,
                      std::uint32_t target) {
  // Sets are numbered 0 and 1, so this is the other set, the one holding the picture to predict
  // from.
  const std::uint32_t previous = 1 - target;
  const std::uint32_t width = roundUpTo8(reader.coded_width);
  const std::uint32_t height = roundUpTo8(reader.coded_height);
  const std::uint32_t decodeFlags = reader.flags & kPlaneOlderColourValues;
  const std::uint8_t* at = video;

  if (reader.video_flags & kVideoAlpha) {
    PrefixedPlane alpha;
    if (!readPrefix(at, videoEnd, alpha)) return false;
    if (reader.flags & kOpenDecodeAlpha) {
      const PlaneDecodeResult result =
          MovraPlaneDecode(reader.alpha_planes[target], reader.alpha_planes[previous], width, height,
                           reader.luma_pitch, alpha.data, alpha.next, reader.bundle_buffers, decodeFlags);
      if (!result.ok) return false;
    }
    // The alpha plane is stepped over by its prefix even when alpha is not decoded, so the luma
    // plane is still found.
    at = alpha.next;
  }

  const std::uint8_t* lumaEnd = videoEnd;
  const std::uint8_t* chromaStart = nullptr;
  if (!(reader.flags & kVersionNoLumaPrefix)) {
    PrefixedPlane luma;
    if (!readPrefix(at, videoEnd, luma)) return false;
    at = luma.data;
    lumaEnd = chromaStart = luma.next;
  }
  const PlaneDecodeResult luma = MovraPlaneDecode(reader.planes[target], reader.planes[previous], width, height,
                                                  reader.luma_pitch, at, lumaEnd, reader.bundle_buffers, decodeFlags);
  if (!luma.ok) return false;
  if (reader.video_flags & kVideoGrey) return true;
  // Without a luma prefix, the chroma planes begin where the luma decode stopped.
  if (!chromaStart) chromaStart = luma.next;

  const std::uint64_t lumaBytes = std::uint64_t{reader.luma_pitch} * reader.luma_rows;
  const std::uint64_t chromaBytes = std::uint64_t{reader.chroma_pitch} * reader.chroma_rows;
  at = chromaStart;
  for (std::uint64_t plane = 0; plane < 2; ++plane) {
    // In each set, Cr follows the Y plane and Cb follows Cr.
    const std::uint64_t offset = lumaBytes + plane * chromaBytes;
    const PlaneDecodeResult chroma =
        MovraPlaneDecode(reader.planes[target] + offset, reader.planes[previous] + offset, reader.chroma_pitch,
                         reader.chroma_rows, reader.chroma_pitch, at, videoEnd, reader.bundle_buffers, decodeFlags);
    if (!chroma.ok) return false;
    at = chroma.next;
  }
  return true;
}

}  // namespace zet
