// The 44-byte header at the start of a house video file, as its fields, and
// what its magic says about the version.
#pragma once

#include <cstdint>
#include <optional>

#include "zetutil/movra/format/little_endian.h"
#include "zetutil/movra/format/movra_format.h"

namespace zet {

struct MovraHeader {
  std::uint32_t magic = 0;
  std::uint32_t file_size = 0;
  std::uint32_t frames = 0;
  std::uint32_t largest_frame_size = 0;
  std::uint32_t index_frames = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t rate_num = 0;
  std::uint32_t rate_div = 0;
  std::uint32_t video_flags = 0;
  std::uint32_t tracks = 0;
};

using MovraHeaderBytes = std::uint8_t[kMovraHeaderBytes];

struct MovraHeaderField {
  std::uint32_t offset;
  std::uint32_t MovraHeader::*value;
};

inline constexpr MovraHeaderField kMovraHeaderFields[] = {
    {kMagicOffset, &MovraHeader::magic},
    {kFileSizeOffset, &MovraHeader::file_size},
    {kFramesOffset, &MovraHeader::frames},
    {kLargestFrameSizeOffset, &MovraHeader::largest_frame_size},
    {kIndexFramesOffset, &MovraHeader::index_frames},
    {kWidthOffset, &MovraHeader::width},
    {kHeightOffset, &MovraHeader::height},
    {kRateNumOffset, &MovraHeader::rate_num},
    {kRateDivOffset, &MovraHeader::rate_div},
    {kVideoFlagsOffset, &MovraHeader::video_flags},
    {kTracksOffset, &MovraHeader::tracks},
};

inline MovraHeader parseMovraHeader(const MovraHeaderBytes& bytes) {
  MovraHeader header;
  for (const MovraHeaderField& field : kMovraHeaderFields) header.*field.value = readLittleEndian32(bytes + field.offset);
  return header;
}

inline void storeMovraHeader(const MovraHeader& header, MovraHeaderBytes& bytes) {
  for (const MovraHeaderField& field : kMovraHeaderFields) storeLittleEndian32(bytes + field.offset, header.*field.value);
}

// The version flags of an accepted magic ("MVRf" .. "MVRi"); nothing for any other.
constexpr std::optional<std::uint32_t> movraVersionFlags(std::uint32_t magic) {
  if (magic == movraMagic('f') || magic == movraMagic('g')) return kVersionNoLumaPrefix | kVersionOlderColourLayout;
  if (magic == movraMagic('h')) return kVersionNoLumaPrefix;
  if (magic == movraMagic('i')) return 0u;
  return std::nullopt;
}

// Bytes from the start of the file to the first byte after the frame index.
inline std::uint64_t movraIndexEnd(const MovraHeader& header) {
  return movraIndexEnd(header.tracks, header.index_frames);
}

}  // namespace zet
