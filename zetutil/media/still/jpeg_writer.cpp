#include <algorithm>
#include <array>
#include <vector>

#include "zetutil/media/still/dsp/jpeg_encode_kernels.h"
#include "zetutil/media/still/jpeg.h"
#include "zetutil/media/still/jpeg_entropy_encoder.h"
#include "zetutil/media/still/jpeg_marker_codes.h"
#include "zetutil/media/still/jpeg_tables.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

// A frame header holds each side in 16 bits.
constexpr std::uint32_t kMaxSide = 65535;

struct Component {
  std::uint8_t id;
  std::uint8_t sampling;  // horizontal << 4 | vertical
  std::uint8_t table;     // quantisation table, and Huffman tables DC << 4 | AC
};

constexpr std::array kColourComponents{Component{1, 0x22, 0}, Component{2, 0x11, 1}, Component{3, 0x11, 1}};
constexpr std::array kGreyComponents{Component{1, 0x11, 0}};

class MarkerWriter {
 public:
  explicit MarkerWriter(ByteBuffer& out) : bytes_{out} {}

  void marker(std::uint8_t marker) {
    bytes_.put8(0xFF);
    bytes_.put8(marker);
  }
  // A marker with a segment of `length` bytes after its length field.
  void segment(std::uint8_t marker, std::size_t length) {
    this->marker(marker);
    put16(static_cast<std::uint32_t>(length + 2));
  }
  void put8(std::uint32_t value) { bytes_.put8(value); }
  void put16(std::uint32_t value) {
    bytes_.put8(value >> 8);
    bytes_.put8(value);
  }
  void put(std::span<const std::uint8_t> bytes) { bytes_.put(bytes); }

 private:
  ByteWriter bytes_;
};

void putJfifHeader(MarkerWriter& out) {
  static constexpr std::uint8_t kJfif[] = {'J', 'F', 'I', 'F', 0, 1, 1};  // identifier, version 1.01
  out.segment(kJpegApp0, sizeof kJfif + 7);
  out.put(kJfif);
  out.put8(0);  // density in pixel aspect only,
  out.put16(1);  // square pixels
  out.put16(1);
  out.put8(0);  // no thumbnail
  out.put8(0);
}

void putQuantisationTable(MarkerWriter& out, std::uint8_t id, const std::array<std::uint8_t, 64>& steps) {
  out.segment(kJpegDqt, 65);
  out.put8(id);  // 8-bit entries
  for (std::uint8_t position : kJpegZigZag) out.put8(steps[position]);
}

void putHuffmanTable(MarkerWriter& out, std::uint8_t classAndId, const JpegHuffmanDefinition& definition) {
  out.segment(kJpegDht, 17 + static_cast<std::size_t>(definition.symbolCount));
  out.put8(classAndId);
  out.put(definition.counts);
  out.put({definition.symbols, static_cast<std::size_t>(definition.symbolCount)});
}

void putFrameHeader(MarkerWriter& out, const ImageRect& rect, std::span<const Component> components) {
  out.segment(kJpegBaselineFrame, 6 + 3 * components.size());
  out.put8(8);  // sample precision
  out.put16(rect.height());
  out.put16(rect.width());
  out.put8(static_cast<std::uint32_t>(components.size()));
  for (const Component& c : components) {
    out.put8(c.id);
    out.put8(c.sampling);
    out.put8(c.table);
  }
}

void putScanHeader(MarkerWriter& out, std::span<const Component> components) {
  out.segment(kJpegSos, 4 + 2 * components.size());
  out.put8(static_cast<std::uint32_t>(components.size()));
  for (const Component& c : components) {
    out.put8(c.id);
    out.put8(c.table << 4 | c.table);
  }
  out.put8(0);   // spectral selection 0..63: every coefficient in one scan
  out.put8(63);
  out.put8(0);   // no successive approximation
}

// Every colour-table entry in use is grey: those the count covers and any
// a pixel of the rectangle points past it to.
bool isGreyPicture(const ImageDescriptor& image) {
  if (image.bits() > 8) return false;
  std::array<bool, 256> used{};
  std::fill_n(used.begin(), std::min<std::uint32_t>(image.coloursInUse, 256), true);
  const ImageRect& r = image.rect;
  for (std::uint32_t y = r.top; y <= r.bottom; ++y) {
    for (std::uint32_t x = r.left; x <= r.right; ++x) used[indexAt(image, x, y)] = true;
  }
  for (std::size_t i = 0; i < used.size(); ++i) {
    const ColourEntry& c = image.colours[i];
    if (used[i] && (c.red != c.green || c.green != c.blue)) return false;
  }
  return true;
}

// Rows of the rectangle widened to whole blocks: rows below its bottom
// repeat the last row, columns past its right edge the last column, which
// keeps the padding from adding detail that costs bits.
class PaddedRows {
 public:
  PaddedRows(const ImageDescriptor& image, std::uint32_t paddedWidth) : image_(image), paddedWidth_(paddedWidth) {}

  const ImageRect& rect() const { return image_.rect; }

  // Blue, green, red bytes of `paddedWidth` pixels.
  void colours(std::uint32_t y, std::uint8_t* bgr) const {
    const ImageRect& r = image_.rect;
    const std::uint32_t sourceY = r.top + std::min(y, r.height() - 1);
    const std::uint8_t* row = image_.row(sourceY);
    const std::uint32_t width = r.width();
    if (image_.bits() == 24) {
      std::copy_n(row + 3 * std::size_t{r.left}, 3 * std::size_t{width}, bgr);
    } else if (image_.bits() == 32) {
      for (std::uint32_t x = 0; x < width; ++x) std::copy_n(row + 4 * std::size_t{r.left + x}, 3, bgr + 3 * x);
    } else {
      for (std::uint32_t x = 0; x < width; ++x) {
        const ColourEntry c = colourAt(image_, r.left + x, sourceY);
        bgr[3 * x] = c.blue;
        bgr[3 * x + 1] = c.green;
        bgr[3 * x + 2] = c.red;
      }
    }
    for (std::uint32_t x = width; x < paddedWidth_; ++x) std::copy_n(bgr + 3 * (width - 1), 3, bgr + 3 * x);
  }

  // Grey levels of `paddedWidth` pixels of a grey picture.
  void levels(std::uint32_t y, std::uint8_t* grey) const {
    const ImageRect& r = image_.rect;
    const std::uint32_t sourceY = r.top + std::min(y, r.height() - 1);
    const std::uint32_t width = r.width();
    for (std::uint32_t x = 0; x < width; ++x) grey[x] = image_.colours[indexAt(image_, r.left + x, sourceY)].green;
    std::fill(grey + width, grey + paddedWidth_, grey[width - 1]);
  }

 private:
  const ImageDescriptor& image_;
  std::uint32_t paddedWidth_;
};

// The quantisers and Huffman codes of the luminance (0) and chrominance (1)
// tables, and the steps of the block pipeline.
class BlockCoder {
 public:
  BlockCoder(const std::array<std::uint8_t, 64>& luminanceSteps, const std::array<std::uint8_t, 64>& chrominanceSteps,
             ByteBuffer& out)
      : quantisers_{JpegQuantiser(luminanceSteps), JpegQuantiser(chrominanceSteps)},
        dc_{jpegHuffmanCode(kJpegLuminanceDc), jpegHuffmanCode(kJpegChrominanceDc)},
        ac_{jpegHuffmanCode(kJpegLuminanceAc), jpegHuffmanCode(kJpegChrominanceAc)},
        bits_(out) {}

  // The 8 x 8 samples at `samples` as the next block of `component`.
  void code(const std::uint8_t* samples, std::size_t stride, std::size_t component, std::size_t table) {
    alignas(32) std::int16_t coefficients[64];
    alignas(32) std::int16_t zigZag[64];
    kernels_.forwardDct(samples, stride, coefficients);
    const std::uint64_t mask = quantisers_[table].quantise(coefficients, zigZag);
    bits_.reserve(kJpegBlockBytesMax);
    encodeJpegBlock(zigZag, mask, previousDc_[component], dc_[table], ac_[table], bits_);
  }

  // A block wholly outside the picture, present only to complete its MCU:
  // the previous block's DC and no AC, the cheapest block to code.
  void codeFiller(std::size_t component, std::size_t table) {
    std::int16_t zigZag[64] = {};
    zigZag[0] = static_cast<std::int16_t>(previousDc_[component]);
    bits_.reserve(kJpegBlockBytesMax);
    encodeJpegBlock(zigZag, 0, previousDc_[component], dc_[table], ac_[table], bits_);
  }

  void finish() { bits_.finish(); }

  const JpegEncodeKernels& kernels() const { return kernels_; }

 private:
  const JpegEncodeKernels& kernels_ = jpegEncodeKernels();
  std::array<JpegQuantiser, 2> quantisers_;
  std::array<JpegHuffmanCode, 2> dc_;
  std::array<JpegHuffmanCode, 2> ac_;
  std::array<std::int32_t, 3> previousDc_{};
  JpegBitWriter bits_;
};

constexpr std::uint32_t roundUp(std::uint32_t value, std::uint32_t multiple) {
  return (value + multiple - 1) / multiple * multiple;
}

// One 8 x 8 block per MCU, rows of blocks top-down.
void codeGreyScan(const ImageDescriptor& image, BlockCoder& coder) {
  const std::uint32_t width = roundUp(image.rect.width(), 8);
  const PaddedRows rows(image, width);
  std::vector<std::uint8_t> band(8 * std::size_t{width});
  for (std::uint32_t top = 0; top < image.rect.height(); top += 8) {
    for (std::uint32_t y = 0; y < 8; ++y) rows.levels(top + y, band.data() + y * std::size_t{width});
    for (std::uint32_t x = 0; x < width; x += 8) coder.code(band.data() + x, width, 0, 0);
  }
}

// MCUs of 16 x 16 pixels: four luminance blocks, left to right and top
// down, then one block each of Cb and Cr averaged over 2 x 2 pixels. Each
// plane is padded on its own: chroma rows below the picture repeat the last
// chroma row, as luminance rows repeat the last luminance row, and the
// luminance blocks wholly outside the picture are fillers.
void codeColourScan(const ImageDescriptor& image, BlockCoder& coder) {
  const JpegEncodeKernels& kernels = coder.kernels();
  const ImageRect& rect = image.rect;
  const std::uint32_t width = roundUp(rect.width(), 16);
  const std::uint32_t chromaWidth = width / 2;
  const std::uint32_t lumaBlocksWide = roundUp(rect.width(), 8) / 8;
  const std::uint32_t lumaBlocksHigh = roundUp(rect.height(), 8) / 8;
  const PaddedRows rows(image, width);
  std::vector<std::uint8_t> bgr(3 * std::size_t{width});
  std::vector<std::uint8_t> luma(16 * std::size_t{width});
  std::vector<std::uint8_t> fullChroma(4 * std::size_t{width});  // Cb and Cr of a pair of rows
  std::vector<std::uint8_t> cb(8 * std::size_t{chromaWidth}), cr(8 * std::size_t{chromaWidth});
  std::uint8_t* cbRows[2] = {fullChroma.data(), fullChroma.data() + width};
  std::uint8_t* crRows[2] = {fullChroma.data() + 2 * std::size_t{width}, fullChroma.data() + 3 * std::size_t{width}};
  const auto lumaRow = [&](std::uint32_t y) { return luma.data() + y * std::size_t{width}; };
  for (std::uint32_t top = 0; top < rect.height(); top += 16) {
    // Pairs of picture rows; an odd last row pairs with itself.
    const std::uint32_t pairs = (std::min(16u, rect.height() - top) + 1) / 2;
    for (std::uint32_t pair = 0; pair < pairs; ++pair) {
      for (std::uint32_t half = 0; half < 2; ++half) {
        const std::uint32_t y = 2 * pair + half;
        rows.colours(top + y, bgr.data());
        kernels.bgrToYcc(bgr.data(), lumaRow(y), cbRows[half], crRows[half], width);
      }
      kernels.downsample2x2(cbRows[0], cbRows[1], cb.data() + pair * std::size_t{chromaWidth}, chromaWidth);
      kernels.downsample2x2(crRows[0], crRows[1], cr.data() + pair * std::size_t{chromaWidth}, chromaWidth);
    }
    for (std::uint32_t y = 2 * pairs; y < 16; ++y) std::copy_n(lumaRow(2 * pairs - 1), width, lumaRow(y));
    for (std::uint32_t pair = pairs; pair < 8; ++pair) {
      std::copy_n(cb.data() + (pairs - 1) * std::size_t{chromaWidth}, chromaWidth, cb.data() + pair * std::size_t{chromaWidth});
      std::copy_n(cr.data() + (pairs - 1) * std::size_t{chromaWidth}, chromaWidth, cr.data() + pair * std::size_t{chromaWidth});
    }
    const std::uint32_t blockRow = top / 8;
    for (std::uint32_t x = 0; x < width; x += 16) {
      for (std::uint32_t block = 0; block < 4; ++block) {
        const std::uint32_t blockX = x / 8 + block % 2, blockY = block / 2;
        if (blockX < lumaBlocksWide && blockRow + blockY < lumaBlocksHigh) {
          coder.code(lumaRow(8 * blockY) + 8 * blockX, width, 0, 0);
        } else {
          coder.codeFiller(0, 0);
        }
      }
      coder.code(cb.data() + x / 2, chromaWidth, 1, 1);
      coder.code(cr.data() + x / 2, chromaWidth, 2, 1);
    }
  }
}

}  // namespace

int encodeJpeg(const ImageDescriptor& image, std::int32_t quality, ByteBuffer& out) {
  if (const int result = checkWritable(image); result != kStillOk) return result;
  if (image.rect.width() > kMaxSide || image.rect.height() > kMaxSide) {
    return stillFail(kStillRefused, "JPEG sides are at most 65535");
  }
  const bool grey = isGreyPicture(image);
  const std::span<const Component> components =
      grey ? std::span<const Component>(kGreyComponents) : std::span<const Component>(kColourComponents);
  const auto luminanceSteps = scaledJpegQuant(kJpegLuminanceQuant, quality);
  const auto chrominanceSteps = scaledJpegQuant(kJpegChrominanceQuant, quality);

  MarkerWriter markers(out);
  markers.marker(kJpegSoi);
  putJfifHeader(markers);
  putQuantisationTable(markers, 0, luminanceSteps);
  if (!grey) putQuantisationTable(markers, 1, chrominanceSteps);
  putFrameHeader(markers, image.rect, components);
  putHuffmanTable(markers, 0x00, kJpegLuminanceDc);
  putHuffmanTable(markers, 0x10, kJpegLuminanceAc);
  if (!grey) {
    putHuffmanTable(markers, 0x01, kJpegChrominanceDc);
    putHuffmanTable(markers, 0x11, kJpegChrominanceAc);
  }
  putScanHeader(markers, components);

  BlockCoder coder(luminanceSteps, chrominanceSteps, out);
  if (grey) {
    codeGreyScan(image, coder);
  } else {
    codeColourScan(image, coder);
  }
  coder.finish();
  markers.marker(kJpegEoi);
  return kStillOk;
}

int writeJpeg(const char* name, const ImageDescriptor& image, std::int32_t quality) {
  return writeStillFile(name, [&](ByteBuffer& out) { return encodeJpeg(image, quality, out); });
}

}  // namespace zet::still
