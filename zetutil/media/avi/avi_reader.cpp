/*
 * Opens an AVI file and prepares its video and sound for reading. open creates the reader and
 * calls parse, which walks the first RIFF and any following "AVIX" ones to find the header list,
 * the "movi" lists and "idx1", then parses the stream headers, builds the chunk tables and checks
 * the video format. setUpVideo chooses the codec, reads the initial palette and, for bitmap
 * frames, builds a BMP file header in bitmapFile_ after which each frame's pixels are read.
 * readSound maps a sample position onto the sound chunks through soundStarts_, the running byte
 * totals buildTables leaves.
 */
#include "zetutil/media/avi/avi_reader.h"

#include <algorithm>

#include "zetutil/media/avi/avi_format.h"
#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/byte_writer.h"
#include "zetutil/media/still/image_limits.h"

namespace zet::avi {

namespace {

using still::ByteView;

// The header list holds the stream headers, formats and super indexes;
// even files of many gigabytes keep it within a few megabytes.
constexpr std::uint32_t kLargestHeaderList = 16u << 20;
// A shorter stream header lacks the scale, rate, start and length fields read in parseStreamList.
constexpr std::size_t kStreamHeaderBytes = 48;  // through the sample size
constexpr std::size_t kBitmapHeaderBytes = 40;
constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::size_t kWaveFormatBytes = 14;  // a format block without bits per sample

// Bitmap header compression codes; 3 means three colour masks follow the 40-byte header.
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

// Calls `visit(id, body offset, body size)` for each chunk of `view` in
// [from, end), the size cut to what lies before `end`.
template <typename Visit>
void forEachChunk(ByteView view, std::size_t from, std::size_t end, Visit visit) {
  // Each step moves by the padded size but never past end, so a chunk claiming more than remains
  // is visited once and ends the loop.
  std::size_t at = from;
  while (at + kChunkHeaderBytes <= end) {
    const std::uint32_t size = view.le32(at + 4);
    const std::size_t body = at + kChunkHeaderBytes;
    // A chunk at 100 claiming 1000 bytes with end at 300 is visited with 192 bytes.
    visit(view.le32(at), body, static_cast<std::size_t>(std::min<std::uint64_t>(size, end - body)));
    at = static_cast<std::size_t>(std::min<std::uint64_t>(body + paddedSize(size), end));
  }
}

// Codes that all mean plain rows: 0 or one of three four-character codes.
bool isUncompressedCode(std::uint32_t compression) {
  return compression == kUncompressed || compression == fourCc("DIB ") || compression == fourCc("RGB ") ||
         compression == fourCc("RAW ");
}

}  // namespace

// Also the divisor in readSound, so it is at least 1; 16-bit stereo with no block align gives 4.
std::uint32_t AviAudioStream::sampleBytes() const {
  if (blockAlign != 0) return blockAlign;
  return std::max<std::uint32_t>(1, std::uint32_t{bits} * channels / 8);
}

AviOpenResult AviReader::open(const char* name, std::unique_ptr<AviReader>& out, std::string& reason,
                              std::uint32_t soundStream) {
  // The caller's pointer owns the reader from the start, so an open that
  // a fault interrupts leaves nothing unowned.
  out = std::make_unique<AviReader>();
  // Set before parse, which compares each audio stream's ordinal with it.
  out->wantedSoundStream_ = soundStream;
  if (!out->file_.open(name)) {
    out.reset();
    reason = "cannot open the file";
    return AviOpenResult::NotAvi;
  }
  const AviOpenResult result = out->parse(reason);
  // NoVideoStream and NoDecoder keep the reader, so what was parsed stays reachable.
  if (result == AviOpenResult::NotAvi) out.reset();
  return result;
}

AviOpenResult AviReader::parse(std::string& reason) {
  std::uint8_t head[kListHeaderBytes];
  // The first 12 bytes must be "RIFF", a size, then the form type "AVI ".
  if (!file_.read(0, head, sizeof head) || ByteView{head}.le32(0) != fourCc("RIFF") ||
      ByteView{head}.le32(8) != fourCc("AVI ")) {
    reason = "not an AVI file";
    return AviOpenResult::NotAvi;
  }
  const std::uint32_t riffSize = ByteView{head}.le32(4);
  // The walk ends at the RIFF size plus its header or at the file's end, whichever comes first, so
  // a truncated file is read as far as it goes.
  if (!walkRiff(kListHeaderBytes, std::min<std::uint64_t>(kChunkHeaderBytes + std::uint64_t{riffSize}, file_.size()),
                true, reason)) {
    return AviOpenResult::NotAvi;
  }
  // OpenDML files go on in RIFF "AVIX" lists, each with a "movi" list.
  std::uint64_t at = kChunkHeaderBytes + paddedSize(riffSize);
  while (file_.read(at, head, sizeof head) && ByteView{head}.le32(0) == fourCc("RIFF") &&
         ByteView{head}.le32(8) == fourCc("AVIX")) {
    const std::uint32_t size = ByteView{head}.le32(4);
    // With first false walkRiff only adds "movi" lists and cannot fail, so its result is not
    // checked.
    walkRiff(at + kListHeaderBytes, std::min<std::uint64_t>(at + kChunkHeaderBytes + size, file_.size()), false,
             reason);
    at += kChunkHeaderBytes + paddedSize(size);
  }
  // Also reached when the header list's read failed, since walkRiff clears it then.
  if (headerList_.empty()) {
    reason = "no AVI header list";
    return AviOpenResult::NotAvi;
  }
  parseHeaderList();
  // buildTables reads the index spans that point into headerList_, so it must run before the list
  // is released below.
  buildTables();
  // The stream indexes lie in the header list, which is not kept.
  sources_.videoIndex = {};
  sources_.audioIndex = {};
  headerList_ = {};
  scratch_ = {};
  // Tables and audio were set up before this check, so a file without video still has its sound
  // tables.
  if (sources_.videoStream < 0) {
    reason = "no video stream";
    return AviOpenResult::NoVideoStream;
  }
  return setUpVideo(reason);
}

bool AviReader::walkRiff(std::uint64_t from, std::uint64_t end, bool first, std::string& reason) {
  std::uint64_t at = from;
  while (at + kChunkHeaderBytes <= end) {
    std::uint8_t header[kListHeaderBytes];
    if (!file_.read(at, header, kChunkHeaderBytes)) break;
    const std::uint32_t id = ByteView{header}.le32(0);
    const std::uint32_t size = ByteView{header}.le32(4);
    // 64-bit sums, so a huge size cannot wrap; a body running past end keeps only what lies before
    // it.
    const std::uint64_t bodyEnd = std::min(at + kChunkHeaderBytes + size, end);
    if (id == fourCc("LIST") && at + kListHeaderBytes <= end && file_.read(at, header, kListHeaderBytes)) {
      const std::uint32_t type = ByteView{header}.le32(8);
      // Only the first "hdrl" of the first RIFF is kept.
      if (type == fourCc("hdrl") && first && headerList_.empty()) {
        // The bytes start at the list's type code, which is why parseHeaderList begins at offset
        // 4.
        const std::uint64_t bytes = bodyEnd - (at + kChunkHeaderBytes);
        if (bytes > kLargestHeaderList) {
          reason = "AVI header list too large";
          return false;
        }
        headerList_.resize(static_cast<std::size_t>(bytes));
        // An empty list makes parse report that there is no header list.
        if (!file_.read(at + kChunkHeaderBytes, headerList_.data(), headerList_.size())) headerList_.clear();
      } else if (type == fourCc("movi")) {
        // The stored offset is that of the "movi" type code, right after the chunk header.
        sources_.moviLists.push_back({at + kChunkHeaderBytes, bodyEnd});
      }
    } else if (id == fourCc("idx1") && first) {
      sources_.hasIdx1 = true;
      sources_.idx1Offset = at + kChunkHeaderBytes;
      sources_.idx1Size = size;
    }
    // Lists are stepped over whole; their contents are reached through headerList_ or the "movi"
    // walks.
    at += kChunkHeaderBytes + paddedSize(size);
  }
  return true;
}

void AviReader::parseHeaderList() {
  const ByteView view{headerList_};
  // Streams are numbered by the order of their "strl" lists, counting those parseStreamList skips.
  int stream = 0;
  // The list's body starts with its type, "hdrl".
  forEachChunk(view, 4, view.size(), [&](std::uint32_t id, std::size_t body, std::size_t size) {
    if (id == fourCc("LIST") && size >= 4 && view.le32(body) == fourCc("strl")) {
      parseStreamList(body + 4, body + size, stream++);
    }
  });
}

void AviReader::parseStreamList(std::size_t from, std::size_t end, int stream) {
  const ByteView view{headerList_};
  // Spans into headerList_, valid only while it is unchanged; a repeated chunk replaces the
  // earlier one.
  std::span<const std::uint8_t> header, format, index;
  forEachChunk(view, from, end, [&](std::uint32_t id, std::size_t body, std::size_t size) {
    const std::span<const std::uint8_t> bytes = view.bytes.subspan(body, size);
    if (id == fourCc("strh")) header = bytes;
    if (id == fourCc("strf")) format = bytes;
    if (id == fourCc("indx")) index = bytes;
  });
  // Without a full stream header the stream is skipped but keeps its number.
  if (header.size() < kStreamHeaderBytes) return;
  const ByteView strh{header}, strf{format};
  const std::uint32_t type = strh.le32(0);
  // Only the first video stream is used.
  if (type == fourCc("vids") && sources_.videoStream < 0) {
    sources_.videoStream = stream;
    sources_.videoIndex = index;
    video_.handler = strh.le32(4);
    const std::uint32_t scale = strh.le32(20), rate = strh.le32(24);
    // A rate with a zero part would divide by zero downstream.
    video_.rateNum = scale == 0 || rate == 0 ? 15 : rate;
    video_.rateDen = scale == 0 || rate == 0 ? 1 : scale;
    video_.start = strh.le32(28);
    video_.length = strh.le32(32);
    // Copied, since headerList_ is released after parsing.
    videoFormat_.assign(format.begin(), format.end());
  } else if (type == fourCc("auds") && soundStreamsSeen_++ == wantedSoundStream_ && strf.size() >= kWaveFormatBytes) {
    sources_.audioStream = stream;
    sources_.audioIndex = index;
    AviAudioStream& audio = audio_.emplace();
    audio.formatTag = strf.le16(0);
    audio.channels = strf.le16(2);
    audio.sampleRate = strf.le32(4);
    audio.blockAlign = strf.le16(12);
    // Bits per sample lies past the 14-byte minimum, so a short format gives 0.
    audio.bits = strf.size() >= 16 ? strf.le16(14) : 0;
    audio.formatBytes = static_cast<std::uint32_t>(strf.size());
    audio.scale = strh.le32(20);
    audio.rate = strh.le32(24);
    audio.length = strh.le32(32);
  }
}

void AviReader::buildTables() {
  // OpenDML indexes first, then "idx1", then a walk of the "movi" lists, each tried only when the
  // one before found nothing.
  if (tablesFromOpenDml(file_, sources_, tables_, scratch_)) {
    const ByteView format{videoFormat_};
    // Offset 14 of the bitmap header is the depth; palette changes are searched for only at 8 bits
    // or fewer.
    if (format.holds(14, 2) && format.le16(14) <= 8) paletteChangesFromScan(file_, sources_, tables_);
  } else if (!tablesFromIdx1(file_, sources_, tables_, scratch_)) {
    tablesFromScan(file_, sources_, tables_);
  }
  soundStarts_.clear();
  if (tables_.sound.empty()) return;
  soundStarts_.reserve(tables_.sound.size() + 1);
  // One start per sound chunk plus the total: sizes 100 and 50 give 0, 100, 150.
  std::uint64_t total = 0;
  for (const AviChunk& chunk : tables_.sound) {
    soundStarts_.push_back(total);
    total += chunk.size;
  }
  soundStarts_.push_back(total);
}

AviOpenResult AviReader::setUpVideo(std::string& reason) {
  const ByteView format{videoFormat_};
  // The header's own size, its first field, must be at least 40 and inside the block, since the
  // colour table is read from where it ends.
  if (format.size() < kBitmapHeaderBytes || format.le32(0) < kBitmapHeaderBytes || format.le32(0) > format.size()) {
    reason = "the video stream has no bitmap header";
    return AviOpenResult::NoDecoder;
  }
  const auto width = static_cast<std::int32_t>(format.le32(4));
  const auto height = static_cast<std::int32_t>(format.le32(8));
  video_.bits = format.le16(14);
  video_.compression = format.le32(16);
  // A negative height marks top-down rows; RLE codecs are refused for it below.
  video_.topDown = height < 0;
  // INT32_MIN is refused before std::abs, which cannot represent its negation.
  if (width <= 0 || height == 0 || height == INT32_MIN || still::checkPictureSize(width, std::abs(height)) != 0) {
    reason = "unsupported AVI picture size";
    return AviOpenResult::NoDecoder;
  }
  video_.width = static_cast<std::uint32_t>(width);
  video_.height = static_cast<std::uint32_t>(std::abs(height));
  const std::uint32_t bits = video_.bits;
  const std::uint32_t compression = video_.compression;
  const bool indexed = bits == 1 || bits == 4 || bits == 8;
  if (isUncompressedCode(compression) && (indexed || bits == 16 || bits == 24 || bits == 32)) {
    codec_ = Codec::Bitmap;
  } else if (compression == kBitFields && (bits == 16 || bits == 32)) {
    codec_ = Codec::Bitmap;
  } else if (compression == kRle8 && bits == 8 && !video_.topDown) {
    codec_ = Codec::Rle8;
  } else if (compression == kRle4 && bits == 4 && !video_.topDown) {
    codec_ = Codec::Rle4;
  } else if (compression == fourCc("MJPG") || compression == fourCc("mjpg")) {
    codec_ = Codec::MotionJpeg;
  } else {
    reason = "no decoder for the AVI video compression";
    return AviOpenResult::NoDecoder;
  }
  if (tables_.video.empty()) {
    // None makes decodeFrame refuse every frame.
    codec_ = Codec::None;
    reason = "the AVI video stream has no frames";
    return AviOpenResult::NoDecoder;
  }

  if (indexed) {
    // The colour table follows the bitmap header: its used count, or all
    // entries of the depth, as far as the format block holds them.
    const std::uint32_t headerBytes = format.le32(0);
    const std::uint32_t used = format.le32(32);
    // At 8 bits with a used count of 0 this is 256 entries, cut to what follows the header: a
    // 40-byte header in a 1064-byte block leaves room for 256.
    const std::size_t entries = std::min<std::size_t>(
        {used == 0 || used > (1u << bits) ? 1u << bits : used, (format.size() - headerBytes) / 4});
    for (std::size_t i = 0; i < entries; ++i) {
      const std::size_t at = headerBytes + 4 * i;
      // Bytes go in stored order; applyPaletteChange reorders its red, green, blue entries into
      // the same layout.
      initialPalette_[i] = {format.u8(at), format.u8(at + 1), format.u8(at + 2), 0};
    }
    palette_ = initialPalette_;
  }
  if (codec_ == Codec::Bitmap) {
    // Bit fields take their masks from the format block, else the usual
    // 5-6-5 or 8-8-8 ones.
    std::uint32_t masks[3] = {bits == 16 ? 0xF800u : 0xFF0000u, bits == 16 ? 0x07E0u : 0x00FF00u,
                              bits == 16 ? 0x001Fu : 0x0000FFu};
    if (compression == kBitFields && format.size() >= kBitmapHeaderBytes + 12) {
      for (std::size_t i = 0; i < 3; ++i) masks[i] = format.le32(kBitmapHeaderBytes + 4 * i);
    }
    // Four bytes for every entry of the depth: 1024 at 8 bits, 64 at 4, 8 at 1.
    const std::size_t tableBytes = indexed ? std::size_t{4} << bits : 0;
    const std::size_t masksBytes = compression == kBitFields ? 12 : 0;
    // decodeWholeFrame reads each chunk into bitmapFile_ at this offset, after the headers built
    // here, so the BMP reader sees a whole file; 8 bits give 14 + 40 + 1024 = 1078.
    bitmapPixelOffset_ = kBmpFileHeaderBytes + kBitmapHeaderBytes + masksBytes + tableBytes;
    bitmapFile_.clear();
    still::ByteWriter out{bitmapFile_};
    out.put8('B');
    out.put8('M');
    // File size and reserved fields stay zero.
    out.put32(0);
    out.put32(0);
    out.put32(static_cast<std::uint32_t>(bitmapPixelOffset_));
    out.put32(kBitmapHeaderBytes);
    out.put(format.bytes.subspan(4, 12));  // width, height, planes, bits
    // Every plain-rows code is written as 0.
    out.put32(compression == kBitFields ? kBitFields : kUncompressed);
    out.putZeros(20);  // image size, resolution, all colours used
    if (masksBytes != 0) {
      for (const std::uint32_t mask : masks) out.put32(mask);
    }
    // The colour table stays zero: the palette of each frame is set on the
    // decoded picture.
    out.putZeros(tableBytes);
  } else if (codec_ == Codec::Rle8 || codec_ == Codec::Rle4) {
    // RLE frames decode onto a picture kept across frames, so it is created once here at the
    // stored depth.
    if (still::createImage(picture_, video_.width, video_.height, bits) != 0) {
      codec_ = Codec::None;
      reason = "unsupported AVI picture size";
      return AviOpenResult::NoDecoder;
    }
  }
  return AviOpenResult::Opened;
}

bool AviReader::isKeyFrame(std::uint32_t frame) const {
  // Frame 0 always counts as a key frame, which ends decodeRunLengthFrames's backward search;
  // without index flags no other frame counts, so RLE decoding restarts from frame 0 or goes on
  // from the last picture.
  return frame < tables_.video.size() && (frame == 0 || (tables_.keyFlagsKnown && tables_.video[frame].key));
}

std::uint32_t AviReader::storedBytes(std::uint32_t frame) const {
  return frame < tables_.video.size() ? tables_.video[frame].size : 0;
}

std::uint64_t AviReader::averageSoundBytesPerFrame() const {
  if (!audio_ || !audio_->hasSound() || video_.length == 0) return 0;
  // 44100 samples of 16-bit stereo over 25 frames give 44100 * 16 * 2 / 8 / 25 = 7056 bytes.
  return std::uint64_t{audio_->length} * audio_->bits * audio_->channels / 8 / video_.length;
}

std::size_t AviReader::readSound(std::uint64_t samplePosition, std::span<std::uint8_t> out) {
  if (!audio_ || soundStarts_.empty()) return 0;
  const std::uint64_t blockBytes = audio_->sampleBytes();
  // A position past the stream's bytes gives nothing.
  if (samplePosition > soundBytes() / blockBytes) return 0;
  std::uint64_t position = samplePosition * blockBytes;
  // The last chunk that starts at or before the position.
  std::size_t chunk =
      static_cast<std::size_t>(std::upper_bound(soundStarts_.begin(), soundStarts_.end() - 1, position) -
                               soundStarts_.begin()) -
      1;
  std::size_t copied = 0;
  while (copied < out.size() && chunk < tables_.sound.size()) {
    const AviChunk& piece = tables_.sound[chunk];
    // After the first chunk the position equals the next chunk's start, so later chunks are read
    // from their beginning.
    const std::uint64_t inChunk = position - soundStarts_[chunk];
    const std::size_t take =
        static_cast<std::size_t>(std::min<std::uint64_t>(piece.size - inChunk, out.size() - copied));
    // A zero-size chunk is stepped over without a read; a failed read returns what was copied so
    // far.
    if (take > 0 && !file_.read(piece.offset + inChunk, out.data() + copied, take)) break;
    copied += take;
    position += take;
    ++chunk;
  }
  return copied;
}

}  // namespace zet::avi
