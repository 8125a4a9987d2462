#include <array>
#include <new>
#include <optional>

#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/jpeg.h"
#include "zetutil/media/still/jpeg_markers.h"
#include "zetutil/media/still/jpeg_picture_builder.h"
#include "zetutil/media/still/jpeg_scan_decoder.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

constexpr std::uint8_t kRst0 = 0xD0;
constexpr std::uint8_t kRst7 = 0xD7;
constexpr std::uint8_t kTem = 0x01;
constexpr std::uint8_t kApp14AdobeLength = 12;
// A progressive frame needs a few scans per component; even one that
// refined every coefficient band bit by bit would need under 3000. Each
// scan costs a pass over every block, so a file of many more tiny scans
// would make decoding slow out of all proportion to its size: decoding
// stops at this many and the picture keeps what they gave.
constexpr std::uint32_t kMaxScans = 1000;

// What the segments before and between scans set.
struct JpegStream {
  JpegFrame frame;
  bool haveFrame = false;
  JpegTables tables;
  std::uint32_t restartInterval = 0;
  bool jfif = false;
  bool adobe = false;
  std::uint8_t adobeTransform = 0;
};

bool startsWith(ByteView file, const JpegSegment& segment, std::string_view text) {
  if (segment.length < text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (file.u8(segment.at + i) != static_cast<std::uint8_t>(text[i])) return false;
  }
  return true;
}

// Markers without a segment: RSTn outside a scan's data, and TEM.
bool standsAlone(std::uint8_t marker) { return marker == kTem || (marker >= kRst0 && marker <= kRst7); }

int checkSignature(ByteView file) {
  if (!file.holds(0, 2) || file.u8(0) != 0xFF || file.u8(1) != kJpegSoi)
    return stillFail(kStillBadFile, "not a JPEG file");
  return kStillOk;
}

// A segment other than a frame or scan header: tables, the restart
// interval, and the application markers that say how colour is coded.
int readSegment(ByteView file, std::uint8_t marker, const JpegSegment& segment, JpegStream& stream) {
  switch (marker) {
    case kJpegDqt:
      return parseJpegQuantTables(file, segment, stream.tables);
    case kJpegDht:
      return parseJpegHuffmanTables(file, segment, stream.tables);
    case kJpegDri:
      if (segment.length < 2) return stillFail(kStillBadFile, "JPEG restart interval segment too short");
      stream.restartInterval = file.be16(segment.at);
      return kStillOk;
    case kJpegApp0:
      if (startsWith(file, segment, std::string_view("JFIF\0", 5))) stream.jfif = true;
      return kStillOk;
    case kJpegApp14:
      if (startsWith(file, segment, "Adobe") && segment.length >= kApp14AdobeLength) {
        stream.adobe = true;
        stream.adobeTransform = file.u8(segment.at + kApp14AdobeLength - 1);
      }
      return kStillOk;
    default:
      return kStillOk;
  }
}

// Three components are YCbCr unless an Adobe marker says they are not
// transformed, or, with neither a JFIF nor an Adobe marker, their ids are
// 'R', 'G', 'B'.
JpegColour colourOf(const JpegStream& stream) {
  const JpegFrame& frame = stream.frame;
  if (frame.componentCount == 1) return JpegColour::grey;
  if (stream.jfif) return JpegColour::ycbcr;
  if (stream.adobe) return stream.adobeTransform == 0 ? JpegColour::rgb : JpegColour::ycbcr;
  const bool namedRgb = frame.components[0].id == 'R' && frame.components[1].id == 'G' && frame.components[2].id == 'B';
  return namedRgb ? JpegColour::rgb : JpegColour::ycbcr;
}

int createPicture(const JpegFrame& frame, ImageDescriptor& image) {
  if (frame.componentCount != 1) return createImage(image, frame.width, frame.height, 24);
  if (const int created = createImage(image, frame.width, frame.height, 8); created != kStillOk) return created;
  for (std::uint32_t i = 0; i < 256; ++i) {
    const auto level = static_cast<std::uint8_t>(i);
    image.colours[i] = {level, level, level, 0};
  }
  image.coloursInUse = 256;
  return kStillOk;
}

// Decodes the file's scans as they come. A sequential frame whose first
// scan holds every component is decoded and written one MCU row at a time;
// any other frame gathers every scan's coefficients before its rows are
// written. Once a scan has begun, the stream's end or damage in it stops
// the decoding and the picture keeps what was decoded (blocks never
// reached are grey).
class JpegDecoder {
 public:
  JpegDecoder(std::span<const std::uint8_t> file, ImageDescriptor& image) : bytes_(file), file_{file}, image_(image) {}

  int decode() {
    if (const int signature = checkSignature(file_); signature != kStillOk) return signature;
    loadStandardJpegHuffmanTables(stream_.tables);
    std::size_t at = 2;
    std::uint8_t marker = 0;
    while (nextJpegMarker(file_, at, marker) && marker != kJpegEoi) {
      if (standsAlone(marker)) continue;
      if (const int refused = refuseJpegProcess(marker); refused != kStillOk) return stopOr(refused);
      JpegSegment segment;
      if (const int read = readJpegSegment(file_, at, segment); read != kStillOk) return stopOr(read);
      int result = kStillOk;
      if (marker == kJpegSos) {
        if (scans_ == kMaxScans) return finish();
        ++scans_;
        result = decodeScan(segment, at);
        if (result == kStillOk && finished_) return kStillOk;
      } else if (isJpegFrameMarker(marker)) {
        result = stream_.haveFrame ? stillFail(kStillBadFile, "JPEG file with a second frame header")
                                   : parseJpegFrame(file_, marker, segment, stream_.frame);
        stream_.haveFrame = result == kStillOk;
      } else {
        result = readSegment(file_, marker, segment, stream_);
      }
      if (result != kStillOk) return stopOr(result);
    }
    if (!builder_) {
      return stillFail(kStillBadFile,
                       stream_.haveFrame ? "JPEG file ends before its image data" : "JPEG file without a frame header");
    }
    return finish();
  }

 private:
  // Before the first scan a failure refuses the file; after it, the
  // picture keeps what was decoded.
  int stopOr(int result) { return builder_ ? finish() : result; }

  int finish() {
    for (std::uint32_t row = 0; row < stream_.frame.mcusDown; ++row) {
      builder_->addMcuRow(row, coefficients_, quant_);
    }
    return kStillOk;
  }

  int decodeScan(const JpegSegment& segment, std::size_t& at) {
    if (!stream_.haveFrame) return stillFail(kStillBadFile, "JPEG scan before its frame header");
    const JpegFrame& frame = stream_.frame;
    JpegScan scan;
    if (const int parsed = parseJpegScan(file_, segment, frame, scan); parsed != kStillOk) return parsed;
    if (const int tables = checkJpegScanTables(frame, scan, stream_.tables); tables != kStillOk) return tables;
    // Each component dequantises with the table in force at its first scan.
    for (std::uint32_t i = 0; i < scan.componentCount; ++i) {
      const std::uint32_t c = scan.components[i];
      if (quantLatched_[c]) continue;
      const JpegQuantTable& table = stream_.tables.quant[frame.components[c].quantIndex];
      if (!table.defined) return stillFail(kStillBadFile, "JPEG scan uses an undefined quantisation table");
      quant_[c] = table.steps;
      quantLatched_[c] = true;
    }
    const bool oneScan = !frame.progressive && scan.componentCount == frame.componentCount;
    if (!builder_) {
      if (const int created = createPicture(frame, image_); created != kStillOk) return created;
      builder_.emplace(frame, colourOf(stream_), image_);
      for (std::uint32_t c = 0; c < frame.componentCount; ++c) {
        const JpegComponent& component = frame.components[c];
        JpegCoefficients& store = coefficients_[c];
        store.blocksWide = component.blocksWide;
        store.blockRows = oneScan ? component.vertical : component.blocksHigh;
        store.values.assign(std::size_t{store.blocksWide} * store.blockRows * 64, 0);
      }
    }
    JpegScanDecoder decoder(frame, scan, stream_.tables, stream_.restartInterval,
                            std::span(coefficients_.data(), frame.componentCount), bytes_, at);
    for (std::uint32_t row = 0; row < frame.mcusDown; ++row) {
      if (oneScan) {
        for (std::uint32_t c = 0; c < frame.componentCount; ++c) {
          std::fill(coefficients_[c].values.begin(), coefficients_[c].values.end(), std::int16_t{0});
        }
      }
      decoder.decodeMcuRow(row);
      if (oneScan) builder_->addMcuRow(row, coefficients_, quant_);
    }
    finished_ = oneScan;
    at = decoder.end();
    return kStillOk;
  }

  std::span<const std::uint8_t> bytes_;
  ByteView file_;
  ImageDescriptor& image_;
  JpegStream stream_;
  std::array<JpegCoefficients, kJpegMaxComponents> coefficients_{};
  std::array<JpegQuantSteps, kJpegMaxComponents> quant_{};
  std::array<bool, kJpegMaxComponents> quantLatched_{};
  std::optional<JpegPictureBuilder> builder_;
  bool finished_ = false;
  std::uint32_t scans_ = 0;
};

}  // namespace

int probeJpeg(std::span<const std::uint8_t> bytes, StillProbe& probe) {
  const ByteView file{bytes};
  if (const int signature = checkSignature(file); signature != kStillOk) return signature;
  std::size_t at = 2;
  std::uint8_t marker = 0;
  while (nextJpegMarker(file, at, marker)) {
    if (marker == kJpegSos || marker == kJpegEoi) break;
    if (standsAlone(marker)) continue;
    if (const int refused = refuseJpegProcess(marker); refused != kStillOk) return refused;
    JpegSegment segment;
    if (const int read = readJpegSegment(file, at, segment); read != kStillOk) return read;
    if (!isJpegFrameMarker(marker)) continue;
    JpegFrame frame;
    if (const int parsed = parseJpegFrame(file, marker, segment, frame); parsed != kStillOk) return parsed;
    probe = {frame.width, frame.height, frame.componentCount == 1 ? 8u : 24u, false};
    return kStillOk;
  }
  return stillFail(kStillBadFile, "JPEG file without a frame header");
}

int readJpeg(std::span<const std::uint8_t> file, ImageDescriptor& image, ImageDescriptor* /*alpha*/) {
  try {
    return JpegDecoder(file, image).decode();
  } catch (const std::bad_alloc&) {
    image.pixels = {};
    return stillFail(kStillNoMemory, "out of memory");
  }
}

}  // namespace zet::still
