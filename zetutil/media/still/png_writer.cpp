/*
 * Encodes the descriptor's rectangle as a PNG in memory: signature, IHDR, a PLTE when the depth is
 * 8 bits or less, the deflated rows as IDAT chunks, then IEND. encodePng writes the header chunks
 * and then drives ImageDataWriter, which must be started before any row is added and finished once
 * after the last row. Each row reaches it whole, with its filter byte in front. RGB rows are
 * rebuilt from BGR bytes or colour lookups and take the cheapest of the five filters; indexed rows
 * go unfiltered. writePng passes encodePng to the shared file writer.
 */
#include <zlib.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "zetutil/media/still/dsp/png_filter_kernels.h"
#include "zetutil/media/still/png.h"
#include "zetutil/media/still/png_format.h"
#include "zetutil/media/still/still_file.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

// The deflate output is gathered in pieces of this size, each one IDAT.
constexpr std::size_t kPieceBytes = 8192;

// Most significant byte first, as PNG stores integers: 320 becomes 00 00 01 40.
void putBigEndian32(ByteWriter& writer, std::uint32_t value) {
  writer.put8(value >> 24);
  writer.put8(value >> 16);
  writer.put8(value >> 8);
  writer.put8(value);
}

// The length counts only the data, not the type or CRC; the CRC is computed from the type and the
// data, the two parts PNG's chunk CRC covers.
void putChunk(ByteWriter& writer, std::string_view type, std::span<const std::uint8_t> data) {
  putBigEndian32(writer, static_cast<std::uint32_t>(data.size()));
  writer.put(type);
  writer.put(data);
  putBigEndian32(writer, pngChunkCrc(reinterpret_cast<const std::uint8_t*>(type.data()), data));
}

// Deflates the filtered rows as they come and hands every full piece on
// as an IDAT chunk.
class ImageDataWriter {
 public:
  explicit ImageDataWriter(ByteWriter& writer) : writer_(writer) {}
  // started_ is set only after deflateInit2 succeeded, so a writer whose start failed or never ran
  // does not end a stream it never opened.
  ~ImageDataWriter() {
    if (started_) deflateEnd(&stream_);
  }
  ImageDataWriter(const ImageDataWriter&) = delete;
  ImageDataWriter& operator=(const ImageDataWriter&) = delete;

  int start() {
    // Window bits of 15 give a zlib-wrapped stream, the form IDAT data takes; any init failure is
    // reported as lack of memory.
    if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      return stillFail(kStillNoMemory, "out of memory");
    }
    started_ = true;
    resetPiece();
    return kStillOk;
  }

  // Requires a successful start(); compressed bytes that do not fill a piece stay in piece_ until
  // a later call.
  int add(std::span<const std::uint8_t> bytes) { return run(bytes, Z_NO_FLUSH); }
  // Called once after the last row, so deflate emits its remaining output and the stream's
  // trailer.
  int finish() { return run({}, Z_FINISH); }

 private:
  // Each full piece becomes one IDAT and the buffer restarts, and the loop goes on even if the
  // input is used up so deflate can hand over more output. Without flush it stops once all input
  // is taken; with Z_FINISH only at Z_STREAM_END.
  int run(std::span<const std::uint8_t> bytes, int flush) {
    // zlib's next_in is not const, though deflate only reads through it.
    stream_.next_in = const_cast<Bytef*>(bytes.data());
    stream_.avail_in = static_cast<uInt>(bytes.size());
    while (true) {
      const int result = deflate(&stream_, flush);
      if (result == Z_STREAM_ERROR) return stillFail(kStillNoMemory, "PNG compression failed");
      if (stream_.avail_out == 0) {
        putChunk(writer_, "IDAT", piece_);
        resetPiece();
        continue;
      }
      if (flush == Z_FINISH ? result == Z_STREAM_END : stream_.avail_in == 0) break;
    }
    // The last, partly filled piece becomes a shorter IDAT: 20000 compressed bytes give IDATs of
    // 8192, 8192 and 3616. An empty piece writes nothing.
    if (flush == Z_FINISH && stream_.avail_out < kPieceBytes) {
      putChunk(writer_, "IDAT", std::span(piece_).first(kPieceBytes - stream_.avail_out));
    }
    return kStillOk;
  }

  void resetPiece() {
    stream_.next_out = piece_.data();
    stream_.avail_out = kPieceBytes;
  }

  ByteWriter& writer_;
  z_stream stream_{};
  bool started_ = false;
  // Holds compressed output across add calls until it fills.
  std::array<std::uint8_t, kPieceBytes> piece_{};
};

// Bytes of one RGB pixel: how far back a byte's left neighbour lies.
constexpr std::size_t kDistance = 3;
// PNG's filter types 0 to 4: None, Sub, Up, Average, Paeth.
constexpr std::uint8_t kFilterCount = 5;

// An RGB row behind kDistance zero bytes, so that the first pixel's left
// and upper-left neighbours read as the zeros the filters take there.
class PaddedRow {
 public:
  explicit PaddedRow(std::size_t bytes) : bytes_(kDistance + bytes) {}
  // Points past the padding, so data()[-3] to data()[-1] read the leading bytes.
  std::uint8_t* data() { return bytes_.data() + kDistance; }
  const std::uint8_t* data() const { return bytes_.data() + kDistance; }
  // Exchanges storage without copying, so after a row the buffer of the row just filtered becomes
  // the prior row.
  void swap(PaddedRow& other) { bytes_.swap(other.bytes_); }

 private:
  ByteBuffer bytes_;
};

// The rectangle's row `y` as red, green, blue bytes.
void rgbRow(const ImageDescriptor& image, std::uint32_t y, std::uint8_t* out) {
  const ImageRect& r = image.rect;
  // 24-bit rows hold blue, green, red; each pixel is reversed into PNG's red, green, blue order.
  if (image.bits() == 24) {
    const std::uint8_t* bgr = image.row(r.top + y) + 3 * std::size_t{r.left};
    for (std::size_t i = 0; i < 3 * std::size_t{r.width()}; i += 3) {
      out[i] = bgr[i + 2];
      out[i + 1] = bgr[i + 1];
      out[i + 2] = bgr[i];
    }
    return;
  }
  // Other depths resolve each pixel through colourAt.
  for (std::uint32_t x = 0; x < r.width(); ++x) {
    const ColourEntry colour = colourAt(image, r.left + x, r.top + y);
    out[3 * x] = colour.red;
    out[3 * x + 1] = colour.green;
    out[3 * x + 2] = colour.blue;
  }
}

// Each RGB row takes the filter whose output costs least, the first one on
// a tie.
int putRgbRows(const ImageDescriptor& image, ImageDataWriter& data) {
  const ImageRect& r = image.rect;
  const std::size_t bytes = 3 * std::size_t{r.width()};
  const PngFilterKernels& kernels = pngFilterKernels();
  PaddedRow row(bytes), prior(bytes);
  ByteBuffer best(bytes + 1), trial(bytes + 1);
  for (std::uint32_t y = 0; y < r.height(); ++y) {
    rgbRow(image, y, row.data());
    // Starts at the maximum so the first filter is always kept; it is handed to the kernel as the
    // cost to beat.
    std::uint64_t bestCost = UINT64_MAX;
    for (std::uint8_t filter = 0; filter < kFilterCount; ++filter) {
      trial[0] = filter;
      const std::uint64_t cost = kernels.filterRgbRow(filter, row.data(), prior.data(), bytes, trial.data() + 1, bestCost);
      // Only a strictly lower cost replaces the best, so on equal costs the lower-numbered filter
      // stays.
      if (cost < bestCost) {
        bestCost = cost;
        // best keeps the winner with its filter byte at [0]; trial now holds the old best and is
        // overwritten by the next filter.
        best.swap(trial);
      }
    }
    if (const int result = data.add(best); result != kStillOk) return result;
    // The unfiltered row, not the filtered one, becomes the row above for the next row's filters.
    prior.swap(row);
  }
  return kStillOk;
}

int putIndexRows(const ImageDescriptor& image, ImageDataWriter& data) {
  const ImageRect& r = image.rect;
  // Width times depth rounded up to whole bytes, plus byte 0, which stays 0 because only the bytes
  // after it are rewritten. Width 10 at 4 bits: (40 + 7) / 8 = 5 bytes, 6 in all.
  ByteBuffer row(1 + (std::size_t{r.width()} * image.bits() + 7) / 8);  // filter 0, then the row
  for (std::uint32_t y = 0; y < r.height(); ++y) {
    copyRectangleRow(image, y, std::span(row).subspan(1));
    if (const int result = data.add(row); result != kStillOk) return result;
  }
  return kStillOk;
}

// The colour table's entries in use, and more when a pixel's index lies
// past them, since PNG readers refuse indices outside the palette.
ByteBuffer paletteOf(const ImageDescriptor& image) {
  const ImageRect& r = image.rect;
  // At least one entry, since PNG requires PLTE to hold 1 to 256 entries.
  std::uint32_t entries = std::max(image.coloursInUse, 1u);
  // right and bottom are inclusive, the last column and row of the rectangle.
  for (std::uint32_t y = r.top; y <= r.bottom; ++y) {
    for (std::uint32_t x = r.left; x <= r.right; ++x) entries = std::max<std::uint32_t>(entries, indexAt(image, x, y) + 1u);
  }
  // Capped at 2^bits: coloursInUse 10 and a pixel of index 12 give 13 entries, while at 4 bits no
  // count exceeds 16.
  entries = std::min(entries, 1u << image.bits());
  ByteBuffer palette;
  for (std::uint32_t i = 0; i < entries; ++i) {
    palette.insert(palette.end(), {image.colours[i].red, image.colours[i].green, image.colours[i].blue});
  }
  return palette;
}

}  // namespace

int encodePng(const ImageDescriptor& image, ByteBuffer& out) {
  // Checked before any byte goes to out.
  if (const int result = checkWritable(image); result != kStillOk) return result;
  // Depths up to 8 bits are written as palette images at their own depth; deeper ones as
  // 8-bit-per-channel RGB.
  const bool indexed = image.bits() <= 8;
  ByteWriter writer{out};
  writer.put(kPngSignature);
  ByteBuffer header;
  ByteWriter headerWriter{header};
  putBigEndian32(headerWriter, image.rect.width());
  putBigEndian32(headerWriter, image.rect.height());
  // Bits per sample: the index depth for palette images, 8 per channel for RGB.
  headerWriter.put8(indexed ? image.bits() : 8);
  headerWriter.put8(indexed ? kPngPalette : kPngRgb);
  headerWriter.putZeros(3);  // deflate, adaptive filtering, no interlacing
  putChunk(writer, "IHDR", header);
  // PLTE must come before the first IDAT.
  if (indexed) putChunk(writer, "PLTE", paletteOf(image));

  // Declared after the header chunks so its IDATs follow them; its destructor ends the deflate
  // stream on every return path.
  ImageDataWriter data(writer);
  if (const int result = data.start(); result != kStillOk) return result;
  // On failure out holds a partial PNG; writeStillFile then writes nothing.
  if (const int result = indexed ? putIndexRows(image, data) : putRgbRows(image, data); result != kStillOk) {
    return result;
  }
  if (const int result = data.finish(); result != kStillOk) return result;
  putChunk(writer, "IEND", {});
  return kStillOk;
}

// PNG takes no option.
int writePng(const char* name, const ImageDescriptor& image, std::int32_t /*option*/) {
  return writeStillFile(name, [&](ByteBuffer& out) { return encodePng(image, out); });
}

}  // namespace zet::still
