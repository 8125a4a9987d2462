/*
 * Tests AviReader on small AVI files described as AviTestFile values, turned into bytes by
 * buildAvi and written to a temporary folder before AviReader::open reads them. Each test decodes
 * frames in chosen orders and compares picture() with pictures built by the helpers here, row by
 * row or through colourAt and indexAt, and reads sound by sample position. Cases cover the ways a
 * file locates its chunks, top-down rows, 64-bit offsets, sound streams, palette changes,
 * uncompressed depths, run-length deltas, Motion JPEG fields, unknown codecs, non-AVI input and
 * damaged files.
 */
#include "zetutil/media/avi/avi_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "tests/support/temp_dir.h"
#include "tests/zetutil/media/avi/avi_test_file.h"
#include "zetutil/media/avi/avi_motion_jpeg.h"
#include "zetutil/media/still/jpeg.h"
#include "zetutil/media/still/jpeg_marker_codes.h"

namespace zet::avi {
namespace {

using namespace zet::avi::testing;

struct Opened {
  // NotAvi until open reports otherwise, so a result never set reads as a refusal.
  AviOpenResult result = AviOpenResult::NotAvi;
  std::unique_ptr<AviReader> reader;
  std::string reason;
};

Opened openBytes(const zet::testing::TempDir& folder, const std::string& bytes) {
  // Every call writes the same name, so a second call in one folder replaces the earlier file.
  const std::string name = folder.file("clip.avi");
  zet::testing::writeFile(name, bytes);
  Opened opened;
  opened.result = AviReader::open(name.c_str(), opened.reader, opened.reason);
  return opened;
}

// Rows top-down as stored bottom-up rows of `bytesPerPixel`, padded to 4.
std::string storedRows(const std::vector<std::string>& topDownRows, bool topDown) {
  std::string bytes;
  for (std::size_t i = 0; i < topDownRows.size(); ++i) {
    // Bottom-up storage reverses the order, so the last top-down row is written first.
    std::string row = topDownRows[topDown ? i : topDownRows.size() - 1 - i];
    // Each row is padded to a multiple of 4: a 9-byte row of three 24-bit pixels becomes 12, so a
    // 3 × 2 frame stores 24 bytes.
    row.resize((row.size() + 3) / 4 * 4, '\0');
    bytes += row;
  }
  return bytes;
}

// Frame k of a 3 x 2 picture of 24 bits: pixel (x, y) is blue 10k + x, green y, red 100.
std::vector<std::string> raw24Rows(int k) {
  std::vector<std::string> rows;
  for (int y = 0; y < 2; ++y) {
    std::string row;
    // Bytes go blue, green, red, so frames differ only in their blue bytes.
    for (int x = 0; x < 3; ++x) row += {static_cast<char>(10 * k + x), static_cast<char>(y), char{100}};
    rows.push_back(row);
  }
  return rows;
}

// The picture's rows top-down, each cut to `rowBytes`.
std::vector<std::string> rowsOf(const still::ImageDescriptor& picture, std::size_t rowBytes) {
  std::vector<std::string> rows;
  for (std::uint32_t y = 0; y < picture.height(); ++y) {
    // rowBytes drops padding: 9 for three 24-bit pixels, 48 for sixteen.
    rows.emplace_back(reinterpret_cast<const char*>(picture.row(y)), rowBytes);
  }
  return rows;
}

AviTestFile raw24File(AviTestIndex index, bool topDown = false) {
  AviTestFile avi;
  // A negative height marks the stored rows as top-down.
  avi.videoFormat = bitmapFormat(3, topDown ? -2 : 2, 24, "0");
  avi.audioFormat = waveFormat(1, 1, 8000, 16);
  avi.audioRate = 8000;
  avi.audioLength = 8;
  // Frame 1 is not a key frame, and frame 2 is an empty non-key chunk. The two sound chunks hold 8
  // bytes each, 4 samples of 16-bit mono apiece, matching audioLength 8.
  avi.chunks = {{"00db", storedRows(raw24Rows(0), topDown)},
                {"01wb", "abcdefgh"},
                {"00db", storedRows(raw24Rows(1), topDown), false},
                {"00db", "", false},
                {"01wb", "ijklmnop"},
                {"00db", storedRows(raw24Rows(3), topDown)}};
  avi.index = index;
  return avi;
}

// The same frames whichever way the file says where they are; an empty
// chunk repeats the frame before it.
TEST(AviReader, FindsFramesThroughEveryKindOfIndex) {
  const struct {
    const char* name;
    AviTestIndex index;
    // Without an index, frame 3 is not reported as a key frame, so the expectation depends on the
    // index kind.
    bool keyFlags;
  } cases[] = {{"idx1 from movi", AviTestIndex::Idx1FromMovi, true},
               {"idx1 from file start", AviTestIndex::Idx1FromFileStart, true},
               {"no index", AviTestIndex::None, false},
               {"OpenDML", AviTestIndex::OpenDml, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zet::testing::TempDir folder;
    Opened opened = openBytes(folder, buildAvi(raw24File(c.index)));
    ASSERT_EQ(opened.result, AviOpenResult::Opened) << opened.reason;
    AviReader& reader = *opened.reader;
    ASSERT_EQ(reader.frameCount(), 4u);
    EXPECT_EQ(reader.video().width, 3u);
    EXPECT_EQ(reader.video().height, 2u);
    EXPECT_EQ(reader.storedBytes(0), 24u);
    EXPECT_EQ(reader.storedBytes(2), 0u);
    EXPECT_FALSE(reader.isKeyFrame(1));
    EXPECT_EQ(reader.isKeyFrame(3), c.keyFlags);
    // Decoding out of order checks that each frame is found on its own; frame 2's empty chunk
    // yields frame 1's rows.
    for (const int frame : {3, 0, 1, 2}) {
      ASSERT_TRUE(reader.decodeFrame(static_cast<std::uint32_t>(frame)));
      EXPECT_EQ(reader.picture().bits(), 24u);
      EXPECT_EQ(rowsOf(reader.picture(), 9), raw24Rows(frame == 2 ? 1 : frame)) << "frame " << frame;
    }
    // One past the last frame fails instead of decoding.
    EXPECT_FALSE(reader.decodeFrame(4));
  }
}

TEST(AviReader, ReadsTopDownFrames) {
  zet::testing::TempDir folder;
  Opened opened = openBytes(folder, buildAvi(raw24File(AviTestIndex::Idx1FromMovi, true)));
  ASSERT_EQ(opened.result, AviOpenResult::Opened) << opened.reason;
  EXPECT_TRUE(opened.reader->video().topDown);
  ASSERT_TRUE(opened.reader->decodeFrame(1));
  EXPECT_EQ(rowsOf(opened.reader->picture(), 9), raw24Rows(1));
}

// A RIFF "AVIX" past 4 GiB (a sparse file): its frames are found through
// 64-bit offsets and read without holding the file.
TEST(AviReader, ReadsFramesPastFourGibibytes) {
  AviTestFile avi;
  avi.videoFormat = bitmapFormat(3, 2, 24, "0");
  avi.chunks = {{"00db", storedRows(raw24Rows(0), false)}, {"00db", storedRows(raw24Rows(1), false)}};
  avi.index = AviTestIndex::OpenDml;
  avi.avixPast4GiB = true;
  const AviTestPieces pieces = buildAviPieces(avi);
  zet::testing::TempDir folder;
  const std::string name = folder.file("large.avi");
  {
    std::ofstream out(name, std::ios::binary);
    out.write(pieces.head.data(), static_cast<std::streamsize>(pieces.head.size()));
    // Seeking past the end leaves a hole of holeBytes, so the file passes 4 GiB without writing
    // that much data.
    out.seekp(static_cast<std::streamoff>(pieces.head.size() + pieces.holeBytes));
    out.write(pieces.tail.data(), static_cast<std::streamsize>(pieces.tail.size()));
  }
  // Checks that offsets above 32 bits are really involved.
  ASSERT_GT(std::filesystem::file_size(name), std::uint64_t{1} << 32);
  std::unique_ptr<AviReader> reader;
  std::string reason;
  ASSERT_EQ(AviReader::open(name.c_str(), reader, reason), AviOpenResult::Opened) << reason;
  ASSERT_EQ(reader->frameCount(), 2u);
  // Decoding frame 1 before frame 0 makes each lookup stand alone.
  for (const std::uint32_t frame : {1u, 0u}) {
    ASSERT_TRUE(reader->decodeFrame(frame));
    EXPECT_EQ(rowsOf(reader->picture(), 9), raw24Rows(static_cast<int>(frame))) << frame;
  }
}

// Sound: the stream's facts, the average share per frame from its header
// (not from its chunks) and reads at a sample position across chunks.
TEST(AviReader, ReadsSoundAtASamplePosition) {
  zet::testing::TempDir folder;
  AviTestFile avi = raw24File(AviTestIndex::Idx1FromMovi);
  avi.audioLength = 9;  // the chunks hold 8 samples
  Opened opened = openBytes(folder, buildAvi(avi));
  ASSERT_EQ(opened.result, AviOpenResult::Opened) << opened.reason;
  AviReader& reader = *opened.reader;
  ASSERT_TRUE(reader.audio().has_value());
  const AviAudioStream& audio = *reader.audio();
  EXPECT_EQ(audio.formatTag, 1);
  EXPECT_EQ(audio.channels, 1);
  EXPECT_EQ(audio.sampleRate, 8000u);
  EXPECT_EQ(audio.bits, 16);
  EXPECT_EQ(audio.blockAlign, 2);
  EXPECT_EQ(audio.length, 9u);
  EXPECT_TRUE(audio.hasSound());
  // 9 samples × 16 bits × 1 channel / 8 / 4 frames.
  EXPECT_EQ(reader.averageSoundBytesPerFrame(), 4u);
  // The 24 stored bytes of frame 0 plus that average of 4 give 28, while soundBytes counts the
  // chunks' real 16 bytes.
  EXPECT_EQ(reader.frameBytes(0), 28u);
  EXPECT_EQ(reader.soundBytes(), 16u);

  std::array<std::uint8_t, 6> bytes{};
  // Sample 3 is byte 6 at 2 bytes a sample, so the read spans both chunks: "gh" from the first,
  // "ijkl" from the second.
  ASSERT_EQ(reader.readSound(3, bytes), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ghijkl");
  // Sample 7 is byte 14 of 16, leaving 2 bytes; sample 9 starts past the end and yields none.
  EXPECT_EQ(reader.readSound(7, bytes), 2u);
  EXPECT_EQ(reader.readSound(9, bytes), 0u);
}

TEST(AviReader, ReadsTheSoundStreamAsked) {
  AviTestFile avi = raw24File(AviTestIndex::Idx1FromMovi);
  avi.secondAudioFormat = waveFormat(1, 2, 11025, 8);
  avi.secondAudioLength = 3;
  avi.chunks.push_back({"02wb", "ABCDEF"});
  zet::testing::TempDir folder;
  const std::string name = folder.file("two.avi");
  zet::testing::writeFile(name, buildAvi(avi));
  std::unique_ptr<AviReader> reader;
  std::string reason;
  // The last argument picks the sound stream by number: 1 takes the second one, stereo 8-bit,
  // whose chunks are "02wb".
  ASSERT_EQ(AviReader::open(name.c_str(), reader, reason, 1), AviOpenResult::Opened) << reason;
  ASSERT_TRUE(reader->audio().has_value());
  EXPECT_EQ(reader->audio()->channels, 2);
  EXPECT_EQ(reader->audio()->length, 3u);
  std::array<std::uint8_t, 4> bytes{};
  // At 2 bytes a sample for two 8-bit channels, sample 1 starts at byte 2, giving "CDEF".
  ASSERT_EQ(reader->readSound(1, bytes), 4u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "CDEF");
  // Stream 2 does not exist, yet the file still opens, with no sound at all.
  ASSERT_EQ(AviReader::open(name.c_str(), reader, reason, 2), AviOpenResult::Opened) << reason;
  EXPECT_FALSE(reader->audio().has_value());
  EXPECT_EQ(reader->readSound(0, bytes), 0u);
}

TEST(AviReader, CountsSoundOnlyForPcmWithAWholeFormatBlock) {
  // Tag 1 is PCM. A 14-byte format block is shorter than PCM's 16, and tag 2 is not PCM, so both
  // read as no sound with an average share of 0.
  const struct {
    std::uint32_t tag;
    std::size_t formatBytes;
    bool hasSound;
  } cases[] = {{1, 16, true}, {1, 18, true}, {1, 14, false}, {2, 18, false}};
  for (const auto& c : cases) {
    zet::testing::TempDir folder;
    AviTestFile avi = raw24File(AviTestIndex::Idx1FromMovi);
    avi.audioFormat = waveFormat(c.tag, 1, 8000, 16, c.formatBytes);
    Opened opened = openBytes(folder, buildAvi(avi));
    ASSERT_EQ(opened.result, AviOpenResult::Opened);
    ASSERT_TRUE(opened.reader->audio().has_value());
    EXPECT_EQ(opened.reader->audio()->hasSound(), c.hasSound) << c.tag << " " << c.formatBytes;
    EXPECT_EQ(opened.reader->averageSoundBytesPerFrame(), c.hasSound ? 4u : 0u);
  }
}

std::string colourTable(const std::vector<std::array<std::uint8_t, 3>>& rgb) {
  std::string table;
  // Each entry is stored blue, green, red, then a zero byte.
  for (const auto& c : rgb) table += {static_cast<char>(c[2]), static_cast<char>(c[1]), static_cast<char>(c[0]), '\0'};
  return table;
}

// A palette change applies from the next frame on, also after going back.
TEST(AviReader, AppliesPaletteChangesAtTheirPosition) {
  AviTestFile avi;
  avi.videoFormat = bitmapFormat(2, 1, 8, "0", colourTable({{1, 2, 3}, {4, 5, 6}}));
  // The bytes are first entry 1, one entry, flags 0, then red, green, blue and flags, so entry 1
  // becomes 10, 20, 30 from frame 2 on.
  const std::string change = std::string{1, 1, 0, 0} + std::string{10, 20, 30, 0};
  // Each 8-bit frame is two indices padded to a 4-byte row.
  avi.chunks = {{"00db", std::string{0, 1, 0, 0}},
                {"00db", std::string{1, 0, 0, 0}},
                {"00pc", change},
                {"00db", std::string{0, 1, 0, 0}}};
  for (const AviTestIndex index : {AviTestIndex::Idx1FromMovi, AviTestIndex::None, AviTestIndex::OpenDml}) {
    SCOPED_TRACE(static_cast<int>(index));
    zet::testing::TempDir folder;
    avi.index = index;
    Opened opened = openBytes(folder, buildAvi(avi));
    ASSERT_EQ(opened.result, AviOpenResult::Opened) << opened.reason;
    AviReader& reader = *opened.reader;
    const auto colour = [&](std::uint32_t x) { return still::colourAt(reader.picture(), x, 0); };
    // Frame 0 reports its initial palette as a change, frame 1 reports none, and frame 2 reports
    // the new palette.
    const bool expectedChange[] = {true, false, true};
    for (std::uint32_t frame = 0; frame < 3; ++frame) {
      ASSERT_TRUE(reader.decodeFrame(frame));
      EXPECT_EQ(reader.paletteChanged(), expectedChange[frame]) << frame;
      EXPECT_EQ(reader.picture().bits(), 8u);
    }
    EXPECT_EQ(colour(1).red, 10);
    EXPECT_EQ(colour(1).green, 20);
    EXPECT_EQ(colour(1).blue, 30);
    EXPECT_EQ(colour(0).red, 1);
    // Going back to frame 1 restores the palette in force there, which counts as a change; its
    // pixel 0 is index 1, red 4 again.
    ASSERT_TRUE(reader.decodeFrame(1));
    EXPECT_TRUE(reader.paletteChanged());
    EXPECT_EQ(colour(0).red, 4);
  }
}

// Each stored depth and its delivered one: 16 bits stay 5-5-5, bit fields
// and 32 bits become 24.
TEST(AviReader, DeliversEachUncompressedDepth) {
  // In 5-5-5, 0x7C1F sets red and blue to 31, full scale, giving 0xFF00FF. Plain 32-bit pixels are
  // blue, green, red, unused, so 0x44332211 reads red 0x33, green 0x22, blue 0x11, and the top
  // byte is lost. With the last case's masks, red takes the low byte, so the same pixel reads
  // 0x112233.
  const struct {
    const char* name;
    std::uint32_t bits;
    const char* compression;
    std::string masks;
    std::string pixels;  // two pixels
    std::uint32_t deliveredBits;
    std::uint32_t first, second;  // 0xRRGGBB
  } cases[] = {
      {"16 bits", 16, "0", "", le16(0x7C1F) + le16(0x03E0), 16, 0xFF00FF, 0x00FF00},
      {"16-bit fields 5-6-5", 16, "3", le32(0xF800) + le32(0x07E0) + le32(0x001F), le16(0xF81F) + le16(0x07E0), 24,
       0xFF00FF, 0x00FF00},
      {"16-bit fields 5-5-5", 16, "3", le32(0x7C00) + le32(0x03E0) + le32(0x001F), le16(0x7C1F) + le16(0x03E0), 24,
       0xFF00FF, 0x00FF00},
      {"32 bits", 32, "0", "", le32(0x44332211) + le32(0x00ABCDEF), 24, 0x332211, 0xABCDEF},
      {"32-bit fields", 32, "3", le32(0xFF) + le32(0xFF00) + le32(0xFF0000), le32(0x44332211) + le32(0x00ABCDEF), 24,
       0x112233, 0xEFCDAB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    zet::testing::TempDir folder;
    AviTestFile avi;
    avi.videoFormat = bitmapFormat(2, 1, c.bits, c.compression, c.masks);
    avi.chunks = {{"00db", c.pixels}};
    Opened opened = openBytes(folder, buildAvi(avi));
    ASSERT_EQ(opened.result, AviOpenResult::Opened) << opened.reason;
    ASSERT_TRUE(opened.reader->decodeFrame(0));
    const still::ImageDescriptor& picture = opened.reader->picture();
    EXPECT_EQ(picture.bits(), c.deliveredBits);
    const auto rgb = [&](std::uint32_t x) {
      const still::ColourEntry colour = still::colourAt(picture, x, 0);
      // Packs the colour as 0xRRGGBB to match first and second.
      return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
    };
    EXPECT_EQ(rgb(0), c.first);
    EXPECT_EQ(rgb(1), c.second);
  }
}

// A 4 x 2 picture: key frames cover every pixel, deltas change some and
// skip the rest; going to a delta frame decodes from its key frame.
TEST(AviReader, DecodesRunLengthDeltasOntoTheKeyFrame) {
  struct Frame {
    std::string rle8;
    std::string rle4;
    bool key;
    std::vector<std::string> rows;  // top-down indices
  };
  // Each row is a run of 4 pixels of index 1; then 0,0 ends the line and 0,1 ends the picture.
  // Rows are stored bottom-up.
  const std::string allOnes8 = std::string{4, 1, 0, 0, 4, 1, 0, 1};
  const std::string allOnes4 = std::string{4, 0x11, 0, 0, 4, 0x11, 0, 1};
  // Move right 2 (bottom row), write one pixel of 2, end.
  const std::string delta8 = std::string{0, 2, 2, 0, 1, 2, 0, 1};
  // In 4-bit runs each byte holds two indices used in turn, high nibble first, so 0x11 repeats 1
  // and a one-pixel run of 0x20 writes 2.
  const std::string delta4 = std::string{0, 2, 2, 0, 1, 0x20, 0, 1};
  const std::string allThrees8 = std::string{4, 3, 0, 0, 4, 3, 0, 1};
  const std::string allThrees4 = std::string{4, 0x33, 0, 0, 4, 0x33, 0, 1};
  const std::vector<Frame> frames = {
      {allOnes8, allOnes4, true, {{1, 1, 1, 1}, {1, 1, 1, 1}}},
      {delta8, delta4, false, {{1, 1, 1, 1}, {1, 1, 2, 1}}},
      {allThrees8, allThrees4, true, {{3, 3, 3, 3}, {3, 3, 3, 3}}},
      {delta8, delta4, false, {{3, 3, 3, 3}, {3, 3, 2, 3}}},
  };
  for (const std::uint32_t bits : {8u, 4u}) {
    SCOPED_TRACE(bits);
    AviTestFile avi;
    // Compression 1 and 2 are 8-bit and 4-bit run-length encoding.
    avi.videoFormat =
        bitmapFormat(4, 2, bits, bits == 8 ? "1" : "2", colourTable({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
    // Delta frames are stored as non-key, so a reader that starts at one must decode from the key
    // frame before it.
    for (const Frame& frame : frames) avi.chunks.push_back({"00dc", bits == 8 ? frame.rle8 : frame.rle4, frame.key});
    zet::testing::TempDir folder;
    const std::string bytes = buildAvi(avi);
    const auto indicesOf = [&](const still::ImageDescriptor& picture) {
      std::vector<std::string> rows;
      for (std::uint32_t y = 0; y < 2; ++y) {
        std::string row;
        for (std::uint32_t x = 0; x < 4; ++x) row += static_cast<char>(still::indexAt(picture, x, y));
        rows.push_back(row);
      }
      return rows;
    };
    // In order, then straight to each frame with a fresh reader, then back.
    Opened opened = openBytes(folder, bytes);
    ASSERT_EQ(opened.result, AviOpenResult::Opened) << opened.reason;
    for (std::uint32_t f = 0; f < frames.size(); ++f) {
      ASSERT_TRUE(opened.reader->decodeFrame(f));
      EXPECT_EQ(indicesOf(opened.reader->picture()), frames[f].rows) << "in order, frame " << f;
    }
    // Frame 1 must show 1s, not frame 3's 3s, so its delta cannot simply be laid on the current
    // picture.
    ASSERT_TRUE(opened.reader->decodeFrame(1));
    EXPECT_EQ(indicesOf(opened.reader->picture()), frames[1].rows) << "back to frame 1";
    for (std::uint32_t f = 0; f < frames.size(); ++f) {
      // A fresh reader has no earlier picture, so frames 1 and 3 can only come out right through
      // their key frames.
      Opened fresh = openBytes(folder, bytes);
      ASSERT_TRUE(fresh.reader->decodeFrame(f));
      EXPECT_EQ(indicesOf(fresh.reader->picture()), frames[f].rows) << "sought, frame " << f;
    }
  }
}

// A JPEG of `width` × `height` made by our writer, each pixel's colour from its place.
std::string jpegOf(std::uint32_t width, std::uint32_t height, int seed) {
  still::ImageDescriptor image;
  EXPECT_EQ(still::createImage(image, width, height, 24), 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* p = image.row(y) + 3 * x;
      // The seed shifts the first channel, so the two fields of frame 2 decode differently.
      p[0] = static_cast<std::uint8_t>(seed * 40 + 8 * x);
      p[1] = static_cast<std::uint8_t>(16 * y);
      p[2] = static_cast<std::uint8_t>(200 - 8 * x);
    }
  }
  still::ByteBuffer out;
  EXPECT_EQ(still::encodeJpeg(image, 90, out), 0);
  return {out.begin(), out.end()};
}

// The stream without its Huffman table segments, as motion JPEG frames come.
std::string withoutHuffmanTables(const std::string& jpeg) {
  std::string out = jpeg.substr(0, 2);
  std::size_t at = 2;
  // Segments follow the two-byte start marker, each a marker then a big-endian length counting its
  // own two bytes, up to the start of scan. Everything from there on is copied unchanged.
  while (at + 4 <= jpeg.size() && static_cast<std::uint8_t>(jpeg[at + 1]) != still::kJpegSos) {
    const std::size_t length = static_cast<std::uint8_t>(jpeg[at + 2]) << 8 | static_cast<std::uint8_t>(jpeg[at + 3]);
    if (static_cast<std::uint8_t>(jpeg[at + 1]) != still::kJpegDht) out += jpeg.substr(at, 2 + length);
    at += 2 + length;
  }
  return out + jpeg.substr(at);
}

still::ImageDescriptor decodedJpeg(const std::string& jpeg) {
  still::ImageDescriptor image;
  const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.data());
  EXPECT_EQ(still::readJpeg({data, jpeg.size()}, image, nullptr), 0);
  return image;
}

TEST(AviReader, DecodesMotionJpegFramesAndWeavesTwoFields) {
  const std::string whole = jpegOf(16, 8, 0);
  const std::string top = jpegOf(16, 4, 1), bottom = jpegOf(16, 4, 2);
  // The first image's size must be the whole top field, so the reader can find where the second
  // field begins.
  ASSERT_EQ(firstJpegImageBytes({reinterpret_cast<const std::uint8_t*>(top.data()), top.size()}), top.size());
  for (const char* code : {"MJPG", "mjpg"}) {
    SCOPED_TRACE(code);
    AviTestFile avi;
    avi.videoFormat = bitmapFormat(16, 8, 24, code);
    // Frame 1 must decode as frame 0 though its Huffman tables are gone; frame 2 is two 4-row
    // fields with two zero bytes between them.
    avi.chunks = {
        {"00dc", whole}, {"00dc", withoutHuffmanTables(whole)}, {"00dc", top + std::string(2, '\0') + bottom}};
    zet::testing::TempDir folder;
    Opened opened = openBytes(folder, buildAvi(avi));
    ASSERT_EQ(opened.result, AviOpenResult::Opened) << opened.reason;
    AviReader& reader = *opened.reader;
    const still::ImageDescriptor expected = decodedJpeg(whole);
    for (const std::uint32_t frame : {0u, 1u}) {
      ASSERT_TRUE(reader.decodeFrame(frame));
      EXPECT_EQ(rowsOf(reader.picture(), 48), rowsOf(expected, 48)) << "frame " << frame;
    }
    ASSERT_TRUE(reader.decodeFrame(2));
    ASSERT_EQ(reader.picture().height(), 8u);
    const std::vector<std::string> first = rowsOf(decodedJpeg(top), 48), second = rowsOf(decodedJpeg(bottom), 48);
    const std::vector<std::string> woven = rowsOf(reader.picture(), 48);
    for (std::size_t y = 0; y < 4; ++y) {
      // The top field fills the even rows and the bottom field the odd ones.
      EXPECT_EQ(woven[2 * y], first[y]) << y;
      EXPECT_EQ(woven[2 * y + 1], second[y]) << y;
    }
  }
}

// An unknown compression opens the streams without a decoder; the sound
// stays readable.
TEST(AviReader, ReportsAStreamWithoutADecoder) {
  zet::testing::TempDir folder;
  AviTestFile avi = raw24File(AviTestIndex::Idx1FromMovi);
  avi.videoFormat = bitmapFormat(3, 2, 24, "XVID");
  Opened opened = openBytes(folder, buildAvi(avi));
  // A reader comes back even with this result, so callers must check the result, not only the
  // pointer.
  EXPECT_EQ(opened.result, AviOpenResult::NoDecoder);
  ASSERT_TRUE(opened.reader);
  EXPECT_FALSE(opened.reader->decodeFrame(0));
  std::array<std::uint8_t, 4> bytes{};
  // Sample 0 returns the first 4 sound bytes though no frame decodes.
  EXPECT_EQ(opened.reader->readSound(0, bytes), 4u);
}

TEST(AviReader, RefusesWhatIsNotAnAviFile) {
  zet::testing::TempDir folder;
  // An empty file, a RIFF of another form and an AVI header with nothing after it are all refused,
  // with no reader.
  for (const std::string& bytes : {std::string(), std::string("RIFF\4\0\0\0WAVE"), std::string("RIFF\4\0\0\0AVI ")}) {
    Opened opened = openBytes(folder, bytes);
    EXPECT_EQ(opened.result, AviOpenResult::NotAvi);
    EXPECT_FALSE(opened.reader);
  }
  std::unique_ptr<AviReader> reader;
  std::string reason;
  // A missing file is refused the same way, with no separate error.
  EXPECT_EQ(AviReader::open(folder.file("missing.avi").c_str(), reader, reason), AviOpenResult::NotAvi);
}

// Cut anywhere or with any byte changed, a file gives an error or frames:
// the sanitizer build catches any read outside a buffer.
TEST(AviReader, SurvivesTruncatedAndDamagedFiles) {
  std::vector<std::string> files = {buildAvi(raw24File(AviTestIndex::Idx1FromMovi)),
                                    buildAvi(raw24File(AviTestIndex::OpenDml))};
  AviTestFile rle;
  rle.videoFormat = bitmapFormat(4, 2, 8, "1", colourTable({{0, 0, 0}, {1, 1, 1}}));
  // Covers a palette change and a delta frame too, so damage reaches those paths.
  rle.chunks = {{"00dc", std::string{4, 1, 0, 0, 4, 1, 0, 1}},
                {"00pc", std::string{0, 1, 0, 0, 9, 9, 9, 0}},
                {"00dc", std::string{0, 2, 2, 0, 1, 2, 0, 1}, false}};
  files.push_back(buildAvi(rle));
  AviTestFile jpeg;
  jpeg.videoFormat = bitmapFormat(16, 8, 24, "MJPG");
  jpeg.chunks = {{"00dc", jpegOf(16, 8, 0)}};
  files.push_back(buildAvi(jpeg));
  // Thousands of variants: each goes to an in-memory file.
  const auto exercise = [&](const std::string& bytes) {
    const std::string name =
        zet::fuzzing::fuzzInputFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    Opened opened;
    opened.result = AviReader::open(name.c_str(), opened.reader, opened.reason);
    if (!opened.reader) return;
    // The cap of 8 bounds the work when damage inflates the frame count.
    for (std::uint32_t frame = 0; frame < opened.reader->frameCount() && frame < 8; ++frame) {
      opened.reader->decodeFrame(frame);
    }
    // Going back to frame 0 and reading sound at sample 1 after the loop reach the seek and sound
    // paths.
    opened.reader->decodeFrame(0);
    std::array<std::uint8_t, 32> sound{};
    opened.reader->readSound(1, sound);
  };
  for (const std::string& file : files) {
    // Every third length is cut; then each byte in turn is set to 0x00, 0x80 and 0xFF.
    for (std::size_t size = 0; size < file.size(); size += 3) exercise(file.substr(0, size));
    for (std::size_t at = 0; at < file.size(); ++at) {
      for (const int value : {0x00, 0x80, 0xFF}) {
        std::string damaged = file;
        damaged[at] = static_cast<char>(value);
        exercise(damaged);
      }
    }
  }
}

}  // namespace
}  // namespace zet::avi
