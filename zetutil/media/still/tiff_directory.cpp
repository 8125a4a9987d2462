/*
 * Reads the first image directory of a classic TIFF file into a TiffDirectory. tiffByteOrder
 * checks the 8-byte header and records the byte order in TiffBytes, through which the directory's
 * numbers are read. parseTiffDirectory then loads every entry into an Entries table and fills the
 * directory in a fixed order: size, samples and colour model, coding, strip or tile layout, and
 * the colour map of palette pictures. The order matters: readCoding checks the sample sizes
 * readSamples found, and readBlocks counts blocks with the settings made before it. Any problem
 * ends the walk with a negative code and a reason.
 */
#include "zetutil/media/still/tiff_directory.h"

#include <algorithm>
#include <optional>

#include "zetutil/media/still/image_limits.h"
#include "zetutil/media/still/still_status.h"
#include "zetutil/media/still/tiff_format.h"

namespace zet::still {

namespace {

constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kEntryBytes = 12;
// More samples per pixel than any colour model this reader takes needs
// with a few extra samples; the bound keeps rows of a block small.
constexpr std::uint32_t kMaxSamples = 16;
// Samples wider than this are refused in readSamples.
constexpr std::uint32_t kMaxBits = 16;

// Sizes of the field types in bytes; an unknown type gives 0, which leaves its entry invalid.
std::size_t typeBytes(std::uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;  // byte, ASCII, signed byte, undefined
    case 3: case 8: return 2;                  // short, signed short
    case 4: case 9: case 11: return 4;         // long, signed long, float
    case 5: case 10: case 12: return 8;        // rationals, double
    default: return 0;
  }
}

// One directory entry: its type, count and where its values lie.
struct Entry {
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  // Values of four bytes or fewer sit in the entry itself; larger ones lie at the offset the entry
  // holds.
  std::size_t valuesAt = 0;
  bool valid = false;  // a known type whose values lie inside the file
};

// Entries are read once; tags are kept apart from the entries at the same positions so that find
// can search the tags alone, and for a tag given twice it returns the first.
class Entries {
 public:
  explicit Entries(const TiffBytes& file) : file_(file) {}

  int read() {
    const ByteView& view = file_.view;
    // The directory offset is at byte 4 of the header; an offset pointing inside the header is
    // refused.
    const std::size_t at = file_.u32(4);
    if (at < kHeaderBytes || !view.holds(at, 2)) return stillFail(kStillBadFile, "TIFF directory past the file's end");
    const std::size_t count = file_.u16(at);
    if (count == 0) return stillFail(kStillBadFile, "empty TIFF directory");
    // Each entry takes 12 bytes: tag, type, count, then the values or their offset.
    if (!view.holds(at + 2, count * kEntryBytes)) return stillFail(kStillBadFile, "truncated TIFF directory");
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t entryAt = at + 2 + i * kEntryBytes;
      Entry entry;
      entry.type = file_.u16(entryAt + 2);
      entry.count = file_.u32(entryAt + 4);
      const std::size_t size = typeBytes(entry.type);
      // The count is checked against the file first, so the product fits.
      if (size != 0 && entry.count <= view.size()) {
        const std::size_t bytes = size * entry.count;
        // Example: two shorts take 4 bytes and are read from byte 8 of the entry; three shorts
        // take 6 bytes and are read at the offset stored there.
        entry.valuesAt = bytes <= 4 ? entryAt + 8 : file_.u32(entryAt + 8);
        // Entries of unknown types, or whose values pass the file's end, are still kept but marked
        // invalid, so the tag is found but none of its values can be read.
        entry.valid = view.holds(entry.valuesAt, bytes);
      }
      tags_.push_back(file_.u16(entryAt));
      entries_.push_back(entry);
    }
    return kStillOk;
  }

  const Entry* find(std::uint16_t tag) const {
    const auto found = std::find(tags_.begin(), tags_.end(), tag);
    return found == tags_.end() ? nullptr : &entries_[static_cast<std::size_t>(found - tags_.begin())];
  }

  // The entry's `index`th value as an unsigned integer, for byte, short and
  // long entries.
  std::optional<std::uint32_t> value(const Entry& entry, std::size_t index) const {
    // Other types, such as rationals, yield no value.
    if (!entry.valid || index >= entry.count) return std::nullopt;
    switch (entry.type) {
      case tiff::kTypeByte: return file_.view.u8(entry.valuesAt + index);
      case tiff::kTypeShort: return file_.u16(entry.valuesAt + 2 * index);
      case tiff::kTypeLong: return file_.u32(entry.valuesAt + 4 * index);
      default: return std::nullopt;
    }
  }

  // The tag's first value, `fallback` when the tag is absent, nullopt when
  // it is present but unreadable.
  std::optional<std::uint32_t> single(std::uint16_t tag, std::uint32_t fallback) const {
    const Entry* entry = find(tag);
    return entry == nullptr ? std::optional(fallback) : value(*entry, 0);
  }

  // The tag's first `count` values; false when there are fewer.
  bool values(std::uint16_t tag, std::size_t count, std::vector<std::uint32_t>& out) const {
    const Entry* entry = find(tag);
    // An absent tag also gives false; values past count are not read.
    if (entry == nullptr || entry->count < count) return false;
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::optional<std::uint32_t> v = value(*entry, i);
      if (!v) return false;
      out[i] = *v;
    }
    return true;
  }

 private:
  const TiffBytes& file_;
  std::vector<std::uint16_t> tags_;
  std::vector<Entry> entries_;
};

int readSamples(const Entries& entries, TiffDirectory& d) {
  // An absent tag means one sample.
  const auto samples = entries.single(tiff::kSamplesPerPixel, 1);
  if (!samples || *samples == 0) return stillFail(kStillBadFile, "bad TIFF samples per pixel");
  if (*samples > kMaxSamples) return stillFail(kStillUnsupported, "too many TIFF samples per pixel");
  d.samplesPerPixel = *samples;
  // Every sample must have the same size; a single value stands for all.
  const Entry* bits = entries.find(tiff::kBitsPerSample);
  // Only as many sizes as there are samples are read, and with none the size is 1. Example: 8, 8,
  // 8 gives 8; 8, 8, 16 is refused; a single 8 with three samples stands for all three.
  const std::size_t given = bits == nullptr ? 0 : std::min<std::size_t>(bits->count, d.samplesPerPixel);
  d.bitsPerSample = 1;
  for (std::size_t i = 0; i < given; ++i) {
    const std::optional<std::uint32_t> value = entries.value(*bits, i);
    if (!value) return stillFail(kStillBadFile, "bad TIFF bits per sample");
    if (i > 0 && *value != d.bitsPerSample) return stillFail(kStillUnsupported, "TIFF samples of different sizes");
    d.bitsPerSample = *value;
  }
  if (d.bitsPerSample == 0 || d.bitsPerSample > kMaxBits) return stillFail(kStillUnsupported, "TIFF samples above 16 bits");
  if (const Entry* format = entries.find(tiff::kSampleFormat)) {
    for (std::size_t i = 0; i < std::min<std::size_t>(format->count, d.samplesPerPixel); ++i) {
      // A format value that cannot be read also compares unequal to 1 and is refused.
      if (entries.value(*format, i) != 1u) return stillFail(kStillUnsupported, "TIFF samples that are not unsigned integers");
    }
  }

  // UINT32_MAX marks an absent tag, so a file with no photometric tag is refused, as is a file
  // that stores that value.
  const auto photometric = entries.single(tiff::kPhotometric, UINT32_MAX);
  if (!photometric || *photometric == UINT32_MAX) return stillFail(kStillBadFile, "TIFF file without a photometric interpretation");
  d.photometric = *photometric;
  switch (d.photometric) {
    case tiff::kWhiteIsZero:
    case tiff::kBlackIsZero:
    case tiff::kPalette: d.colourSamples = 1; break;
    case tiff::kRgb: d.colourSamples = 3; break;
    case tiff::kCmyk: return stillFail(kStillUnsupported, "CMYK TIFF not supported");
    case tiff::kYCbCr: return stillFail(kStillUnsupported, "YCbCr TIFF not supported");
    default: return stillFail(kStillUnsupported, "unknown TIFF photometric interpretation");
  }
  // Grey and palette pictures need 1 sample, RGB needs 3.
  if (d.samplesPerPixel < d.colourSamples) return stillFail(kStillBadFile, "too few TIFF samples for the colours");
  // The first extra sample is alpha when it says so (premultiplied or not);
  // other extra samples are passed over.
  const Entry* extra = entries.find(tiff::kExtraSamples);
  // Only the first ExtraSamples value is looked at; alpha then lies right after the colour
  // samples, so RGB with a fourth alpha sample gives alphaSample 3.
  if (extra != nullptr && d.samplesPerPixel > d.colourSamples) {
    const std::optional<std::uint32_t> kind = entries.value(*extra, 0);
    if (kind == tiff::kAssociatedAlpha || kind == tiff::kUnassociatedAlpha) d.alphaSample = static_cast<int>(d.colourSamples);
  }
  return kStillOk;
}

int readCoding(const Entries& entries, TiffDirectory& d) {
  // An absent tag means no compression.
  const auto compression = entries.single(tiff::kCompression, tiff::kCompressionNone);
  if (!compression) return stillFail(kStillBadFile, "bad TIFF compression");
  d.compression = *compression;
  switch (d.compression) {
    case tiff::kCompressionNone:
    case tiff::kCompressionLzw:
    case tiff::kCompressionDeflate:
    case tiff::kCompressionOldDeflate:
    case tiff::kCompressionPackBits: break;
    case tiff::kCompressionCcittRle:
    case tiff::kCompressionCcittT4:
    case tiff::kCompressionCcittT6: {
      // The CCITT codings take only 1-bit pictures with a single sample.
      if (d.bitsPerSample != 1 || d.samplesPerPixel != 1) {
        return stillFail(kStillUnsupported, "CCITT coding of a picture that is not 1-bit");
      }
      // Both option tags are read whatever the CCITT coding; only the T4 options are kept for
      // decoding.
      const auto t4 = entries.single(tiff::kT4Options, 0);
      const auto t6 = entries.single(tiff::kT6Options, 0);
      if (!t4 || !t6) return stillFail(kStillBadFile, "bad TIFF CCITT options");
      if ((d.compression == tiff::kCompressionCcittT4 && (*t4 & tiff::kT4Uncompressed) != 0) ||
          (d.compression == tiff::kCompressionCcittT6 && (*t6 & tiff::kT6Uncompressed) != 0)) {
        return stillFail(kStillUnsupported, "uncompressed CCITT mode");
      }
      d.t4Options = *t4;
      break;
    }
    case tiff::kCompressionOldJpeg:
    case tiff::kCompressionJpeg: return stillFail(kStillUnsupported, "JPEG-compressed TIFF not supported");
    default: return stillFail(kStillUnsupported, "unknown TIFF compression");
  }

  const auto predictor = entries.single(tiff::kPredictor, 1);
  if (!predictor) return stillFail(kStillBadFile, "bad TIFF predictor");
  // The predictor belongs to the LZW and Deflate codings.
  const bool predicted = d.compression == tiff::kCompressionLzw || d.compression == tiff::kCompressionDeflate ||
                         d.compression == tiff::kCompressionOldDeflate;
  // A predictor given with other codings is ignored; with LZW or Deflate it must be 1, or
  // horizontal on 8 or 16-bit samples.
  if (predicted && *predictor != 1) {
    if (*predictor != tiff::kPredictorHorizontal || (d.bitsPerSample != 8 && d.bitsPerSample != 16)) {
      return stillFail(kStillUnsupported, "unsupported TIFF predictor");
    }
    d.horizontalPredictor = true;
  }
  const auto fillOrder = entries.single(tiff::kFillOrder, 1);
  // Any fill order other than 2, including a missing or unreadable one, means normal bit order.
  d.reversedBits = fillOrder == 2u;
  const auto planar = entries.single(tiff::kPlanarConfiguration, 1);
  // An unreadable value is nullopt, which equals neither 1 nor 2, so it is refused.
  if (planar != 1u && planar != 2u) return stillFail(kStillBadFile, "bad TIFF planar configuration");
  // With a single sample the planar setting makes no difference and is dropped.
  d.planar = planar == 2u && d.samplesPerPixel > 1;
  return kStillOk;
}

int readBlocks(const Entries& entries, std::size_t fileBytes, TiffDirectory& d) {
  // The presence of the TileWidth tag alone decides between tiles and strips.
  d.tiled = entries.find(tiff::kTileWidth) != nullptr;
  if (d.tiled) {
    const auto width = entries.single(tiff::kTileWidth, 0);
    const auto length = entries.single(tiff::kTileLength, 0);
    if (!width || !length || *width == 0 || *length == 0) return stillFail(kStillBadFile, "bad TIFF tile size");
    if (*width > kMaxSide || *length > kMaxSide || std::size_t{*width} * *length > kMaxPixels) {
      return stillFail(kStillTooLarge, "TIFF tiles above the picture limits");
    }
    d.blockWidth = *width;
    d.blockHeight = *length;
  } else {
    // Without RowsPerStrip the whole picture is one strip; larger values are cut to the picture's
    // height.
    const auto rows = entries.single(tiff::kRowsPerStrip, UINT32_MAX);
    if (!rows || *rows == 0) return stillFail(kStillBadFile, "bad TIFF rows per strip");
    d.blockWidth = d.width;
    d.blockHeight = std::min(*rows, d.height);
  }
  // Both counts round up: width 100 with 16-wide tiles gives 7 tiles across, the last one partly
  // outside the picture.
  d.blocksAcross = (d.width + d.blockWidth - 1) / d.blockWidth;
  d.blocksDown = (d.height + d.blockHeight - 1) / d.blockHeight;
  // The offsets lie in the file, so a count that passes this check is small.
  const std::uint64_t blocks = std::uint64_t{d.blocksAcross} * d.blocksDown * d.planes();
  if (blocks > fileBytes) return stillFail(kStillBadFile, "too few TIFF strip or tile offsets");
  const std::uint16_t offsetsTag = d.tiled ? tiff::kTileOffsets : tiff::kStripOffsets;
  const std::uint16_t bytesTag = d.tiled ? tiff::kTileByteCounts : tiff::kStripByteCounts;
  // Each tag needs at least one value per block; extra values are not read.
  if (!entries.values(offsetsTag, blocks, d.blockOffsets) || !entries.values(bytesTag, blocks, d.blockBytes)) {
    return stillFail(kStillBadFile, "too few TIFF strip or tile offsets");
  }
  return kStillOk;
}

}  // namespace

std::uint32_t TiffDirectory::deliveredBits() const {
  // Example: RGB and 16-bit palette pictures give 24; 1-bit pictures give 1; 2 to 4-bit grey or
  // palette pictures give 4; 5 to 16-bit grey and 5 to 8-bit palette pictures give 8.
  if (photometric == tiff::kRgb || (photometric == tiff::kPalette && bitsPerSample > 8)) return 24;
  if (bitsPerSample == 1) return 1;
  return bitsPerSample <= 4 ? 4 : 8;
}

int tiffByteOrder(std::span<const std::uint8_t> file, TiffBytes& bytes) {
  bytes.view = ByteView{file};
  if (!bytes.view.holds(0, kHeaderBytes)) return stillFail(kStillBadFile, "not a TIFF file");
  // Both first bytes must match, 'I' for little-endian or 'M' for big-endian; the version is read
  // only after the order is set, since it is itself a 16-bit number.
  const std::uint8_t first = file[0];
  if (first != file[1] || (first != 'I' && first != 'M')) return stillFail(kStillBadFile, "not a TIFF file");
  bytes.bigEndian = first == 'M';
  const std::uint16_t version = bytes.u16(2);
  if (version == tiff::kBigTiffVersion) return stillFail(kStillUnsupported, "BigTIFF not supported");
  if (version != tiff::kClassicVersion) return stillFail(kStillBadFile, "not a TIFF file");
  return kStillOk;
}

int parseTiffDirectory(const TiffBytes& file, TiffDirectory& d) {
  Entries entries(file);
  if (const int result = entries.read(); result != kStillOk) return result;
  const auto width = entries.single(tiff::kImageWidth, 0);
  const auto height = entries.single(tiff::kImageLength, 0);
  if (!width || !height) return stillFail(kStillBadFile, "bad TIFF picture size");
  if (const int result = checkPictureSize(*width, *height); result != kStillOk) return result;
  d.width = *width;
  d.height = *height;
  if (const int result = readSamples(entries, d); result != kStillOk) return result;
  if (const int result = readCoding(entries, d); result != kStillOk) return result;
  if (const int result = readBlocks(entries, file.view.size(), d); result != kStillOk) return result;
  // A palette picture needs a short-typed map of 3 × 2^bits values inside the file, for example
  // 768 values for 8 bits; only the map's position is kept.
  if (d.photometric == tiff::kPalette) {
    const Entry* map = entries.find(tiff::kColorMap);
    if (map == nullptr || !map->valid || map->type != tiff::kTypeShort || map->count < 3u << d.bitsPerSample) {
      return stillFail(kStillBadFile, "TIFF palette picture without its colour map");
    }
    d.colourMapAt = map->valuesAt;
  }
  return kStillOk;
}

}  // namespace zet::still
