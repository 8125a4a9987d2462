/*
 * Converts a picture of B, G, R, A bytes into the encoder's luma, Cr, Cb and alpha planes,
 * splitting its rows into bands of row pairs that runParallel hands to worker threads. Each band
 * runs convertRowPairs with one of two cell types chosen by layout.matchDecoder: TextCell applies
 * the format's truncated formulas, MatchedCell takes the decoder-matched values. Both are used in
 * the same order (fill p, prepare, luma, chroma), so the loop never knows which one it holds. Each
 * band pads its own rows out to the plane width, and the rows below the picture are filled only
 * after the bands, because they copy the last real row.
 */
#include "movramake/intake/picture_intake.h"

#include <algorithm>
#include <cstring>

#include "movramake/intake/decoder_matched_colour.h"
#include "movramake/pipeline/processor_count.h"
#include "movramake/pipeline/worker_pool.h"

namespace movra {
namespace {

// Row pairs converted by one thread at a time: enough to outweigh handing
// them out, few enough to share a frame between threads.
constexpr std::uint32_t kPairsPerBand = 16;

// Field order follows the bytes of a pixel, so pixelAt fills blue, green, red, alpha from bytes 0
// to 3.
struct Pixel {
  int blue, green, red, alpha;
};

// There is no bounds check: callers clamp the column to width - 1.
Pixel pixelAt(const std::uint8_t* row, std::uint32_t column) {
  const std::uint8_t* p = row + std::size_t{column} * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The text's conversion: the format's studio-range formulas, truncated.
std::uint8_t textLuma(const Pixel& p) {
  // Black gives 16; white gives 16 + 879 x 255 / 1024 = 16 + 218 = 234, so values stay within 16
  // .. 234.
  return static_cast<std::uint8_t>(16 + (263 * p.red + 516 * p.green + 100 * p.blue) / 1024);
}

// Both chroma values of a 2 x 2 cell come from its sums; C++ division
// truncates toward zero, as the format's converter expects.
std::uint8_t textChroma(int weighted) { return static_cast<std::uint8_t>(128 + weighted / 4096); }

struct CellChroma {
  std::uint8_t cr, cb;
};

// One 2 x 2 cell under each conversion, its four pixels set first: then
// prepare(colour), luma(i) for each pixel (the grey level's value in a grey
// movie) and chroma() for a colour movie.
struct TextCell {
  Pixel p[4];
  // The text conversion needs no work per cell, so this does nothing.
  void prepare(bool) {}
  std::uint8_t luma(unsigned i) const { return textLuma(p[i]); }
  CellChroma chroma() const {
    const int reds = p[0].red + p[1].red + p[2].red + p[3].red;
    const int greens = p[0].green + p[1].green + p[2].green + p[3].green;
    const int blues = p[0].blue + p[1].blue + p[2].blue + p[3].blue;
    // The sums stay at most 1020, so 450 x 1020 fits an int easily.
    return {textChroma(450 * reds - 377 * greens - 73 * blues), textChroma(450 * blues - 298 * greens - 152 * reds)};
  }
};

// The tuned mode's conversion: values chosen by what the decoder makes of
// them.
struct MatchedCell {
  Pixel p[4];
  bool colour = false;
  CellValues values;
  // matchCell runs once per colour cell, so luma(i) and chroma() only read stored values; a grey
  // movie skips it and works out each pixel in luma().
  void prepare(bool isColour) {
    colour = isColour;
    if (colour) {
      values = matchCell({{p[0].red, p[1].red, p[2].red, p[3].red},
                          {p[0].green, p[1].green, p[2].green, p[3].green},
                          {p[0].blue, p[1].blue, p[2].blue, p[3].blue}});
    }
  }
  std::uint8_t luma(unsigned i) const {
    return colour ? values.luma[i] : matchedGrey(p[i].red, p[i].green, p[i].blue);
  }
  // This is only called when the movie carries chroma, which is the only case where prepare filled
  // `values`.
  CellChroma chroma() const { return {values.cr, values.cb}; }
};

void padRow(std::uint8_t* row, std::uint32_t used, std::uint32_t padded) {
  // Repeats the last real value: `used` must be at least 1 and no larger than `padded`.
  std::memset(row + used, row[used - 1], padded - used);
}

void copyLastRowDown(std::uint8_t* plane, std::uint32_t rowBytes, std::uint32_t usedRows,
                     std::uint32_t paddedRows) {
  // usedRows must be at least 1; every later row becomes a copy of the last real one.
  const std::uint8_t* last = plane + std::size_t{usedRows - 1} * rowBytes;
  for (std::uint32_t row = usedRows; row < paddedRows; ++row) {
    std::memcpy(plane + std::size_t{row} * rowBytes, last, rowBytes);
  }
}

// Converts the row pairs first .. last - 1: each pair writes only its own
// rows of every plane.
template <typename Cell>
void convertRowPairs(const std::uint8_t* pixels, const PictureLayout& layout, const FramePlanes& out,
                     std::uint32_t first, std::uint32_t last) {
  const PlaneGeometry& g = layout.planes;
  // An odd width leaves a last cell one pixel wide: a width of 5 gives 3 cells, and in the last
  // one `right` is clamped to column 4, the same as `left`.
  const std::uint32_t chromaColumns = (layout.width + 1) / 2;
  std::uint8_t* luma = out.plane[kLuma];
  std::uint8_t* cr = out.plane[kCr];
  std::uint8_t* cb = out.plane[kCb];
  std::uint8_t* alpha = out.plane[kAlpha];

  for (std::uint32_t pair = first; pair < last; ++pair) {
    const std::uint32_t top = pair * 2;
    // On an odd height the last pair's bottom row is its top row, so both writes land on that row
    // with the same pixel values.
    const std::uint32_t bottom = std::min(top + 1, layout.height - 1);
    // The pitch is signed and cast first, so a bottom-up picture with a negative pitch steps
    // backwards correctly.
    const std::uint8_t* topRow = pixels + static_cast<std::ptrdiff_t>(top) * layout.pitch;
    const std::uint8_t* bottomRow = pixels + static_cast<std::ptrdiff_t>(bottom) * layout.pitch;
    std::uint8_t* lumaTop = luma + std::size_t{top} * g.lumaWidth;
    std::uint8_t* lumaBottom = luma + std::size_t{bottom} * g.lumaWidth;
    std::uint8_t* alphaTop = alpha ? alpha + std::size_t{top} * g.lumaWidth : nullptr;
    std::uint8_t* alphaBottom = alpha ? alpha + std::size_t{bottom} * g.lumaWidth : nullptr;
    // Cb is taken to be present whenever Cr is; only `cr` is checked below.
    std::uint8_t* crRow = cr ? cr + std::size_t{pair} * g.chromaWidth : nullptr;
    std::uint8_t* cbRow = cb ? cb + std::size_t{pair} * g.chromaWidth : nullptr;

    for (std::uint32_t cell = 0; cell < chromaColumns; ++cell) {
      const std::uint32_t left = cell * 2;
      const std::uint32_t right = std::min(left + 1, layout.width - 1);
      Cell c;
      c.p[0] = pixelAt(topRow, left);
      c.p[1] = pixelAt(topRow, right);
      c.p[2] = pixelAt(bottomRow, left);
      c.p[3] = pixelAt(bottomRow, right);
      // Whether the Cr plane exists is the only colour flag the cell gets.
      c.prepare(cr != nullptr);
      lumaTop[left] = c.luma(0);
      lumaTop[right] = c.luma(1);
      lumaBottom[left] = c.luma(2);
      lumaBottom[right] = c.luma(3);
      if (alpha) {
        alphaTop[left] = static_cast<std::uint8_t>(c.p[0].alpha);
        alphaTop[right] = static_cast<std::uint8_t>(c.p[1].alpha);
        alphaBottom[left] = static_cast<std::uint8_t>(c.p[2].alpha);
        alphaBottom[right] = static_cast<std::uint8_t>(c.p[3].alpha);
      }
      if (cr) {
        const CellChroma chroma = c.chroma();
        crRow[cell] = chroma.cr;
        cbRow[cell] = chroma.cb;
      }
    }
    padRow(lumaTop, layout.width, g.lumaWidth);
    padRow(lumaBottom, layout.width, g.lumaWidth);
    if (alpha) {
      padRow(alphaTop, layout.width, g.lumaWidth);
      padRow(alphaBottom, layout.width, g.lumaWidth);
    }
    if (cr) {
      padRow(crRow, chromaColumns, g.chromaWidth);
      padRow(cbRow, chromaColumns, g.chromaWidth);
    }
  }
}

}  // namespace

void takePicture(const std::uint8_t* pixels, const PictureLayout& layout, const FramePlanes& out) {
  const PlaneGeometry& g = layout.planes;
  const std::uint32_t chromaRows = (layout.height + 1) / 2;
  // Rounds up: a height of 1080 gives 540 pairs and 34 bands, and the last band converts pairs 528
  // .. 539.
  const std::uint32_t bands = (chromaRows + kPairsPerBand - 1) / kPairsPerBand;
  runParallel(bands, processorCount(), [&](std::uint32_t band) {
    const std::uint32_t first = band * kPairsPerBand, last = std::min(chromaRows, (band + 1) * kPairsPerBand);
    // The same conversion is chosen for every band, since the flag belongs to the layout.
    if (layout.matchDecoder) {
      convertRowPairs<MatchedCell>(pixels, layout, out, first, last);
    } else {
      convertRowPairs<TextCell>(pixels, layout, out, first, last);
    }
  });

  std::uint8_t* luma = out.plane[kLuma];
  std::uint8_t* cr = out.plane[kCr];
  std::uint8_t* cb = out.plane[kCb];
  std::uint8_t* alpha = out.plane[kAlpha];
  // These copy the last real row of each plane, which some band writes, so they come after the
  // band conversion rather than inside a band.
  copyLastRowDown(luma, g.lumaWidth, layout.height, g.lumaHeight);
  if (alpha) copyLastRowDown(alpha, g.lumaWidth, layout.height, g.lumaHeight);
  if (cr) {
    copyLastRowDown(cr, g.chromaWidth, chromaRows, g.chromaHeight);
    copyLastRowDown(cb, g.chromaWidth, chromaRows, g.chromaHeight);
  }
}

}  // namespace movra
