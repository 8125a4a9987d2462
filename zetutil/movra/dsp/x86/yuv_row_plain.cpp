/*
 * Converts YUV to 32-bit pixels with tables, and every vector variant must match it exactly. Each
 * channel is the luma table entry plus chroma table entries, mapped to a byte through the table at
 * yuvClampOrigin. putPixel writes B, G, R, A once or twice. remainingRows lets a vector variant
 * hand its leftover pixels to a narrower one.
 */
#include <utility>

#include "zetutil/movra/dsp/yuv_row_converter.h"
#include "zetutil/movra/colour/yuv_tables.h"

namespace zet {
namespace {

void putPixel(std::uint8_t*& destination, bool doubleWidth, std::uint8_t blue, std::uint8_t green,
              std::uint8_t red, std::uint8_t alpha) {
  // destination is advanced here by 4 or 8 bytes, so the caller's loop writes pixels one after
  // another.
  for (int copy = doubleWidth ? 2 : 1; copy > 0; --copy) {
    destination[0] = blue;
    destination[1] = green;
    destination[2] = red;
    destination[3] = alpha;
    destination += 4;
  }
}

}  // namespace

void convertColourRowsPlain(const YuvRows& rows) {
  const YuvTables& tables = yuvTables();
  const std::uint8_t* clamp = yuvClampOrigin();
  for (std::size_t line = 0; line < rows.lines; ++line) {
    std::uint8_t* destination = rows.destination[line];
    const std::uint8_t* luma = rows.luma[line];
    const std::uint8_t* alpha = rows.alpha[line];
    for (std::size_t i = 0; i < rows.pixels; ++i) {
      // Pixels 2i and 2i + 1 share chroma sample i, and both lines read the same chroma.
      const std::uint8_t cr = rows.cr[i / 2];
      const std::uint8_t cb = rows.cb[i / 2];
      const std::int32_t l = tables.luma[luma[i]];
      std::uint8_t red = clamp[l + tables.crRed[cr]];
      const std::uint8_t green = clamp[l + tables.crGreen[cr] + tables.cbGreen[cb]];
      std::uint8_t blue = clamp[l + tables.cbBlue[cb]];
      // Swapping after the lookups keeps the arithmetic the same for both colour layouts.
      if (rows.redBlueSwapped) std::swap(red, blue);
      putPixel(destination, rows.doubleWidth, blue, green, red, alpha ? alpha[i] : 0);
    }
  }
}

void convertGreyRows(const YuvRows& rows) {
  const YuvTables& tables = yuvTables();
  for (std::size_t line = 0; line < rows.lines; ++line) {
    std::uint8_t* destination = rows.destination[line];
    const std::uint8_t* luma = rows.luma[line];
    const std::uint8_t* alpha = rows.alpha[line];
    for (std::size_t i = 0; i < rows.pixels; ++i) {
      const std::uint8_t grey = tables.grey[luma[i]];
      putPixel(destination, rows.doubleWidth, grey, grey, grey, alpha ? alpha[i] : 0);
    }
  }
}

const YuvRowKernels& plainYuvRowKernels() {
  static constexpr YuvRowKernels kernels = {convertColourRowsPlain};
  return kernels;
}

YuvRows remainingRows(const YuvRows& rows, std::size_t done) {
  YuvRows rest = rows;
  // For example, done = 32 with doubled width moves each destination by 256 bytes, luma and alpha
  // by 32, and chroma by 16.
  const std::size_t destinationBytes = done * (rows.doubleWidth ? 8 : 4);
  for (std::size_t line = 0; line < rows.lines; ++line) {
    rest.destination[line] += destinationBytes;
    rest.luma[line] += done;
    // A null alpha stays null, so those lines keep writing 0 as the fourth byte.
    if (rest.alpha[line]) rest.alpha[line] += done;
  }
  rest.cr += done / 2;
  rest.cb += done / 2;
  rest.pixels -= done;
  return rest;
}

}  // namespace zet
