/*
 * Reads the structure of a JPEG stream from a ByteView. nextJpegMarker finds the next marker, and
 * readJpegSegment bounds its payload. The parse functions then check that payload and write what
 * it holds into the caller's JpegFrame, JpegScan or JpegTables, returning kStillOk or the result
 * of stillFail. parseJpegScan needs the frame already parsed, because it maps the scan's component
 * ids to the frame's indices and counts blocks per MCU from the frame's sampling factors. No state
 * lives here between calls.
 */
#include "zetutil/media/still/jpeg_markers.h"

#include "zetutil/media/still/image_limits.h"
#include "zetutil/media/still/jpeg_tables.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

// The frame header holds each factor in 4 bits; parseJpegFrame narrows the range to 1..4.
constexpr std::uint32_t kMaxSamplingFactor = 4;
// An interleaved MCU holds at most 10 blocks.
constexpr std::uint32_t kMaxBlocksPerMcu = 10;
// Successive approximation shifts beyond this leave no bit of a 16-bit
// coefficient.
constexpr std::uint32_t kMaxApproximationBit = 13;

// Rounds up: ceilDivide(100, 16) is 7 and ceilDivide(96, 16) is 6.
std::uint32_t ceilDivide(std::uint32_t value, std::uint32_t divisor) { return (value + divisor - 1) / divisor; }

void buildStandardTable(const JpegHuffmanDefinition& definition, JpegHuffmanTable& table) {
  buildJpegHuffmanTable(definition.counts, definition.symbols, definition.symbolCount, table);
}

}  // namespace

// Steps one byte at a time while two bytes remain, so stray data is passed over. 0xFF 0x00 is
// stuffed data and 0xFF 0xFF is fill, so neither is a marker. In 0xFF 0xFF 0xDB the loop moves
// past the first 0xFF and takes the pair that starts at the second.
bool nextJpegMarker(ByteView file, std::size_t& at, std::uint8_t& marker) {
  for (; file.holds(at, 2); ++at) {
    const std::uint8_t code = file.u8(at + 1);
    if (file.u8(at) == 0xFF && code != 0xFF && code != 0x00) {
      marker = code;
      at += 2;
      return true;
    }
  }
  return false;
}

// The big-endian length counts its own two bytes, so a length of 2 gives an empty payload {at + 2,
// 0} and moves `at` by 2. The first holds() check keeps the length read itself in bounds.
int readJpegSegment(ByteView file, std::size_t& at, JpegSegment& segment) {
  if (!file.holds(at, 2)) return stillFail(kStillBadFile, "JPEG file ends inside a segment");
  const std::size_t length = file.be16(at);
  if (length < 2) return stillFail(kStillBadFile, "JPEG segment length below 2");
  if (!file.holds(at, length)) return stillFail(kStillBadFile, "JPEG file ends inside a segment");
  segment = {at + 2, length - 2};
  at += length;
  return kStillOk;
}

// The range 0xC0..0xCF without 0xC4, 0xC8 and 0xCC still includes the processes that
// refuseJpegProcess turns away, so callers check both.
bool isJpegFrameMarker(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != kJpegDht && marker != 0xC8 && marker != 0xCC;
}

int refuseJpegProcess(std::uint8_t marker) {
  switch (marker) {
    case 0xC3:
      return stillFail(kStillUnsupported, "lossless JPEG is not supported");
    case 0xC5:
    case 0xC6:
    case 0xDE:  // DHP
    case 0xDF:  // EXP
      return stillFail(kStillUnsupported, "hierarchical JPEG is not supported");
    case 0xC7:
      return stillFail(kStillUnsupported, "hierarchical lossless JPEG is not supported");
    case 0xC9:
    case 0xCA:
    case 0xCC:  // DAC
      return stillFail(kStillUnsupported, "arithmetic-coded JPEG is not supported");
    case 0xCB:
      return stillFail(kStillUnsupported, "arithmetic-coded lossless JPEG is not supported");
    case 0xCD:
    case 0xCE:
      return stillFail(kStillUnsupported, "arithmetic-coded hierarchical JPEG is not supported");
    case 0xCF:
      return stillFail(kStillUnsupported, "arithmetic-coded hierarchical lossless JPEG is not supported");
    // Baseline 0xC0, extended sequential 0xC1 and progressive 0xC2 land here, as do every
    // non-frame marker, 0xC4 and 0xC8.
    default:
      return kStillOk;
  }
}

// Header layout: precision, 16-bit height, 16-bit width, component count, then three bytes per
// component: id, horizontal factor << 4 | vertical factor, and quantisation table index. `frame`
// is reset only after the marker and precision checks pass, so an early refusal leaves it as it
// was.
int parseJpegFrame(ByteView file, std::uint8_t marker, const JpegSegment& segment, JpegFrame& frame) {
  if (const int refused = refuseJpegProcess(marker); refused != kStillOk) return refused;
  if (segment.length < 6) return stillFail(kStillBadFile, "JPEG frame header too short");
  const std::size_t at = segment.at;
  const std::uint8_t precision = file.u8(at);
  if (precision == 12) return stillFail(kStillUnsupported, "12-bit JPEG is not supported");
  if (precision != 8) return stillFail(kStillBadFile, "JPEG sample precision other than 8 bits");
  frame = JpegFrame{};
  frame.progressive = marker == 0xC2;
  frame.height = file.be16(at + 1);
  frame.width = file.be16(at + 3);
  frame.componentCount = file.u8(at + 5);
  if (frame.componentCount == 4) return stillFail(kStillUnsupported, "four-component (CMYK) JPEG is not supported");
  if (frame.componentCount != 1 && frame.componentCount != 3) {
    return stillFail(kStillUnsupported, "JPEG frames of other than 1 or 3 components are not supported");
  }
  // With three components the header must be exactly 15 bytes, one byte more or less is refused.
  if (segment.length != 6 + 3 * std::size_t{frame.componentCount}) {
    return stillFail(kStillBadFile, "JPEG frame header length does not match its components");
  }
  // A height of 0 means the height is given later, in a DNL segment after the first scan.
  if (frame.height == 0) return stillFail(kStillUnsupported, "JPEG height set by a DNL marker is not supported");
  if (const int size = checkPictureSize(frame.width, frame.height); size != kStillOk) return size;
  for (std::uint32_t i = 0; i < frame.componentCount; ++i) {
    JpegComponent& component = frame.components[i];
    const std::size_t field = at + 6 + 3 * std::size_t{i};
    component.id = file.u8(field);
    component.horizontal = file.u8(field + 1) >> 4;
    component.vertical = file.u8(field + 1) & 15u;
    component.quantIndex = file.u8(field + 2);
    if (component.horizontal < 1 || component.horizontal > kMaxSamplingFactor || component.vertical < 1 ||
        component.vertical > kMaxSamplingFactor) {
      return stillFail(kStillBadFile, "JPEG sampling factor outside 1..4");
    }
    if (component.quantIndex > 3) return stillFail(kStillBadFile, "JPEG quantisation table index above 3");
    // Ids must be unique because parseJpegScan finds components by id and would always take the
    // first match.
    for (std::uint32_t j = 0; j < i; ++j) {
      if (frame.components[j].id == component.id) return stillFail(kStillBadFile, "JPEG component id used twice");
    }
    // The maxima start at 1 from JpegFrame's defaults, and every factor is at least 1.
    frame.maxHorizontal = std::max(frame.maxHorizontal, component.horizontal);
    frame.maxVertical = std::max(frame.maxVertical, component.vertical);
  }
  // The MCU covers 8 samples times the largest factor. With width 100 and maxHorizontal 2, MCUs
  // are 16 wide and 7 cover the width.
  frame.mcusAcross = ceilDivide(frame.width, 8 * frame.maxHorizontal);
  frame.mcusDown = ceilDivide(frame.height, 8 * frame.maxVertical);
  for (std::uint32_t i = 0; i < frame.componentCount; ++i) {
    JpegComponent& component = frame.components[i];
    // With width 101, horizontal 1 and maxHorizontal 2, the component is ceil(101 / 2) = 51
    // samples wide. It has 7 blocks (56 samples); the last 5 samples are padding.
    component.width = ceilDivide(frame.width * component.horizontal, frame.maxHorizontal);
    component.height = ceilDivide(frame.height * component.vertical, frame.maxVertical);
    component.blocksWide = frame.mcusAcross * component.horizontal;
    component.blocksHigh = frame.mcusDown * component.vertical;
  }
  return kStillOk;
}

// Scan header layout: component count, two bytes per component (id, DC table << 4 | AC table),
// then start and end of the spectral band and high << 4 | low approximation bits. That gives a
// length of 4 + 2n.
int parseJpegScan(ByteView file, const JpegSegment& segment, const JpegFrame& frame, JpegScan& scan) {
  // One byte is needed before the count can be read; the exact length is checked once the count is
  // known.
  if (segment.length < 1) return stillFail(kStillBadFile, "JPEG scan header too short");
  const std::size_t at = segment.at;
  scan = JpegScan{};
  scan.componentCount = file.u8(at);
  if (scan.componentCount < 1 || scan.componentCount > frame.componentCount) {
    return stillFail(kStillBadFile, "JPEG scan of more components than its frame");
  }
  if (segment.length != 4 + 2 * std::size_t{scan.componentCount}) {
    return stillFail(kStillBadFile, "JPEG scan header length does not match its components");
  }
  std::uint32_t blocksPerMcu = 0;
  for (std::uint32_t i = 0; i < scan.componentCount; ++i) {
    const std::size_t field = at + 1 + 2 * std::size_t{i};
    const std::uint8_t id = file.u8(field);
    std::uint32_t index = 0;
    while (index < frame.componentCount && frame.components[index].id != id) ++index;
    if (index == frame.componentCount) return stillFail(kStillBadFile, "JPEG scan names a component not in its frame");
    for (std::uint32_t j = 0; j < i; ++j) {
      if (scan.components[j] == index) return stillFail(kStillBadFile, "JPEG scan names a component twice");
    }
    scan.components[i] = index;
    scan.dcTable[i] = file.u8(field + 1) >> 4;
    scan.acTable[i] = file.u8(field + 1) & 15u;
    if (scan.dcTable[i] > 3 || scan.acTable[i] > 3) return stillFail(kStillBadFile, "JPEG Huffman table index above 3");
    // For 4:2:0 with Y at 2x2 and both chroma at 1x1 this adds 4 + 1 + 1 = 6. A single-component
    // scan is not bounded here, since it codes one block per MCU.
    blocksPerMcu += frame.components[index].horizontal * frame.components[index].vertical;
  }
  if (scan.componentCount > 1 && blocksPerMcu > kMaxBlocksPerMcu) {
    return stillFail(kStillBadFile, "JPEG MCU of more than 10 blocks");
  }
  // Sequential scans keep the defaults 0..63, 0, 0; their last three bytes are not read.
  if (!frame.progressive) return kStillOk;
  const std::size_t tail = at + 1 + 2 * std::size_t{scan.componentCount};
  scan.spectralStart = file.u8(tail);
  scan.spectralEnd = file.u8(tail + 1);
  scan.approximationHigh = file.u8(tail + 2) >> 4;
  scan.approximationLow = file.u8(tail + 2) & 15u;
  // A DC scan must be band 0..0. An AC band must lie within 1..63 and cover one component. So 1..5
  // passes, and 0..63 is refused in a progressive frame.
  const bool dcScan = scan.spectralStart == 0;
  if (dcScan ? scan.spectralEnd != 0
             : scan.spectralEnd < scan.spectralStart || scan.spectralEnd > 63 || scan.componentCount != 1) {
    return stillFail(kStillBadFile, "JPEG progressive scan with an invalid coefficient band");
  }
  if (scan.approximationHigh > kMaxApproximationBit || scan.approximationLow > kMaxApproximationBit) {
    return stillFail(kStillBadFile, "JPEG successive approximation past bit 13");
  }
  return kStillOk;
}

// A segment may hold several tables back to back. A later table with the same index replaces the
// earlier one.
int parseJpegQuantTables(ByteView file, const JpegSegment& segment, JpegTables& tables) {
  std::size_t at = segment.at;
  const std::size_t end = segment.at + segment.length;
  while (at < end) {
    const std::uint32_t precision = file.u8(at) >> 4;
    const std::uint32_t index = file.u8(at) & 15u;
    if (precision > 1) return stillFail(kStillBadFile, "JPEG quantisation table of unknown precision");
    if (index > 3) return stillFail(kStillBadFile, "JPEG quantisation table index above 3");
    const std::size_t entryBytes = precision + 1;
    // Since at < end, end - at - 1 cannot wrap. An 8-bit table needs 64 bytes after its header
    // byte, a 16-bit table needs 128.
    if (end - at - 1 < 64 * entryBytes)
      return stillFail(kStillBadFile, "JPEG quantisation table runs past its segment");
    ++at;
    JpegQuantTable& table = tables.quant[index];
    for (std::size_t k = 0; k < 64; ++k, at += entryBytes) {
      // The entries come in zig-zag order and are stored in natural order; 16-bit entries are
      // big-endian.
      table.steps[kJpegZigZag[k]] = precision == 0 ? file.u8(at) : file.be16(at);
    }
    table.defined = true;
  }
  return kStillOk;
}

// Each table takes a class and index byte, sixteen counts of codes by length, then its symbols.
int parseJpegHuffmanTables(ByteView file, const JpegSegment& segment, JpegTables& tables) {
  std::size_t at = segment.at;
  const std::size_t end = segment.at + segment.length;
  while (at < end) {
    // All 17 bytes of the header and counts must be present before any count is read.
    if (end - at < 17) return stillFail(kStillBadFile, "JPEG Huffman table runs past its segment");
    const std::uint32_t tableClass = file.u8(at) >> 4;
    const std::uint32_t index = file.u8(at) & 15u;
    if (tableClass > 1 || index > 3) return stillFail(kStillBadFile, "JPEG Huffman table of unknown class or index");
    std::array<std::uint8_t, 16> counts{};
    int symbolCount = 0;
    for (std::size_t i = 0; i < 16; ++i) {
      counts[i] = file.u8(at + 1 + i);
      symbolCount += counts[i];
    }
    at += 17;
    // Sixteen counts can add up to 4080, but `symbols` holds 256. The symbols must also fit in
    // what remains of the segment.
    if (symbolCount > 256 || end - at < static_cast<std::size_t>(symbolCount)) {
      return stillFail(kStillBadFile, "JPEG Huffman table runs past its segment");
    }
    // Class 0 fills a DC slot and class 1 an AC slot.
    JpegHuffmanTable& table = tableClass == 0 ? tables.dc[index] : tables.ac[index];
    if (!buildJpegHuffmanTable(counts, file.bytes.data() + at, symbolCount, table)) {
      return stillFail(kStillBadFile, "JPEG Huffman table with more codes than its lengths allow");
    }
    // The symbols are read directly from the file's bytes, and `at` then moves past them to the
    // next table.
    at += static_cast<std::size_t>(symbolCount);
  }
  return kStillOk;
}

// Loaded before any DHT segment, so a table the file defines in slot 0 or 1 replaces these.
void loadStandardJpegHuffmanTables(JpegTables& tables) {
  buildStandardTable(kJpegLuminanceDc, tables.dc[0]);
  buildStandardTable(kJpegLuminanceAc, tables.ac[0]);
  buildStandardTable(kJpegChrominanceDc, tables.dc[1]);
  buildStandardTable(kJpegChrominanceAc, tables.ac[1]);
}

}  // namespace zet::still
