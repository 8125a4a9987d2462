// Layout of the house video file: its magic, the header's fields, the
// tables behind it and the flag words of the header, of its sound tracks and
// of the reader that keeps them.
#pragma once

#include <cstdint>

namespace zet {

// The magic is the letters "MVR" and a version letter 'f' to 'i', read as
// one little-endian word. The versions differ only in what the version flags
// below say; the encoder writes the latest.
inline constexpr char kMovraWrittenVersion = 'i';

constexpr std::uint32_t movraMagic(char version) {
  return std::uint32_t{'M'} | std::uint32_t{'V'} << 8 | std::uint32_t{'R'} << 16 |
         std::uint32_t{static_cast<unsigned char>(version)} << 24;
}

// The header: eleven little-endian 32-bit fields, at these byte offsets.
inline constexpr std::uint32_t kMagicOffset = 0;
inline constexpr std::uint32_t kFileSizeOffset = 4;  // the whole file less 8 bytes
inline constexpr std::uint32_t kFramesOffset = 8;
inline constexpr std::uint32_t kLargestFrameSizeOffset = 12;
inline constexpr std::uint32_t kIndexFramesOffset = 16;  // index entries less one
inline constexpr std::uint32_t kWidthOffset = 20;
inline constexpr std::uint32_t kHeightOffset = 24;
inline constexpr std::uint32_t kRateNumOffset = 28;
inline constexpr std::uint32_t kRateDivOffset = 32;
inline constexpr std::uint32_t kVideoFlagsOffset = 36;
inline constexpr std::uint32_t kTracksOffset = 40;
inline constexpr std::uint32_t kMovraHeaderBytes = 44;

// Right after the header come three tables of one 32-bit entry per sound
// track (buffer sizes, formats, identifiers), then the frame index of
// index_frames + 1 entries of 32 bits.
inline constexpr std::uint32_t kTrackTables = 3;
inline constexpr std::uint32_t kTrackTableEntryBytes = 4;
inline constexpr std::uint32_t kIndexEntryBytes = 4;

// In the video part of a frame packet, the alpha plane and, from version
// 'i' on, the luma plane come behind a 32-bit distance from that field to
// what follows the plane.
inline constexpr std::uint32_t kPlanePrefixBytes = 4;

// Bytes from the start of the file to the first byte after the frame
// index. 64-bit: damaged counts must not wrap into a small, plausible size.
constexpr std::uint64_t movraIndexEnd(std::uint64_t tracks, std::uint64_t indexFrames) {
  return kMovraHeaderBytes + tracks * kTrackTables * kTrackTableEntryBytes + (indexFrames + 1) * kIndexEntryBytes;
}

// Largest coded picture side the reader accepts. Frame sets for this size
// already take about 400 MB each; anything larger is a damaged header.
inline constexpr std::uint32_t kMovraLargestSide = 16384;

// `video_flags` of the header.
inline constexpr std::uint32_t kVideoGrey = 0x00020000;
inline constexpr std::uint32_t kVideoAlpha = 0x00100000;
inline constexpr std::uint32_t kScaleModeShift = 28;
inline constexpr std::uint32_t kScaleModeMask = 0x70000000;
inline constexpr std::uint32_t kScaleModeNone = 7;  // in open flags: ignore the header's mode

// Flags derived from the version letter.
inline constexpr std::uint32_t kVersionNoLumaPrefix = 0x00008000;      // 'f', 'g', 'h'
inline constexpr std::uint32_t kVersionOlderColourLayout = 0x00010000;  // 'f', 'g'

// Open flags.
inline constexpr std::uint32_t kOpenTakeTrackSelection = 0x00004000;
inline constexpr std::uint32_t kOpenDecodeAlpha = 0x00100000;
inline constexpr std::uint32_t kOpenNoInitialFill = 0x00200000;
inline constexpr std::uint32_t kOpenFromHandle = 0x00800000;
inline constexpr std::uint32_t kOpenNoReadingThread = 0x08000000;

// Set in the reader's flags when the frame area was read whole at open.
inline constexpr std::uint32_t kReaderPreloaded = 0x00002000;

// Sound track format bits.
inline constexpr std::uint32_t kTrackRateMask = 0x0000FFFF;
inline constexpr std::uint32_t kTrackDct = 0x10000000;
inline constexpr std::uint32_t kTrackStereo = 0x20000000;
inline constexpr std::uint32_t kTrack16Bit = 0x40000000;
inline constexpr std::uint32_t kTrackFft = 0x80000000;

// Bit 0 of a frame index entry marks a key frame; packets start on even offsets.
inline constexpr std::uint32_t kKeyFrameBit = 1;

// Blit pixel formats (bits 0..3 of the blit flags).
inline constexpr std::uint32_t kBlitFormatMask = 0x0000000F;
inline constexpr std::uint32_t kBlitFormat32 = 3;
inline constexpr std::uint32_t kBlitFormat32Alpha = 5;

}  // namespace zet
