// The structure of a JPEG stream: its markers, the frame and scan headers
// and the table segments, each checked as it is read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "zetutil/media/still/byte_view.h"
#include "zetutil/media/still/jpeg_huffman_decoder.h"
#include "zetutil/media/still/jpeg_marker_codes.h"

namespace zet::still {

// This module reads frames of one component (grey) or three.
inline constexpr std::uint32_t kJpegMaxComponents = 3;

struct JpegComponent {
  std::uint8_t id = 0;
  std::uint32_t horizontal = 1;  // sampling factors, 1..4
  std::uint32_t vertical = 1;
  std::uint32_t quantIndex = 0;
  // Samples: the picture's size scaled by the factors, rounded up.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Blocks of the MCU grid, which covers the samples and pads them.
  std::uint32_t blocksWide = 0;
  std::uint32_t blocksHigh = 0;
};

struct JpegFrame {
  bool progressive = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t componentCount = 0;
  std::array<JpegComponent, kJpegMaxComponents> components{};
  std::uint32_t maxHorizontal = 1;
  std::uint32_t maxVertical = 1;
  std::uint32_t mcusAcross = 0;
  std::uint32_t mcusDown = 0;
};

struct JpegScan {
  std::uint32_t componentCount = 0;
  std::array<std::uint32_t, kJpegMaxComponents> components{};  // indices into the frame's components
  std::array<std::uint32_t, kJpegMaxComponents> dcTable{};
  std::array<std::uint32_t, kJpegMaxComponents> acTable{};
  // Progressive frames: the band of coefficients (zig-zag positions) and
  // the bit positions of successive approximation. Sequential: 0..63, 0, 0.
  std::uint32_t spectralStart = 0;
  std::uint32_t spectralEnd = 63;
  std::uint32_t approximationHigh = 0;
  std::uint32_t approximationLow = 0;
};

struct JpegQuantTable {
  std::array<std::uint16_t, 64> steps{};  // natural order
  bool defined = false;
};

struct JpegTables {
  std::array<JpegQuantTable, 4> quant{};
  std::array<JpegHuffmanTable, 4> dc{};
  std::array<JpegHuffmanTable, 4> ac{};
};

// A marker's segment: its payload after the 2-byte length.
struct JpegSegment {
  std::size_t at = 0;
  std::size_t length = 0;
};

// The next marker at or after `at`; fill bytes and stray data between
// segments are passed over. `at` moves past the marker's two bytes. False
// at the file's end.
bool nextJpegMarker(ByteView file, std::size_t& at, std::uint8_t& marker);

// The segment that starts at `at`; `at` moves past it. kStillBadFile when
// the length is below 2 or runs past the file.
int readJpegSegment(ByteView file, std::size_t& at, JpegSegment& segment);

// Start-of-frame markers of every coding process (not DHT, JPG or DAC).
bool isJpegFrameMarker(std::uint8_t marker);

// kStillUnsupported with the reason for the markers of the coding
// processes that are not read (lossless, hierarchical, arithmetic), else 0.
int refuseJpegProcess(std::uint8_t marker);

int parseJpegFrame(ByteView file, std::uint8_t marker, const JpegSegment& segment, JpegFrame& frame);
int parseJpegScan(ByteView file, const JpegSegment& segment, const JpegFrame& frame, JpegScan& scan);
int parseJpegQuantTables(ByteView file, const JpegSegment& segment, JpegTables& tables);
int parseJpegHuffmanTables(ByteView file, const JpegSegment& segment, JpegTables& tables);

// Huffman table slots 0 and 1 set to the standard luminance and
// chrominance tables, which streams without DHT segments use.
void loadStandardJpegHuffmanTables(JpegTables& tables);

}  // namespace zet::still
