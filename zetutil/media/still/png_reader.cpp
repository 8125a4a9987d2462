/*
 * Reads PNG files. parseChunks checks the signature and the CRCs and insists that IHDR comes
 * first. It keeps PLTE and tRNS only when they come before the first IDAT, and gathers the spans
 * of all IDAT chunks. readPng creates the picture, plus an alpha image when the file has
 * transparency and the caller asks for one, and fills the colour table for pictures of 8 bits or
 * fewer. decodeRows then sizes one buffer for every Adam7 pass, inflates all the image data into
 * it, unfilters each row against the previous row of the same pass, and has PixelPlacer scatter
 * the samples at 8 bits. probePng parses only up to the first IDAT.
 */
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/dsp/png_filter_kernels.h"
#include "zetutil/media/still/image_limits.h"
#include "zetutil/media/still/png.h"
#include "zetutil/media/still/png_format.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

constexpr std::size_t kLargestDeflateRatio = 1032;

struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t depth = 0;
  std::uint32_t colourType = 0;
  bool interlaced = false;

  // Palette and grey pictures have one sample per pixel.
  std::uint32_t channels() const {
    switch (colourType) {
      case kPngRgb: return 3;
      case kPngGreyAlpha: return 2;
      case kPngRgbAlpha: return 4;
      default: return 1;
    }
  }
  std::uint32_t bitsPerPixel() const { return channels() * depth; }
  // Whole bytes per pixel, at least 1: the distance the filters look back.
  std::size_t filterDistance() const { return std::max<std::size_t>(1, bitsPerPixel() / 8); }
  // Example: 5 pixels of 2-bit grey take 10 bits, so 2 bytes.
  std::size_t rowBytes(std::uint32_t pixels) const { return (std::size_t{pixels} * bitsPerPixel() + 7) / 8; }
  // Grey counts as indexed: its samples become indices into the grey ramp that fillColourTable
  // builds.
  bool isIndexed() const { return colourType == kPngPalette || colourType == kPngGrey; }
  // Grey with alpha becomes 8-bit grey. Depths 2 and 4 widen to 4-bit indices, while grey at 8 or
  // 16 bits gives 8-bit indices. RGB and RGBA become 24 bits.
  std::uint32_t deliveredBits() const {
    if (colourType == kPngGreyAlpha) return 8;
    if (!isIndexed()) return 24;
    if (depth == 1) return 1;
    return depth <= 4 ? 4 : 8;
  }
};

struct PngChunks {
  PngHeader header;
  std::span<const std::uint8_t> palette;       // PLTE's data
  std::span<const std::uint8_t> transparency;  // a valid tRNS's data
  std::vector<std::span<const std::uint8_t>> imageData;

  bool hasAlpha() const {
    return header.colourType == kPngGreyAlpha || header.colourType == kPngRgbAlpha || !transparency.empty();
  }
};

bool isValidDepth(std::uint32_t colourType, std::uint32_t depth) {
  switch (colourType) {
    case kPngGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPngPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kPngRgb:
    case kPngGreyAlpha:
    case kPngRgbAlpha: return depth == 8 || depth == 16;
    default: return false;
  }
}

int parseHeader(std::span<const std::uint8_t> data, PngHeader& header) {
  // IHDR's data is always exactly 13 bytes.
  if (data.size() != 13) return stillFail(kStillBadFile, "bad PNG header chunk");
  const ByteView view{data};
  header.width = view.be32(0);
  header.height = view.be32(4);
  header.depth = view.u8(8);
  header.colourType = view.u8(9);
  if (!isValidDepth(header.colourType, header.depth)) return stillFail(kStillBadFile, "bad PNG colour type or depth");
  // Compression and filter methods must be 0, and the interlace method 0 or 1.
  if (view.u8(10) != 0 || view.u8(11) != 0 || view.u8(12) > 1) {
    return stillFail(kStillUnsupported, "unknown PNG compression, filter or interlace method");
  }
  header.interlaced = view.u8(12) == 1;
  return checkPictureSize(header.width, header.height);
}

// tRNS holds one alpha per palette entry (at most as many as PLTE has), or
// the one grey or RGB value that is transparent; any other form is passed
// over like a damaged ancillary chunk.
bool isValidTransparency(const PngChunks& chunks, std::span<const std::uint8_t> data) {
  switch (chunks.header.colourType) {
    case kPngGrey: return data.size() == 2;
    case kPngRgb: return data.size() == 6;
    // A tRNS that arrives before PLTE finds no palette entries and is dropped.
    case kPngPalette: return !data.empty() && data.size() <= chunks.palette.size() / 3;
    default: return false;
  }
}

bool isType(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Walks the chunks from IHDR to IEND, or only up to the first IDAT for a
// probe. PLTE and tRNS count only before the image data, where they belong,
// so that the probe and the reader agree. A file that ends after some
// image data is read as far as its data goes.
int parseChunks(ByteView file, bool upToImageData, PngChunks& chunks) {
  if (!file.holds(0, kPngSignature.size()) ||
      !std::equal(kPngSignature.begin(), kPngSignature.end(), file.bytes.begin())) {
    return stillFail(kStillBadFile, "not a PNG file");
  }
  std::size_t at = kPngSignature.size();
  bool seenHeader = false;
  while (true) {
    // The length plus 4 covers the data and the CRC. A file cut short after some image data keeps
    // what was gathered.
    if (!file.holds(at, 8) || !file.holds(at + 8, std::size_t{file.be32(at)} + 4)) {
      if (!chunks.imageData.empty()) break;
      return stillFail(kStillBadFile, "truncated PNG chunk");
    }
    const std::uint32_t length = file.be32(at);
    const std::uint8_t* type = file.bytes.data() + at + 4;
    const std::span<const std::uint8_t> data = file.bytes.subspan(at + 8, length);
    // A clear bit 5 in the first type byte marks a critical chunk.
    const bool critical = (type[0] & 0x20u) == 0;
    // `at` now points past the CRC, so the CRC is read at at − 4.
    at += std::size_t{length} + 12;
    if (kPngChecksCrc && pngChunkCrc(type, data) != file.be32(at - 4)) {
      if (critical) return stillFail(kStillBadFile, "PNG chunk with a bad CRC");
      // A damaged ancillary chunk is skipped entirely, even if it is IHDR's successor tRNS or
      // PLTE-like data.
      continue;
    }
    if (!seenHeader) {
      // The first chunk that passes its CRC must be IHDR.
      if (!isType(type, "IHDR")) return stillFail(kStillBadFile, "PNG file without a header chunk");
      if (const int result = parseHeader(data, chunks.header); result != kStillOk) return result;
      seenHeader = true;
    } else if (isType(type, "IDAT")) {
      // A palette picture needs PLTE before its first IDAT.
      if (chunks.header.colourType == kPngPalette && chunks.palette.empty()) {
        return stillFail(kStillBadFile, "PNG palette missing");
      }
      // A probe stops here, so chunks after the first IDAT are never examined.
      if (upToImageData) return kStillOk;
      chunks.imageData.push_back(data);
    } else if (isType(type, "IEND")) {
      break;
    } else if (isType(type, "PLTE")) {
      // A malformed PLTE fails the file wherever it appears, but a well-formed one after image
      // data is ignored.
      if (length == 0 || length % 3 != 0 || length > 256 * 3) return stillFail(kStillBadFile, "bad PNG palette");
      // A second PLTE before the image data replaces the first.
      if (chunks.imageData.empty()) chunks.palette = data;
    } else if (isType(type, "tRNS")) {
      if (chunks.imageData.empty() && isValidTransparency(chunks, data)) chunks.transparency = data;
    } else if (critical) {
      return stillFail(kStillUnsupported, "unknown critical PNG chunk");
    }
  }
  if (chunks.imageData.empty()) return stillFail(kStillBadFile, "PNG file without image data");
  return kStillOk;
}

// One pass of the Adam7 order; a file without interlacing has one pass
// that covers every pixel.
struct Pass {
  std::uint32_t x0, y0, xStep, yStep;
  std::uint32_t width = 0, height = 0;
};

std::vector<Pass> passesOf(const PngHeader& header) {
  // Without interlacing there is one pass with step 1 over the whole picture.
  if (!header.interlaced) return {Pass{0, 0, 1, 1, header.width, header.height}};
  static constexpr std::array<Pass, 7> kAdam7{{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
  std::vector<Pass> passes;
  for (Pass pass : kAdam7) {
    // Passes that hold no pixels are left out; a 1×1 picture keeps only the first pass.
    if (pass.x0 >= header.width || pass.y0 >= header.height) continue;
    // This is a ceiling division. Example: width 10, pass x0 4, step 8 gives (10 − 4 + 7) / 8 = 1,
    // which is pixel 4 alone.
    pass.width = (header.width - pass.x0 + pass.xStep - 1) / pass.xStep;
    pass.height = (header.height - pass.y0 + pass.yStep - 1) / pass.yStep;
    passes.push_back(pass);
  }
  return passes;
}

int inflateImageData(const PngChunks& chunks, std::vector<std::uint8_t>& raw) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return stillFail(kStillNoMemory, "out of memory");
  // Output is bounded by `raw`, so inflate never writes past the expected rows.
  stream.next_out = raw.data();
  stream.avail_out = static_cast<uInt>(raw.size());
  int result = Z_OK;
  for (std::span<const std::uint8_t> data : chunks.imageData) {
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    while (stream.avail_in > 0 && stream.avail_out > 0 && result == Z_OK) result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK || stream.avail_out == 0) break;
  }
  // Success means `raw` was filled; data after that point is ignored.
  const bool complete = stream.avail_out == 0;
  inflateEnd(&stream);
  if (result == Z_MEM_ERROR) return stillFail(kStillNoMemory, "out of memory");
  // A stream error is tolerated when it comes after every row has been inflated.
  if (result != Z_OK && result != Z_STREAM_END && !complete) return stillFail(kStillBadFile, "corrupt PNG image data");
  if (!complete) return stillFail(kStillBadFile, "PNG image data ends early");
  return kStillOk;
}

// Undoes the filter of one row in place; `prior` is the row above it
// after its own unfiltering, or zeros for a pass's first row.
int unfilterRow(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t bytes,
                std::size_t distance) {
  const PngFilterKernels& kernels = pngFilterKernels();
  // The first byte of each row names its filter, 0..4.
  switch (filter) {
    case 0: return kStillOk;
    case 1: kernels.sub(row, prior, bytes, distance); return kStillOk;
    case 2: kernels.up(row, prior, bytes, distance); return kStillOk;
    case 3: kernels.average(row, prior, bytes, distance); return kStillOk;
    case 4: kernels.paeth(row, prior, bytes, distance); return kStillOk;
    default: return stillFail(kStillBadFile, "unknown PNG row filter");
  }
}

std::uint8_t to8Bits(std::uint32_t value, std::uint32_t depth) {
  // 16-bit samples are rounded to 8 bits. Example: 32768 gives 128 and 65535 gives 255; the
  // largest product, 65535 × 255, fits in 32 bits.
  return static_cast<std::uint8_t>(depth == 16 ? (value * 255 + 32767) / 65535 : value);
}

// Places the pixels of unfiltered rows in the picture and its alpha.
class PixelPlacer {
 public:
  PixelPlacer(const PngChunks& chunks, ImageDescriptor& image, ImageDescriptor* alpha)
      : header_(chunks.header), transparency_(chunks.transparency), image_(image), alpha_(alpha) {}

  void placeRow(const std::uint8_t* row, const Pass& pass, std::uint32_t passRow) {
    // Maps a row of the pass to a row of the picture. Example: pass row 2 of the pass starting at
    // y0 4 with step 8 is picture row 20.
    const std::uint32_t y = pass.y0 + passRow * pass.yStep;
    const std::uint32_t channels = header_.channels();
    std::uint32_t samples[4] = {};
    for (std::uint32_t i = 0; i < pass.width; ++i) {
      const std::uint32_t x = pass.x0 + i * pass.xStep;
      for (std::uint32_t c = 0; c < channels; ++c) samples[c] = sampleAt(row, std::size_t{i} * channels + c);
      place(x, y, samples);
    }
  }

 private:
  std::uint32_t sampleAt(const std::uint8_t* row, std::size_t index) const {
    const std::uint32_t depth = header_.depth;
    if (depth == 16) return std::uint32_t{row[2 * index]} << 8 | row[2 * index + 1];
    if (depth == 8) return row[index];
    const std::size_t bit = index * depth;
    // Small samples are packed with the first pixel highest. Example: depth 2, index 5 is bit 10,
    // so byte 1 shifted right by 8 − 2 − 2 = 4.
    return row[bit >> 3] >> (8 - depth - (bit & 7)) & ((1u << depth) - 1);
  }

  void place(std::uint32_t x, std::uint32_t y, const std::uint32_t* s) {
    const std::uint32_t depth = header_.depth;
    std::uint32_t opacity = 255;
    switch (header_.colourType) {
      case kPngGrey:
        setIndexAt(image_, x, y, to8Bits(s[0], depth));
        // The transparent grey is compared against the raw sample, before scaling to 8 bits.
        if (!transparency_.empty() && s[0] == ByteView{transparency_}.be16(0)) opacity = 0;
        break;
      case kPngPalette:
        setIndexAt(image_, x, y, static_cast<std::uint8_t>(s[0]));
        // Palette entries beyond the tRNS length stay opaque.
        if (s[0] < transparency_.size()) opacity = transparency_[s[0]];
        break;
      case kPngGreyAlpha:
        image_.row(y)[x] = to8Bits(s[0], depth);
        opacity = to8Bits(s[1], depth);
        break;
      default: {
        std::uint8_t* pixel = image_.row(y) + 3 * std::size_t{x};
        // RGB is stored blue, green, red, matching the picture layout the PCX reader produces.
        pixel[0] = to8Bits(s[2], depth);
        pixel[1] = to8Bits(s[1], depth);
        pixel[2] = to8Bits(s[0], depth);
        if (header_.colourType == kPngRgbAlpha) {
          opacity = to8Bits(s[3], depth);
        } else if (!transparency_.empty()) {
          const ByteView key{transparency_};
          // The key is compared at the file's depth, channel by channel.
          if (s[0] == key.be16(0) && s[1] == key.be16(2) && s[2] == key.be16(4)) opacity = 0;
        }
      }
    }
    // `alpha_` is null when the file has no transparency or the caller asked for no alpha.
    if (alpha_ != nullptr) alpha_->row(y)[x] = static_cast<std::uint8_t>(opacity);
  }

  const PngHeader& header_;
  std::span<const std::uint8_t> transparency_;
  ImageDescriptor& image_;
  ImageDescriptor* alpha_;
};

void fillColourTable(const PngChunks& chunks, ImageDescriptor& image) {
  const PngHeader& header = chunks.header;
  if (header.colourType == kPngPalette) {
    const std::size_t entries = chunks.palette.size() / 3;
    for (std::size_t i = 0; i < entries; ++i) {
      const std::uint8_t* rgb = chunks.palette.data() + 3 * i;
      // The palette's red, green, blue triple is stored into the entry in reverse order.
      image.colours[i] = {rgb[2], rgb[1], rgb[0], 0};
    }
    image.coloursInUse = static_cast<std::uint32_t>(entries);
    return;
  }
  // The ramp has 2^depth levels for grey below 8 bits and 256 otherwise, including grey with
  // alpha. Example: 4-bit grey gives 16 levels in steps of 17.
  const std::uint32_t levels = header.colourType == kPngGrey && header.depth < 8 ? 1u << header.depth : 256u;
  for (std::uint32_t i = 0; i < levels; ++i) {
    const auto level = static_cast<std::uint8_t>(i * 255 / (levels - 1));
    image.colours[i] = {level, level, level, 0};
  }
  image.coloursInUse = levels;
}

int decodeRows(const PngChunks& chunks, ImageDescriptor& image, ImageDescriptor* alpha) {
  const PngHeader& header = chunks.header;
  const std::vector<Pass> passes = passesOf(header);
  std::size_t total = 0;
  // Each row of each pass takes one filter byte plus its packed bytes.
  for (const Pass& pass : passes) total += std::size_t{pass.height} * (1 + header.rowBytes(pass.width));
  // Deflate expands at most 1032-fold, so image data that cannot hold every
  // row is refused before the rows' memory is taken.
  std::size_t compressed = 0;
  for (std::span<const std::uint8_t> data : chunks.imageData) compressed += data.size();
  // Example: 10,320,000 bytes of rows need at least 10,000 bytes of compressed data.
  if (total / kLargestDeflateRatio > compressed) return stillFail(kStillBadFile, "PNG image data ends early");
  std::vector<std::uint8_t> raw, zeros;
  try {
    raw.resize(total);
    // A zero row as wide as the whole picture serves as the row above the first row of every pass,
    // since no pass is wider.
    zeros.resize(header.rowBytes(header.width));
  } catch (const std::bad_alloc&) {
    return stillFail(kStillNoMemory, "out of memory");
  }
  if (const int result = inflateImageData(chunks, raw); result != kStillOk) return result;

  PixelPlacer placer(chunks, image, alpha);
  std::uint8_t* at = raw.data();
  for (const Pass& pass : passes) {
    const std::size_t bytes = header.rowBytes(pass.width);
    const std::uint8_t* prior = zeros.data();
    for (std::uint32_t r = 0; r < pass.height; ++r) {
      // The filter byte precedes each row's data.
      std::uint8_t* row = at + 1;
      if (const int result = unfilterRow(at[0], row, prior, bytes, header.filterDistance()); result != kStillOk) {
        return result;
      }
      placer.placeRow(row, pass, r);
      // The row just unfiltered in place becomes the prior row for the next one, which is why the
      // rows of a pass must be taken in order.
      prior = row;
      at += 1 + bytes;
    }
  }
  return kStillOk;
}

}  // namespace

int probePng(std::span<const std::uint8_t> file, StillProbe& probe) {
  PngChunks chunks;
  if (const int result = parseChunks(ByteView{file}, true, chunks); result != kStillOk) return result;
  // PLTE and tRNS are only taken before IDAT, so the probe reports the same alpha presence as the
  // full read.
  probe = {chunks.header.width, chunks.header.height, chunks.header.deliveredBits(), chunks.hasAlpha()};
  return kStillOk;
}

int readPng(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* alpha) {
  PngChunks chunks;
  if (const int result = parseChunks(ByteView{file}, false, chunks); result != kStillOk) return result;
  const PngHeader& header = chunks.header;
  if (const int result = createImage(image, header.width, header.height, header.deliveredBits()); result != kStillOk) {
    return result;
  }
  // Alpha is dropped when the file has none, and created only when the caller supplied an image
  // for it.
  if (!chunks.hasAlpha()) {
    alpha = nullptr;
  } else if (alpha != nullptr) {
    if (const int result = createAlphaImage(*alpha, header.width, header.height); result != kStillOk) return result;
  }
  if (header.deliveredBits() <= 8) fillColourTable(chunks, image);
  return decodeRows(chunks, image, alpha);
}

}  // namespace zet::still
