// Raw frame dumps made in code: frames, palettes, padded rows, the frame
// count against the records, refused headers and rates.
#include "zetutil/media/input/raw_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zet {
namespace {

using testing::TempDir;

// Appends value as four bytes, lowest first.
void put32(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
}

// The 20-byte header is the tag RAWB, then the frame count, width, height and rate field. The
// default rate field 4000 reads as 25/1.
std::string header(std::uint32_t frames, std::uint32_t width, std::uint32_t height, std::int32_t rate = 4000) {
  std::string bytes = "RAWB";
  put32(bytes, frames);
  put32(bytes, width);
  put32(bytes, height);
  put32(bytes, static_cast<std::uint32_t>(rate));
  return bytes;
}

// A frame of `pixels` indices, each `first`, `first + 1`, ...
void putFrame(std::string& bytes, std::size_t pixels, std::uint8_t first) {
  put32(bytes, 1);
  for (std::size_t i = 0; i < pixels; ++i) bytes.push_back(static_cast<char>(first + i));
}

// A palette record is tag 0 and 256 three-byte entries, each red, then 2, then 3.
void putPalette(std::string& bytes, std::uint8_t red) {
  put32(bytes, 0);
  for (int entry = 0; entry < 256; ++entry) bytes += std::string{static_cast<char>(red), 2, 3};
}

// Writes the bytes to clip.raw in the folder, replacing any earlier file, and opens it.
std::unique_ptr<RawFrameReader> openBytes(const TempDir& folder, const std::string& bytes) {
  const std::string name = folder.file("clip.raw");
  testing::writeFile(name, bytes);
  return RawFrameReader::open(name.c_str());
}

TEST(RawFrames, ReadsFramesIntoPaddedRowsWithTheirPalettes) {
  TempDir folder;
  std::string bytes = header(2, 3, 2);
  putFrame(bytes, 6, 10);
  putPalette(bytes, 200);
  putFrame(bytes, 6, 20);
  auto reader = openBytes(folder, bytes);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->frames(), 2u);
  // Rows of 3 pixels are padded to a stride of 4 in the destination, while frameBytes counts the 6
  // stored bytes.
  EXPECT_EQ(reader->rowStride(), 4u);
  EXPECT_EQ(reader->frameBytes(), 6u);
  EXPECT_EQ(reader->rate().numerator, 25);
  EXPECT_EQ(reader->rate().denominator, 1);

  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::uint8_t> frame(8, 0xEE);
    ASSERT_TRUE(reader->readNextFrame(frame));
    // The padding bytes come out zero, overwriting the 0xEE fill.
    EXPECT_EQ(frame, (std::vector<std::uint8_t>{10, 11, 12, 0, 13, 14, 15, 0}));
    EXPECT_FALSE(reader->paletteChanged());
    EXPECT_EQ(reader->palette()[3 * 77], 77);  // the grey ramp before any palette record

    ASSERT_TRUE(reader->readNextFrame(frame));
    EXPECT_EQ(frame, (std::vector<std::uint8_t>{20, 21, 22, 0, 23, 24, 25, 0}));
    // The frame after a palette record reports the change and the new entries.
    EXPECT_TRUE(reader->paletteChanged());
    EXPECT_EQ(reader->palette()[3 * 77], 200);
    EXPECT_EQ(reader->palette()[3 * 77 + 2], 3);

    EXPECT_FALSE(reader->readNextFrame(frame));
    // After rewind, the second pass sees the grey ramp again, so rewinding also restores the
    // palette.
    reader->rewind();
  }
}

TEST(RawFrames, RefusesADestinationTooSmall) {
  TempDir folder;
  std::string bytes = header(1, 3, 2);
  putFrame(bytes, 6, 0);
  auto reader = openBytes(folder, bytes);
  ASSERT_TRUE(reader);
  // Two padded rows need 8 bytes, so 7 are refused.
  std::vector<std::uint8_t> frame(7);
  EXPECT_FALSE(reader->readNextFrame(frame));
}

// The count is the smaller of the header's count and the number of whole frame records before the
// first short record, short palette, stray bytes or unknown tag.
TEST(RawFrames, CountsOnlyTheFrameRecordsTheFileHolds) {
  struct Case {
    const char* what;
    std::uint32_t headerFrames;
    int records;
    std::string tail;
    std::uint32_t frames;
  };
  // A record with tag 7 and four zero bytes.
  std::string badTag;
  put32(badTag, 7);
  badTag += std::string(4, '\0');
  // A header count of 0xFFFFFFFF is unsigned and huge, so the 3 records decide.
  const Case cases[] = {
      {"header says more", 5, 2, "", 2},
      {"header says fewer", 1, 3, "", 1},
      {"short last record", 9, 2, std::string("\1\0\0\0\1\2", 6), 2},
      {"short palette", 9, 1, std::string("\0\0\0\0\1\2", 6), 1},
      {"stray bytes", 9, 1, "ab", 1},
      {"unknown tag", 9, 1, badTag, 1},
      {"negative count read as huge", 0xFFFFFFFF, 3, "", 3},
  };
  TempDir folder;
  for (const Case& c : cases) {
    std::string bytes = header(c.headerFrames, 2, 2);
    for (int i = 0; i < c.records; ++i) putFrame(bytes, 4, 0);
    auto reader = openBytes(folder, bytes + c.tail);
    ASSERT_TRUE(reader) << c.what;
    EXPECT_EQ(reader->frames(), c.frames) << c.what;
    std::vector<std::uint8_t> frame(8);
    std::uint32_t read = 0;
    while (reader->readNextFrame(frame)) ++read;
    EXPECT_EQ(read, c.frames) << c.what;
  }
}

TEST(RawFrames, CountsFramesLargerThanOneTagRead) {
  // 300 x 300 frames are larger than the reader's tag window, so their tags
  // are read one by one.
  constexpr std::size_t kPixels = 300 * 300;
  std::string bytes = header(9, 300, 300);
  putFrame(bytes, kPixels, 1);
  putPalette(bytes, 5);
  putFrame(bytes, kPixels, 2);
  putFrame(bytes, kPixels, 3);
  // The last record is one byte short, so only three frames count against the header's 9.
  putFrame(bytes, kPixels - 1, 4);
  TempDir folder;
  auto reader = openBytes(folder, bytes);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->frames(), 3u);
  std::vector<std::uint8_t> frame(kPixels);
  for (const std::uint8_t first : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}}) {
    ASSERT_TRUE(reader->readNextFrame(frame));
    EXPECT_EQ(frame[0], first);
    // Indices wrap at 256, so the last byte is first + 89999 modulo 256.
    EXPECT_EQ(frame[kPixels - 1], static_cast<std::uint8_t>(first + kPixels - 1));
  }
  EXPECT_FALSE(reader->readNextFrame(frame));
}

TEST(RawFrames, RefusesBadHeaders) {
  std::string oneFrame;
  putFrame(oneFrame, 4, 0);
  std::string wideFrame;
  // A record the size of a 16385 by 1 frame, so the records match the oversized headers.
  putFrame(wideFrame, 16385, 0);
  const std::pair<const char*, std::string> cases[] = {
      {"magic", "RAWC" + header(1, 2, 2).substr(4) + oneFrame},
      {"width 0", header(1, 0, 2) + oneFrame},
      {"height 0", header(1, 2, 0) + oneFrame},
      {"width 16385", header(1, 16385, 1) + wideFrame},
      {"height 16385", header(1, 1, 16385) + wideFrame},
      {"no frames", header(0, 2, 2) + oneFrame},
      {"no records", header(1, 2, 2)},
      {"short header", header(1, 2, 2).substr(0, 19)},
  };
  TempDir folder;
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(openBytes(folder, bytes)) << what;
  EXPECT_FALSE(RawFrameReader::open(folder.file("missing.raw").c_str()));

  // A side of 16384 is accepted.
  std::string largest = header(1, 16384, 1);
  putFrame(largest, 16384, 0);
  EXPECT_TRUE(openBytes(folder, largest));
}

TEST(RawFrames, TurnsTheRateFieldIntoAReducedRate) {
  struct Case {
    std::int32_t field, numerator, denominator;
  };
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  // A positive field gives 100000 / field and a negative one 1000 / -field, reduced. For example,
  // 3336 gives 100000 / 3336 = 12500 / 417, and -40 gives 25 / 1. A field of 0 falls back to 15 /
  // 1.
  const Case cases[] = {
      {4000, 25, 1},   {3336, 12500, 417}, {-40, 25, 1},        {-1000, 1, 1},
      {0, 15, 1},      {1, 100000, 1},     {kMost, 100000, kMost}, {kLeast, 125, 268435456},
  };
  for (const Case& c : cases) {
    const RawFrameRate rate = rawFrameRate(c.field);
    EXPECT_EQ(rate.numerator, c.numerator) << c.field;
    EXPECT_EQ(rate.denominator, c.denominator) << c.field;
  }
}

// Every prefix of a valid file is either refused or reads exactly as many frames as it reports.
TEST(RawFrames, EveryCutOfAFileOpensOrIsRefused) {
  TempDir folder;
  std::string bytes = header(3, 3, 3);
  putFrame(bytes, 9, 0);
  putPalette(bytes, 9);
  putFrame(bytes, 9, 1);
  putFrame(bytes, 9, 2);
  // 12 bytes hold three rows of stride 4.
  std::vector<std::uint8_t> frame(12);
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    auto reader = openBytes(folder, bytes.substr(0, length));
    if (!reader) continue;
    std::uint32_t read = 0;
    while (reader->readNextFrame(frame)) ++read;
    EXPECT_EQ(read, reader->frames()) << length;
  }
}

}  // namespace
}  // namespace zet
