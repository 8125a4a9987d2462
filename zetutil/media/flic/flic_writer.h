// Writes FLC animations: each frame as the smallest of a delta against the
// frame before, a byte run and a plain copy, then a ring frame back to the
// first. The file is written under a temporary name beside the final one
// and takes its place only when every write succeeded.
#pragma once

#include <cstdint>

#include "zetutil/media/flic/flic_format.h"

struct ZetFileRecord;

// Global scope, so that the exported interface's opaque `FlicWriter` names it.
struct FlicWriter {
  ZetFileRecord* file;
  std::uint32_t width;
  std::uint32_t height;
  bool failed;
  std::uint32_t framesWritten;
  std::uint8_t* previous;
  std::uint8_t* first;
  std::uint8_t* work;
  std::uint64_t secondFrameOffset;
  std::uint8_t lastPalette[zet::flic::kPaletteBytes];
  char name[256];
  char temporaryName[256];
};

namespace zet {

// The largest file the header's 32-bit size describes, and the most frames
// its 16-bit count holds besides the ring frame.
inline constexpr std::uint64_t kLargestFlicFile = 0xFFFFFFFFu;
inline constexpr std::uint32_t kMostFlicFrames = 0xFFFF;

// Null for an odd width, a width or height of 0, a name that leaves no room
// for the temporary name, or when memory or the file cannot be had.
FlicWriter* flicCreate(const char* name, std::uint16_t width, std::uint16_t height, std::int32_t rate);
// False once anything failed. A frame past kMostFlicFrames, or one after
// which the ring frame could take the file past kLargestFlicFile, is refused
// and fails the file.
bool flicPutNext(FlicWriter& writer, const std::uint8_t* pixels, const std::uint8_t* palette);
// The file's size, or 0 (the temporary file removed) when anything failed.
std::uint32_t flicClose(FlicWriter* writer);

// Whether a frame of `frameBytes` written at `position` leaves room for
// `reserveBytes` more in a flic file.
bool flicFrameFits(std::uint64_t position, std::uint64_t frameBytes, std::uint64_t reserveBytes);

}  // namespace zet
