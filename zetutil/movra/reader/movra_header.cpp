/*
 * Turns the fixed-size header into field values, each read as a little-endian 32-bit word at its
 * own offset. Maps the magic to the version flags that change how later video data is laid out.
 */
#include "zetutil/movra/reader/movra_header.h"

#include "zetutil/movra/format/little_endian.h"

namespace zet {

MovraHeader parseMovraHeader(const std::uint8_t (&bytes)[kMovraHeaderBytes]) {
  const auto field = [&](std::uint32_t offset) { return readLittleEndian32(bytes + offset); };
  MovraHeader header;
  header.magic = field(kMagicOffset);
  header.file_size = field(kFileSizeOffset);
  header.frames = field(kFramesOffset);
  header.largest_frame_size = field(kLargestFrameSizeOffset);
  header.index_frames = field(kIndexFramesOffset);
  header.width = field(kWidthOffset);
  header.height = field(kHeightOffset);
  header.rate_num = field(kRateNumOffset);
  header.rate_div = field(kRateDivOffset);
  header.video_flags = field(kVideoFlagsOffset);
  header.tracks = field(kTracksOffset);
  return header;
}

std::optional<std::uint32_t> movraVersionFlags(std::uint32_t magic) {
  // The two oldest accepted magics lack the luma prefix and use the older colour layout, the 'h'
  // magic lacks only the prefix, and the 'i' magic needs neither.
  if (magic == movraMagic('f') || magic == movraMagic('g')) return kVersionNoLumaPrefix | kVersionOlderColourLayout;
  if (magic == movraMagic('h')) return kVersionNoLumaPrefix;
  if (magic == movraMagic('i')) return 0u;
  return std::nullopt;
}

std::uint64_t movraIndexEnd(const MovraHeader& header) { return movraIndexEnd(header.tracks, header.index_frames); }

}  // namespace zet
