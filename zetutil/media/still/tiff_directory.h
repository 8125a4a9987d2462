// The first image file directory of a TIFF file, in either byte order,
// checked and reduced to what the reader needs: the picture's size and
// samples, its coding and the strips or tiles that hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zetutil/media/still/byte_view.h"

namespace zet::still {

// Reads the file's 16 and 32-bit values in its own byte order.
struct TiffBytes {
  ByteView view;
  bool bigEndian = false;

  std::uint16_t u16(std::size_t at) const { return bigEndian ? view.be16(at) : view.le16(at); }
  std::uint32_t u32(std::size_t at) const { return bigEndian ? view.be32(at) : view.le32(at); }
};

struct TiffDirectory {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bitsPerSample = 1;
  std::uint32_t samplesPerPixel = 1;
  std::uint32_t colourSamples = 1;  // 3 for RGB, else 1
  int alphaSample = -1;             // the sample that holds alpha, or −1
  std::uint32_t compression = 1;
  std::uint32_t photometric = 0;
  bool planar = false;              // each sample in strips or tiles of its own
  bool horizontalPredictor = false;
  bool reversedBits = false;        // fill order 2: bytes filled from their low bit
  std::uint32_t t4Options = 0;

  // Strips are blocks as wide as the picture.
  bool tiled = false;
  std::uint32_t blockWidth = 0;
  std::uint32_t blockHeight = 0;
  std::uint32_t blocksAcross = 0;
  std::uint32_t blocksDown = 0;
  std::vector<std::uint32_t> blockOffsets;  // per plane, left to right and top to bottom
  std::vector<std::uint32_t> blockBytes;

  std::size_t colourMapAt = 0;  // three 16-bit tables of 2^bits entries each

  std::uint32_t planes() const { return planar ? samplesPerPixel : 1; }
  std::uint32_t samplesPerBlockPixel() const { return planar ? 1 : samplesPerPixel; }
  // Bytes of one row of a block: every row starts on a byte.
  std::size_t blockRowBytes() const {
    return (std::size_t{blockWidth} * samplesPerBlockPixel() * bitsPerSample + 7) / 8;
  }
  std::uint32_t deliveredBits() const;
};

// 0, or a reason for a file that is not TIFF, is damaged or is a variant
// that is not read.
int parseTiffDirectory(const TiffBytes& file, TiffDirectory& directory);

// The byte order from the file's header; kStillBadFile when it is not TIFF.
int tiffByteOrder(std::span<const std::uint8_t> file, TiffBytes& bytes);

}  // namespace zet::still
