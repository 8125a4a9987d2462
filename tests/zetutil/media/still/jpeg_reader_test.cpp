/*
 * Builds baseline JPEG streams by hand from blocks that hold only a DC term, then checks probeJpeg
 * and readJpeg against them. FlatStream describes a stream. build writes it through the test's own
 * BitWriter and Huffman lookup, and returns the bytes with the offsets of the entropy data, the
 * restart markers and EOI. The tests cut or splice at those offsets to check resuming after
 * damage. Other tests edit single header bytes, or write a lone frame segment, to check which
 * coding processes and out-of-range fields the reader refuses, and the reason it gives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/zetutil/media/still/still_test_support.h"
#include "zetutil/media/still/jpeg.h"
#include "zetutil/media/still/jpeg_tables.h"

namespace zet::still {
namespace {

// A stream of flat blocks: every block holds only a DC term and every
// quantisation step is 8, so a block decodes to 128 + its level exactly.
struct FlatStream {
  std::uint32_t width = 16;
  std::uint32_t height = 16;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sampling;  // h, v per component; none: grey 1x1
  // The level (sample - 128) of the block at (column, row) of a component.
  std::function<int(std::uint32_t component, std::uint32_t column, std::uint32_t row)> level =
      [](std::uint32_t, std::uint32_t, std::uint32_t) { return 0; };
  // Counted in MCUs, or in blocks when there is one component; 0 writes no DRI segment and no RSTn
  // markers.
  std::uint32_t restartInterval = 0;
  bool huffmanTables = true;       // DHT segments, else the reader's standard ones
  // This sets the table's precision nibble to 1 and writes each step of 8 as a zero high byte
  // followed by 8.
  bool wideQuant = false;          // the quantisation table in 16-bit entries
  std::vector<std::uint8_t> ids;   // component ids; none: 1, 2, 3
  ByteBuffer applicationSegments;  // written after SOI
};

// The offsets index into bytes, so tests can truncate or splice the stream without parsing it.
struct BuiltStream {
  ByteBuffer bytes;
  // This is the first entropy-coded byte, right after the SOS segment.
  std::size_t dataStart = 0;
  std::vector<std::size_t> restartMarkers;  // offsets of the RSTn markers
  std::size_t dataEnd = 0;                  // offset of EOI
};

struct HuffmanCode {
  std::uint32_t code = 0;
  int length = 0;
};

// The canonical code of `symbol` in a standard table.
HuffmanCode codeOf(const JpegHuffmanDefinition& definition, std::uint8_t symbol) {
  // Canonical codes of one length are consecutive, and moving to the next length shifts the
  // running code left by one. If length 1 has no codes and length 2 has two, those codes are 00
  // and 01, and the next length starts at 100.
  std::uint32_t code = 0;
  int index = 0;
  for (int length = 1; length <= 16; ++length, code <<= 1) {
    for (int i = 0; i < definition.counts[length - 1]; ++i, ++code, ++index) {
      if (definition.symbols[index] == symbol) return {code, length};
    }
  }
  // A missing symbol fails the test and yields a code of length 0, so put writes nothing for it.
  ADD_FAILURE() << "symbol not in table";
  return {};
}

// Packs bits highest first into bytes. Each finished byte is appended, with a 00 stuffed after any
// FF, as the entropy data requires.
class BitWriter {
 public:
  explicit BitWriter(ByteBuffer& out) : out_(out) {}
  void put(std::uint32_t value, int length) {
    for (int bit = length - 1; bit >= 0; --bit) {
      // byte_ holds the count_ bits gathered so far, the oldest in the highest place.
      byte_ = byte_ << 1 | (value >> bit & 1u);
      if (++count_ == 8) flushByte();
    }
  }
  // Pads the last byte with 1 bits, as encoders do.
  void align() {
    while (count_ != 0) put(1, 1);
  }

 private:
  void flushByte() {
    out_.push_back(static_cast<std::uint8_t>(byte_));
    if (byte_ == 0xFF) out_.push_back(0x00);
    byte_ = 0;
    count_ = 0;
  }
  ByteBuffer& out_;
  std::uint32_t byte_ = 0;
  int count_ = 0;
};

// The big-endian length counts its own two bytes but not the marker. For example, a 2-byte payload
// is written with length 4.
void putSegment(ByteBuffer& out, std::uint8_t marker, const ByteBuffer& payload) {
  out.insert(out.end(), {0xFF, marker, static_cast<std::uint8_t>((payload.size() + 2) >> 8),
                         static_cast<std::uint8_t>(payload.size() + 2)});
  out.insert(out.end(), payload.begin(), payload.end());
}

// Writes a DHT table entry: the class in the high nibble and the index in the low nibble, then the
// 16 counts per code length, then the symbols.
void putHuffmanTable(ByteBuffer& payload, std::uint8_t classAndIndex, const JpegHuffmanDefinition& definition) {
  payload.push_back(classAndIndex);
  payload.insert(payload.end(), definition.counts.begin(), definition.counts.end());
  payload.insert(payload.end(), definition.symbols, definition.symbols + definition.symbolCount);
}

// Segments are written in this order: SOI, the caller's application segments, DQT, SOF0, optional
// DHT, optional DRI, SOS, the entropy data and EOI.
BuiltStream build(FlatStream s) {
  if (s.sampling.empty()) s.sampling.emplace_back(1, 1);
  BuiltStream built;
  ByteBuffer& out = built.bytes;
  out = s.applicationSegments;
  // SOI goes in front of the application segments that were copied into out first.
  out.insert(out.begin(), {0xFF, 0xD8});
  ByteBuffer quant{static_cast<std::uint8_t>(s.wideQuant ? 0x10 : 0x00)};
  for (int i = 0; i < 64; ++i) {
    if (s.wideQuant) quant.push_back(0);
    quant.push_back(8);
  }
  putSegment(out, 0xDB, quant);
  const auto components = static_cast<std::uint32_t>(s.sampling.size());
  // The frame fields are: precision 8, big-endian height and width, and the component count.
  ByteBuffer frame{8,
                   static_cast<std::uint8_t>(s.height >> 8),
                   static_cast<std::uint8_t>(s.height),
                   static_cast<std::uint8_t>(s.width >> 8),
                   static_cast<std::uint8_t>(s.width),
                   static_cast<std::uint8_t>(components)};
  std::uint32_t maxH = 1, maxV = 1;
  for (std::uint32_t c = 0; c < components; ++c) {
    const auto [h, v] = s.sampling[c];
    const std::uint8_t id = s.ids.empty() ? static_cast<std::uint8_t>(c + 1) : s.ids[c];
    // Each component gets its id, sampling as h<<4|v, and quantisation table 0.
    frame.insert(frame.end(), {id, static_cast<std::uint8_t>(h << 4 | v), 0});
    maxH = std::max(maxH, h);
    maxV = std::max(maxV, v);
  }
  putSegment(out, 0xC0, frame);
  if (s.huffmanTables) {
    ByteBuffer tables;
    // Luminance tables take index 0 and chrominance tables index 1; class 1 (AC) is the high
    // nibble.
    putHuffmanTable(tables, 0x00, kJpegLuminanceDc);
    putHuffmanTable(tables, 0x10, kJpegLuminanceAc);
    putHuffmanTable(tables, 0x01, kJpegChrominanceDc);
    putHuffmanTable(tables, 0x11, kJpegChrominanceAc);
    putSegment(out, 0xC4, tables);
  }
  if (s.restartInterval > 0) {
    putSegment(out, 0xDD,
               {static_cast<std::uint8_t>(s.restartInterval >> 8), static_cast<std::uint8_t>(s.restartInterval)});
  }
  ByteBuffer scan{static_cast<std::uint8_t>(components)};
  for (std::uint32_t c = 0; c < components; ++c) {
    const std::uint8_t id = s.ids.empty() ? static_cast<std::uint8_t>(c + 1) : s.ids[c];
    // Component 0 selects DC and AC tables 0, and every other component selects tables 1.
    scan.insert(scan.end(), {id, static_cast<std::uint8_t>(c == 0 ? 0x00 : 0x11)});
  }
  // Spectral start 0, end 63 and approximation 0 make a single sequential scan of all 64
  // coefficients.
  scan.insert(scan.end(), {0, 63, 0});
  putSegment(out, 0xDA, scan);
  built.dataStart = out.size();

  BitWriter bits(out);
  std::vector<int> predictions(components, 0);
  // Codes the difference from the component's previous DC, its category, the value bits and then
  // end of block, because every AC term is zero. For example, a level of -3 after 0 gives
  // magnitude 3, category 2 and value bits -3 + 4 - 1 = 0, written as "00".
  const auto putBlock = [&](std::uint32_t c, std::uint32_t column, std::uint32_t row) {
    const int level = s.level(c, column, row);
    const int difference = level - predictions[c];
    predictions[c] = level;
    const int magnitude = std::abs(difference);
    int category = 0;
    while (magnitude >> category) ++category;
    const HuffmanCode dc = codeOf(c == 0 ? kJpegLuminanceDc : kJpegChrominanceDc, static_cast<std::uint8_t>(category));
    bits.put(dc.code, dc.length);
    bits.put(static_cast<std::uint32_t>(difference < 0 ? difference + (1 << category) - 1 : difference), category);
    const HuffmanCode endOfBlock = codeOf(c == 0 ? kJpegLuminanceAc : kJpegChrominanceAc, 0x00);
    bits.put(endOfBlock.code, endOfBlock.length);
  };
  // One component: its blocks in raster order; else interleaved MCUs.
  const std::uint32_t unitsAcross = components == 1 ? (s.width + 7) / 8 : (s.width + 8 * maxH - 1) / (8 * maxH);
  const std::uint32_t unitsDown = components == 1 ? (s.height + 7) / 8 : (s.height + 8 * maxV - 1) / (8 * maxV);
  std::uint32_t unit = 0;
  for (std::uint32_t y = 0; y < unitsDown; ++y) {
    for (std::uint32_t x = 0; x < unitsAcross; ++x, ++unit) {
      // Before every restartInterval-th unit, the bits are padded, the marker's offset is
      // recorded, RSTn is written with n cycling through D0 to D7, and every DC prediction is
      // reset to 0.
      if (s.restartInterval > 0 && unit > 0 && unit % s.restartInterval == 0) {
        bits.align();
        built.restartMarkers.push_back(out.size());
        const std::size_t number = built.restartMarkers.size() - 1;
        out.insert(out.end(), {0xFF, static_cast<std::uint8_t>(0xD0 + number % 8)});
        std::fill(predictions.begin(), predictions.end(), 0);
      }
      if (components == 1) {
        putBlock(0, x, y);
        continue;
      }
      for (std::uint32_t c = 0; c < components; ++c) {
        const auto [h, v] = s.sampling[c];
        for (std::uint32_t by = 0; by < v; ++by) {
          // Within an MCU each component writes its v rows of h blocks. A block's column is x*h +
          // bx at the component's own scale.
          for (std::uint32_t bx = 0; bx < h; ++bx) putBlock(c, x * h + bx, y * v + by);
        }
      }
    }
  }
  bits.align();
  // After padding, the offset of EOI marks the end of the entropy data.
  built.dataEnd = out.size();
  out.insert(out.end(), {0xFF, 0xD9});
  return built;
}

// Rounds to the nearest integer and clamps to a byte, so out-of-range conversions saturate at 0 or
// 255.
std::uint8_t clampLevel(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// JFIF's conversion, rounded, as 0xRRGGBB.
std::uint32_t rgbOfYcbcr(int y, int cb, int cr) {
  const std::uint32_t red = clampLevel(y + 1.402 * (cr - 128));
  const std::uint32_t green = clampLevel(y - 0.344136 * (cb - 128) - 0.714136 * (cr - 128));
  const std::uint32_t blue = clampLevel(y + 1.772 * (cb - 128));
  return red << 16 | green << 8 | blue;
}

// A difference of at most 1 per channel absorbs the rounding of the reader's fixed-point
// conversion against the floating-point one here.
bool nearColour(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 1) return false;
  }
  return true;
}

ImageDescriptor readOk(const ByteBuffer& file) {
  ImageDescriptor image;
  EXPECT_EQ(readJpeg(file, image, nullptr), 0) << stillReason();
  return image;
}

// One layout of sampling factors, with the table and restart options it is built with.
struct SamplingCase {
  const char* name;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sampling;
  bool huffmanTables;
  std::uint32_t restartInterval;
  // Chroma constant over the picture, where the triangle filter would blend
  // neighbouring blocks; else each chroma block has its own level.
  bool flatChroma;
  bool wideQuant = false;
};

// Each pixel takes its luma block's level and the chroma of the block that
// covers it at the component's scale: the filter where chroma is halved
// (flat chroma, which the filter keeps), repetition for every other ratio.
TEST(JpegReader, PlacesEveryComponentsBlocksAtItsSampling) {
  // The 2x2 grey case still codes one block per 8x8 pixels. A single component is written in
  // raster order, and sampleAt's h/maxH is 1 for it.
  const SamplingCase cases[] = {
      {"grey, standard tables", {{1, 1}}, false, 0, false},
      {"grey with restarts", {{2, 2}}, true, 3, false, true},
      {"4:4:4, standard tables", {{1, 1}, {1, 1}, {1, 1}}, false, 0, false},
      {"4:2:0 with restarts", {{2, 2}, {1, 1}, {1, 1}}, true, 2, true},
      {"4:2:2", {{2, 1}, {1, 1}, {1, 1}}, true, 0, true},
      {"luma 1x2", {{1, 2}, {1, 1}, {1, 1}}, true, 0, true},
      {"luma 1x4", {{1, 4}, {1, 1}, {1, 1}}, true, 0, false},
      {"luma 3x1", {{3, 1}, {1, 1}, {1, 1}}, true, 0, false},
      {"luma 4x1", {{4, 1}, {1, 1}, {1, 1}}, false, 0, false},
      {"luma 2x3, chroma 1x1 and 2x1", {{2, 3}, {1, 1}, {2, 1}}, true, 1, false},
  };
  for (const SamplingCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlatStream stream;
    stream.width = 37;
    stream.height = 29;
    stream.sampling = c.sampling;
    stream.huffmanTables = c.huffmanTables;
    stream.restartInterval = c.restartInterval;
    stream.wideQuant = c.wideQuant;
    stream.level = [&](std::uint32_t component, std::uint32_t column, std::uint32_t row) {
      // Luma levels vary per block within -100..99, and chroma levels vary within -45..44 unless
      // chroma is flat.
      if (component == 0) return static_cast<int>((column * 37 + row * 53) % 200) - 100;
      if (c.flatChroma) return component == 1 ? 30 : -45;
      return static_cast<int>((column * 19 + row * 7 + component * 11) % 90) - 45;
    };
    const ByteBuffer file = build(stream).bytes;
    StillProbe probe;
    ASSERT_EQ(probeJpeg(file, probe), 0) << stillReason();
    const std::uint32_t bits = c.sampling.size() == 1 ? 8 : 24;
    EXPECT_EQ(probe.width, 37u);
    EXPECT_EQ(probe.height, 29u);
    EXPECT_EQ(probe.bits, bits);
    const ImageDescriptor image = readOk(file);
    ASSERT_EQ(image.bits(), bits);
    std::uint32_t maxH = 1, maxV = 1;
    for (const auto& [h, v] : c.sampling) {
      maxH = std::max(maxH, h);
      maxV = std::max(maxV, v);
    }
    const auto sampleAt = [&](std::uint32_t component, std::uint32_t x, std::uint32_t y) {
      const auto [h, v] = c.sampling[component];
      // Scales the pixel to the component's sampling, then to its block. For 4:2:0 chroma (h 1,
      // maxH 2), pixel x 20 maps to 10, which is block 1.
      return 128 + stream.level(component, x * h / maxH / 8, y * v / maxV / 8);
    };
    int wrong = 0;
    for (std::uint32_t y = 0; y < 29; ++y) {
      for (std::uint32_t x = 0; x < 37; ++x) {
        const std::uint32_t expected = c.sampling.size() == 1
                                           ? static_cast<std::uint32_t>(sampleAt(0, x, y)) * 0x010101u
                                           : rgbOfYcbcr(sampleAt(0, x, y), sampleAt(1, x, y), sampleAt(2, x, y));
        const std::uint32_t actual = testing::rgbOf(colourAt(image, x, y));
        // Only the first five mismatches of a case are reported, to keep the output short.
        if (!nearColour(actual, expected) && wrong++ < 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << actual << " for " << expected;
        }
      }
    }
  }
}

ByteBuffer segment(std::uint8_t marker, const std::string& payload) {
  ByteBuffer out;
  putSegment(out, marker, ByteBuffer(payload.begin(), payload.end()));
  return out;
}

TEST(JpegReader, ThreeComponentsAreRgbWhenAnAdobeMarkerOrTheirIdsSaySo) {
  const ByteBuffer jfif = segment(0xE0, std::string("JFIF\0\1\2\0\0\1\0\1\0\0", 14));
  // An APP14 Adobe segment whose last payload byte is the colour transform flag.
  const auto adobe = [](char transform) { return segment(0xEE, std::string("Adobe\0\144\0\0\0\0", 11) + transform); };
  const ByteBuffer namedIds{'R', 'G', 'B'};
  const struct {
    const char* name;
    ByteBuffer segments;
    ByteBuffer ids;
    bool rgb;
  } cases[] = {
      {"no marker, ids 1 2 3", {}, {}, false},      {"no marker, ids R G B", {}, namedIds, true},
      {"Adobe transform 0", adobe('\0'), {}, true}, {"Adobe transform 1, ids R G B", adobe('\1'), namedIds, false},
      {"JFIF, ids R G B", jfif, namedIds, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FlatStream stream;
    stream.sampling = {{1, 1}, {1, 1}, {1, 1}};
    stream.applicationSegments = c.segments;
    stream.ids = c.ids;
    stream.level = [](std::uint32_t component, std::uint32_t, std::uint32_t) {
      return std::array{50, -20, 30}[component];
    };
    const ImageDescriptor image = readOk(build(stream).bytes);
    // Levels 50, -20 and 30 give samples 178, 108 and 158. Read as RGB, these are 0xB2, 0x6C and
    // 0x9E.
    const std::uint32_t expected = c.rgb ? 0xB26C9Eu : rgbOfYcbcr(178, 108, 158);
    EXPECT_TRUE(nearColour(testing::rgbOf(colourAt(image, 5, 5)), expected))
        << std::hex << testing::rgbOf(colourAt(image, 5, 5));
  }
}

// Level of each 8x8 block of a grey picture, in raster order.
std::vector<int> blockLevels(const ImageDescriptor& image) {
  std::vector<int> levels;
  for (std::uint32_t y = 0; y < image.height(); y += 8) {
    for (std::uint32_t x = 0; x < image.width(); x += 8) levels.push_back(image.row(y)[x] - 128);
  }
  return levels;
}

TEST(JpegReader, StreamCutShortKeepsWhatWasDecodedAndIsGreyBelow) {
  FlatStream stream;
  stream.width = 64;
  stream.height = 64;
  stream.level = [](std::uint32_t, std::uint32_t column, std::uint32_t row) {
    return 40 + static_cast<int>(column + row);
  };
  const BuiltStream built = build(stream);
  ByteBuffer cut(built.bytes.begin(),
                 built.bytes.begin() + static_cast<std::ptrdiff_t>((built.dataStart + built.dataEnd) / 2));
  const std::vector<int> levels = blockLevels(readOk(cut));
  const auto firstGrey = std::find(levels.begin(), levels.end(), 0);
  // At least one block must have been decoded, and at least one must have been left grey.
  ASSERT_NE(firstGrey, levels.begin());
  ASSERT_NE(firstGrey, levels.end());
  for (auto at = levels.begin(); at != firstGrey; ++at) {
    const auto block = static_cast<std::uint32_t>(at - levels.begin());
    // A 64-pixel width gives 8 blocks per row, so block b sits at column b % 8 and row b / 8.
    EXPECT_EQ(*at, 40 + static_cast<int>(block % 8 + block / 8)) << "block " << block;
  }
  EXPECT_TRUE(std::all_of(firstGrey, levels.end(), [](int level) { return level == 0; }));

  // Colour: the rows never reached are grey, without chroma.
  FlatStream colour;
  colour.width = 32;
  colour.height = 64;
  // At 4:2:0, 32x64 pixels make MCUs of 16x16, 2 across and 4 down.
  colour.sampling = {{2, 2}, {1, 1}, {1, 1}};
  colour.level = [](std::uint32_t component, std::uint32_t, std::uint32_t) { return component == 0 ? 50 : -60; };
  const BuiltStream colourBuilt = build(colour);
  // About half of the eight MCUs' data.
  const auto half = static_cast<std::ptrdiff_t>(colourBuilt.dataStart + 20);
  const ImageDescriptor picture = readOk(ByteBuffer(colourBuilt.bytes.begin(), colourBuilt.bytes.begin() + half));
  // Luma level 50 gives 178, and both chroma levels of -60 give 68.
  EXPECT_TRUE(nearColour(testing::rgbOf(colourAt(picture, 0, 0)), rgbOfYcbcr(178, 68, 68)));
  for (std::uint32_t x = 0; x < 32; ++x) EXPECT_EQ(testing::rgbOf(colourAt(picture, x, 63)), 0x808080u);
}

TEST(JpegReader, LostRestartIntervalIsGreyAndDecodingResumesAfterIt) {
  FlatStream stream;
  stream.width = 48;
  stream.height = 16;
  stream.restartInterval = 2;
  stream.level = [](std::uint32_t, std::uint32_t column, std::uint32_t row) {
    return 10 + static_cast<int>(column + 6 * row);
  };
  const BuiltStream built = build(stream);
  // 48x16 grey is 6 by 2 blocks. An interval of 2 gives six intervals, so there are markers before
  // blocks 2, 4, 6, 8 and 10.
  ASSERT_EQ(built.restartMarkers.size(), 5u);
  // Without RST1 and the second interval's data the reader meets RST2 where
  // it expects RST1.
  ByteBuffer file = built.bytes;
  file.erase(file.begin() + static_cast<std::ptrdiff_t>(built.restartMarkers[1]),
             file.begin() + static_cast<std::ptrdiff_t>(built.restartMarkers[2]));
  // Blocks 4 and 5 are lost and read as grey. After RST2 the reader resumes at block 6, and the
  // second row keeps 10 + column + 6 * row.
  EXPECT_EQ(blockLevels(readOk(file)), (std::vector<int>{10, 11, 12, 13, 0, 0, 16, 17, 18, 19, 20, 21}));
}

// A file of a start-of-frame segment (after `before`, a marker segment)
// and nothing more.
ByteBuffer frameOnly(std::uint8_t marker, std::uint8_t precision, std::uint8_t components, std::uint8_t before = 0) {
  ByteBuffer out{0xFF, 0xD8};
  if (before != 0) putSegment(out, before, {0, 0});
  ByteBuffer frame{precision, 0, 8, 0, 8, components};
  for (std::uint8_t c = 0; c < components; ++c) frame.insert(frame.end(), {static_cast<std::uint8_t>(c + 1), 0x11, 0});
  putSegment(out, marker, frame);
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// Besides the unsupported SOF markers, a DAC or DHP segment before a baseline frame is refused. So
// are 12-bit precision and four components. Both probeJpeg and readJpeg must give the reason.
TEST(JpegReader, RefusesOtherCodingProcessesWithTheirReason) {
  const struct {
    ByteBuffer file;
    const char* reason;
  } cases[] = {
      {frameOnly(0xC3, 8, 1), "lossless"},
      {frameOnly(0xC5, 8, 3), "hierarchical"},
      {frameOnly(0xC7, 8, 1), "hierarchical lossless"},
      {frameOnly(0xC9, 8, 3), "arithmetic"},
      {frameOnly(0xCA, 8, 3), "arithmetic"},
      {frameOnly(0xCB, 8, 1), "arithmetic-coded lossless"},
      {frameOnly(0xCF, 8, 1), "arithmetic-coded hierarchical"},
      {frameOnly(0xC0, 8, 3, 0xCC), "arithmetic"},    // DAC
      {frameOnly(0xC0, 8, 3, 0xDE), "hierarchical"},  // DHP
      {frameOnly(0xC1, 12, 3), "12-bit"},
      {frameOnly(0xC0, 8, 4), "four-component"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    StillProbe probe;
    EXPECT_EQ(probeJpeg(c.file, probe), kStillUnsupported);
    EXPECT_NE(std::string(stillReason()).find(c.reason), std::string::npos) << stillReason();
    ImageDescriptor image;
    EXPECT_EQ(readJpeg(c.file, image, nullptr), kStillUnsupported);
    EXPECT_NE(std::string(stillReason()).find(c.reason), std::string::npos) << stillReason();
  }
}

// Offset of the first payload byte of the first `marker` segment.
std::size_t payloadOf(const ByteBuffer& file, std::uint8_t marker) {
  // Takes the first FF followed by the marker byte after SOI. Adding 4 skips the marker and its
  // length field.
  for (std::size_t at = 2; at + 1 < file.size(); ++at) {
    if (file[at] == 0xFF && file[at + 1] == marker) return at + 4;
  }
  ADD_FAILURE() << "no marker " << int{marker};
  return 0;
}

TEST(JpegReader, RejectsTableIndexesAndFieldsOutOfRange) {
  FlatStream stream;
  stream.sampling = {{2, 2}, {1, 1}, {1, 1}};
  // A valid 4:2:0 stream, read once to show that each failure below comes from the edited byte
  // alone.
  const ByteBuffer valid = build(stream).bytes;
  readOk(valid);
  const struct {
    const char* name;
    std::uint8_t marker;
    std::size_t offset;
    std::uint8_t value;
    int result;
  } cases[] = {
      {"frame: quantisation table 4", 0xC0, 8, 4, kStillBadFile},
      {"frame: sampling factor 0", 0xC0, 7, 0x01, kStillBadFile},
      {"frame: sampling factor 5", 0xC0, 7, 0x51, kStillBadFile},
      {"frame: component id twice", 0xC0, 9, 1, kStillBadFile},
      {"frame: width 0", 0xC0, 4, 0, kStillBadFile},
      {"frame: width past 32768", 0xC0, 3, 0x90, kStillTooLarge},
      {"frame: height 0 (DNL)", 0xC0, 2, 0, kStillUnsupported},
      {"frame: 2 components", 0xC0, 5, 2, kStillUnsupported},
      {"quantisation table 4", 0xDB, 0, 0x04, kStillBadFile},
      {"quantisation precision 2", 0xDB, 0, 0x20, kStillBadFile},
      {"undefined quantisation table", 0xDB, 0, 0x03, kStillBadFile},
      {"Huffman table 4", 0xC4, 0, 0x04, kStillBadFile},
      {"Huffman class 2", 0xC4, 0, 0x20, kStillBadFile},
      {"Huffman counts past the lengths", 0xC4, 1, 3, kStillBadFile},
      {"scan: DC table 4", 0xDA, 2, 0x40, kStillBadFile},
      {"scan: undefined table 2", 0xDA, 2, 0x22, kStillBadFile},
      {"scan: component not in frame", 0xDA, 1, 9, kStillBadFile},
      {"scan: 4 components", 0xDA, 0, 4, kStillBadFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuffer file = valid;
    file[payloadOf(file, c.marker) + c.offset] = c.value;
    ImageDescriptor image;
    EXPECT_EQ(readJpeg(file, image, nullptr), c.result) << stillReason();
    // Every refusal must set a reason.
    EXPECT_STRNE(stillReason(), "");
  }
}

}  // namespace
}  // namespace zet::still
