/*
 * Turns the stored bytes of one TIFF strip or tile into rows of samples. decodeTiffBlock first
 * refuses data too short to fill the block, judged by the largest expansion of its coding. It then
 * allocates the rows and reverses each byte's bits when the fill order asks for it. Next it
 * decompresses with the coding named in the directory, and last it undoes the horizontal
 * predictor, which works on decompressed samples and so must come after.
 */
#include "zetutil/media/still/tiff_block_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <new>

#include "zetutil/media/still/ccitt_decoder.h"
#include "zetutil/media/still/packbits.h"
#include "zetutil/media/still/still_status.h"
#include "zetutil/media/still/tiff_format.h"
#include "zetutil/media/still/tiff_lzw.h"

namespace zet::still {

namespace {

// The most bytes one stored byte can decode to, so that data too short for
// its block is refused before the block's memory is taken: a PackBits pair
// gives 128 bytes; an LZW code of 9 bits or more gives at most the longest
// string of a 4096-entry table; deflate expands at most 1032-fold; a CCITT
// row can be a single bit, one that repeats the row above.
std::uint64_t largestExpansion(const TiffDirectory& d) {
  // Example: an LZW block of 10 bytes may fill at most 40960 bytes of rows; a larger block is
  // refused.
  switch (d.compression) {
    case tiff::kCompressionNone: return 1;
    case tiff::kCompressionPackBits: return 64;
    case tiff::kCompressionLzw: return 4096;
    case tiff::kCompressionDeflate:
    case tiff::kCompressionOldDeflate: return 1032;
    default: return 8 * std::uint64_t{d.blockRowBytes()};
  }
}

// Bit i moves to bit 7 − i; for example, 0x01 becomes 0x80 and 0x0B becomes 0xD0.
std::array<std::uint8_t, 256> bitReversal() {
  std::array<std::uint8_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t reversed = 0;
    for (std::uint32_t bit = 0; bit < 8; ++bit) reversed |= (i >> bit & 1u) << (7 - bit);
    table[i] = static_cast<std::uint8_t>(reversed);
  }
  return table;
}

int inflateBlock(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return stillFail(kStillNoMemory, "out of memory");
  stream.next_in = const_cast<Bytef*>(data.data());
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  int result = Z_OK;
  while (result == Z_OK && stream.avail_out > 0) result = inflate(&stream, Z_NO_FLUSH);
  // Only a full output counts, so a stream that ends early is refused like a corrupt one.
  const bool complete = stream.avail_out == 0;
  inflateEnd(&stream);
  if (result == Z_MEM_ERROR) return stillFail(kStillNoMemory, "out of memory");
  if (!complete) return stillFail(kStillBadFile, "corrupt or short TIFF deflate data");
  return kStillOk;
}

int decompress(const TiffDirectory& d, std::span<const std::uint8_t> data, std::uint32_t rowCount,
               std::span<std::uint8_t> out) {
  switch (d.compression) {
    case tiff::kCompressionNone:
      // The size check in decodeTiffBlock, with an expansion of 1, ensures the data holds at least
      // out.size() bytes.
      std::copy_n(data.begin(), out.size(), out.begin());
      return kStillOk;
    case tiff::kCompressionPackBits: return decodePackBits(data, out);
    case tiff::kCompressionLzw: return decodeTiffLzw(data, out);
    case tiff::kCompressionDeflate:
    case tiff::kCompressionOldDeflate: return inflateBlock(data, out);
    default: {
      CcittLayout layout;
      layout.coding = d.compression == tiff::kCompressionCcittRle  ? CcittCoding::kModifiedHuffman
                      : d.compression == tiff::kCompressionCcittT4 ? CcittCoding::kGroup3
                                                                   : CcittCoding::kGroup4;
      // Two-dimensional coding is read from the T4 options, the only CCITT options readCoding
      // keeps.
      layout.twoDimensional = (d.t4Options & tiff::kT4TwoDimensional) != 0;
      layout.width = d.blockWidth;
      layout.rows = rowCount;
      layout.rowBytes = d.blockRowBytes();
      return decodeCcitt(data, layout, out);
    }
  }
}

// Each sample was stored as the difference from the same sample of the
// pixel to its left, row by row.
void undoPredictor(const TiffDirectory& d, bool bigEndian, std::uint32_t rowCount, std::span<std::uint8_t> rows) {
  const std::size_t rowBytes = d.blockRowBytes();
  const std::size_t stride = d.samplesPerBlockPixel();
  for (std::uint32_t r = 0; r < rowCount; ++r) {
    std::uint8_t* row = rows.data() + r * rowBytes;
    if (d.bitsPerSample == 8) {
      // This works left to right, so each byte adds the already restored byte one pixel before it:
      // with 3 samples, a row of 10 20 30 1 2 3 becomes 10 20 30 11 22 33.
      for (std::size_t i = stride; i < rowBytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - stride]);
      continue;
    }
    const std::size_t values = rowBytes / 2;
    // 16-bit samples are combined in the file's byte order and wrap modulo 65536; for example, a
    // stored 0xFFFF after a left value of 2 gives 1.
    const std::size_t high = bigEndian ? 0 : 1;
    for (std::size_t i = stride; i < values; ++i) {
      std::uint8_t* value = row + 2 * i;
      const std::uint8_t* left = row + 2 * (i - stride);
      const auto sum = static_cast<std::uint16_t>((value[high] << 8 | value[1 - high]) + (left[high] << 8 | left[1 - high]));
      value[high] = static_cast<std::uint8_t>(sum >> 8);
      value[1 - high] = static_cast<std::uint8_t>(sum);
    }
  }
}

}  // namespace

int decodeTiffBlock(const TiffDirectory& d, bool bigEndian, std::span<const std::uint8_t> data,
                    std::uint32_t rowCount, std::vector<std::uint8_t>& rows) {
  const std::size_t bytes = std::size_t{rowCount} * d.blockRowBytes();
  // The check comes before the allocation, so short data cannot demand a large block of memory.
  if (bytes > data.size() * largestExpansion(d)) return stillFail(kStillBadFile, "TIFF strip or tile data too short");
  try {
    rows.assign(bytes + kTiffBlockSpareBytes, 0);
  } catch (const std::bad_alloc&) {
    return stillFail(kStillNoMemory, "out of memory");
  }
  std::vector<std::uint8_t> reversed;
  if (d.reversedBits) {
    // The table is built once, on first use, and shared by later calls.
    static const std::array<std::uint8_t, 256> kReversal = bitReversal();
    reversed.resize(data.size());
    std::transform(data.begin(), data.end(), reversed.begin(), [](std::uint8_t b) { return kReversal[b]; });
    // data now points into reversed, which lives until decompression is done.
    data = reversed;
  }
  const std::span<std::uint8_t> out(rows.data(), bytes);
  if (const int result = decompress(d, data, rowCount, out); result != kStillOk) return result;
  // The predictor applies to decompressed samples, so this step must follow decompress.
  if (d.horizontalPredictor) undoPredictor(d, bigEndian, rowCount, out);
  return kStillOk;
}

}  // namespace zet::still
