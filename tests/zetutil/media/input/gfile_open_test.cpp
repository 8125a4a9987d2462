// GFileOpen and GFileGet on small sources made in code.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/executable_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/zetutil/media/avi/avi_test_file.h"
#include "tests/zetutil/media/still/rla_fixture.h"
#include "tests/zetutil/movra/support/coded_planes.h"
#include "tests/zetutil/movra/support/movra_test_file.h"
#include "zetutil.h"
#include "zetutil/media/input/gfile_fault_report.h"
#include "zetutil/media/still/image_descriptor.h"
#include "zetutil/media/still/still_format.h"
#include "zetutil/movra/reader/movra_reader.h"

namespace {

using Messages = std::vector<std::pair<std::uint32_t, std::string>>;
// Log of every (level, text) message that `record` receives. `open` clears it, so `said` only sees
// messages sent since the last open or a manual clear.
Messages messages;

// Message callback handed to GFileOpen. It returns 0 so that work goes on, while `askToStop`,
// which returns 1, makes GFileGet deliver nothing.
std::uint8_t ZET_CALL record(const char* text, std::uint32_t level) {
  messages.emplace_back(level, text);
  return 0;
}

// Every field defaults to zero, so a case sets only the options it tests through designated
// initializers. The scale defaults of 0, 0 keep the source size, as in the geometry cases.
struct OpenOptions {
  std::uint32_t flags = 0;
  std::int32_t forcedNum = 0, forcedDen = 0, adjustedNum = 0, adjustedDen = 0;
  std::int32_t scaleWidth = 0, scaleHeight = 0;
  std::int32_t cropLeft = 0, cropTop = 0, cropWidth = 0, cropHeight = 0;
  std::uint32_t first = 0, last = 0;
  const char* verb = nullptr;
};

// Clears the message log before opening, so each test's `said` checks start fresh. Every argument
// not in OpenOptions is the same fixed value for all tests here.
GFile* open(const std::string& name, const OpenOptions& o = {}) {
  messages.clear();
  return GFileOpen(name.c_str(), o.flags, o.forcedNum, o.forcedDen, o.adjustedNum, o.adjustedDen, o.scaleWidth,
                   o.scaleHeight, o.cropLeft, o.cropTop, o.cropWidth, o.cropHeight, o.first, o.last, 0, 0, 256, 0, 0,
                   0, nullptr, o.verb, record);
}

// A result of 1 means a frame was delivered. The stop test shows 0 when the callback asks to stop.
bool get(GFile* file) { return GFileGet(file, 0, 0, 0, 100, 1.0f, 0) == 1; }

// Reads one 32-bit pixel at row y, using `pitch` as the row stride, since rows can be wider than
// width x 4 (pitch 48 against 9 x 4 = 36 in the window test). memcpy avoids an unaligned load. The
// tests read red in bits 16 to 23 and blue in the low byte.
std::uint32_t pixelAt(const GFile* file, std::uint32_t x, std::uint32_t y) {
  std::uint32_t value;
  std::memcpy(&value, file->pixels + std::size_t{y} * file->pitch + x * 4, 4);
  return value;
}

// The ofstream is a temporary, so it is flushed and closed when the statement ends, before any
// following open reads the file.
void writeBytes(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A 24-bit picture whose pixel (x, y) is red x * 40, green y * 60, blue 7.
void writeStill(const std::string& name, const char* format, std::uint32_t width, std::uint32_t height) {
  // A failed ASSERT here only returns from this helper, not from the calling test.
  zet::still::ImageDescriptor image;
  ASSERT_EQ(zet::still::createImage(image, width, height, 24), 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Three bytes per pixel, stored blue, green, red, the order that `stillColour` expects.
      std::uint8_t* pixel = image.row(y) + x * 3;
      pixel[0] = 7;
      // The casts truncate mod 256, so y * 60 wraps from y = 5 on; the tests keep height at 4 or
      // less and width at 6 or less.
      pixel[1] = static_cast<std::uint8_t>(y * 60);
      pixel[2] = static_cast<std::uint8_t>(x * 40);
    }
  }
  // The format is chosen by name, so a file's extension need not match its content, as with
  // shot.dat written as BMP.
  ASSERT_EQ(zet::still::stillFormatNamed(format)->write(name.c_str(), image, 0), 0);
}

// An 8-bit picture whose pixel (x, y) is index x: red x, green 2x, blue 3x.
void writeIndexedStill(const std::string& name, const char* format, std::uint32_t width, std::uint32_t height) {
  zet::still::ImageDescriptor image;
  ASSERT_EQ(zet::still::createImage(image, width, height, 8), 0);
  // All 256 entries are marked in use, so the whole palette is written.
  image.coloursInUse = 256;
  for (std::uint32_t i = 0; i < 256; ++i) {
    // Entries are given blue, green, red, then a zero byte, so index 5 comes out as red 5, green
    // 10, blue 15, which is 0x050A0F.
    image.colours[i] = {static_cast<std::uint8_t>(3 * i), static_cast<std::uint8_t>(2 * i), static_cast<std::uint8_t>(i), 0};
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) zet::still::setIndexAt(image, x, y, static_cast<std::uint8_t>(x));
  }
  ASSERT_EQ(zet::still::stillFormatNamed(format)->write(name.c_str(), image, 0), 0);
}

// The expected 0x00RRGGBB for pixel (x, y) of writeStill. For example, (4, 2) gives red 160, green
// 120 and blue 7, which is 0xA07807.
std::uint32_t stillColour(std::uint32_t x, std::uint32_t y) { return (x * 40) << 16 | (y * 60) << 8 | 7; }

// A 2 x 1 uncompressed 32-bit Targa, top row first, with 8 attribute bits.
std::string targaWithAlpha() {
  // The fields follow the Targa header layout. Byte 2 is the image type, bytes 12 and 14 are the
  // low bytes of width and height, byte 16 is bits per pixel, and byte 17 holds the origin and
  // attribute-bit descriptor.
  std::string header(18, '\0');
  header[2] = 2;
  header[12] = 2;
  header[14] = 1;
  header[16] = 32;
  header[17] = 0x28;
  // Two pixels stored blue, green, red, alpha. The first reads back as 0x80030201 when alpha is
  // kept.
  return header + std::string("\x01\x02\x03\x80\x04\x05\x06\xFF", 8);
}

// A movie of `frames` grey frames of 16 x 16, frame k a luma of 16 + 8 k.
std::string writeMovie(const std::string& name, std::uint32_t frames) {
  // Builds a 4:2:0 movie in memory: 16 x 16 luma and 8 x 8 chroma planes with neutral chroma 128,
  // so every frame is grey.
  zet::testing::TestMovie movie;
  for (std::uint32_t k = 1; k <= frames; ++k) {
    const auto luma = zet::testing::rawPlane(16, 16, [k](std::uint32_t, std::uint32_t) {
      return static_cast<std::uint8_t>(16 + 8 * k);
    }, false);
    const auto chroma = zet::testing::rawPlane(8, 8, [](std::uint32_t, std::uint32_t) { return std::uint8_t{128}; },
                                               false);
    movie.frames.push_back({{}, zet::testing::videoData(luma, chroma, chroma), true});
  }
  // Returns the name so that a case table can write the movie and name it in one expression.
  writeBytes(name, zet::testing::buildMovraFile(movie));
  return name;
}

// The top-left pixel of frame k of a movie, as the reader copies it.
std::uint32_t movieFramePixel(const std::string& name, std::uint32_t k) {
  // Expected frame pixels are decoded through the movie reader itself, so the tests never depend
  // on colour-conversion arithmetic. The flags passed here are used as they stand.
  zet::MovraReader* reader = zet::MovraReaderOpen(name.c_str(), 0x08104000);
  EXPECT_NE(reader, nullptr);
  std::vector<std::uint32_t> picture(16 * 16);
  zet::MovraReaderSeek(reader, k, 0);
  zet::MovraReaderDecode(reader);
  // The destination is 16 x 16 pixels with a 64-byte row stride, which is 16 x 4.
  zet::MovraReaderBlit(reader, picture.data(), 64, 16, 0, 0, 0x80000005);
  zet::MovraReaderClose(reader);
  // Drops the top byte so that frames compare by colour alone, as `deliverAll` does.
  return picture[0] & 0xFFFFFF;
}

// Needs an exact match of both level and text. Partial matches are done inline where a test needs
// them.
bool said(std::uint32_t level, const std::string& text) {
  for (const auto& [l, t] : messages) {
    if (l == level && t == text) return true;
  }
  return false;
}

// The first case names shot without an extension, and the .tga file is found. shot.dat holds a BMP
// and is recognised by its content, not its extension. `name` keeps the string exactly as it was
// passed.
TEST(GFileOpen, DetectsByContentAndAddsMissingExtensions) {
  zet::testing::TempDir dir;
  writeStill(dir.file("shot.tga"), "tga", 4, 3);
  writeStill(dir.file("shot.dat"), "bmp", 4, 3);
  writeIndexedStill(dir.file("pic.pcx"), "pcx", 4, 3);
  writeStill(dir.file("pic.tif"), "tiff", 4, 3);
  writeStill(dir.file("photo.jpg"), "jpeg", 4, 3);
  writeIndexedStill(dir.file("anim.gif"), "gif", 4, 3);
  struct Case {
    std::string name;
    std::uint32_t type;
    const char* typeName;
  } cases[] = {
      {dir.file("shot"), 7, "TGA still image"},
      {dir.file("shot.dat"), 3, "BMP still image"},
      {dir.file("pic.pcx"), 9, "PCX still image"},
      {dir.file("pic.tif"), 5, "TIF still image"},
      {dir.file("photo.jpg"), 6, "JPEG still image"},
      {dir.file("anim.gif"), 4, "GIF still image"},
      {writeMovie(dir.file("movie.bin"), 3), 131, "Movra"},
  };
  for (const Case& c : cases) {
    GFile* file = open(c.name);
    ASSERT_NE(file, nullptr) << c.name;
    EXPECT_EQ(file->type, c.type);
    EXPECT_STREQ(file->type_name, c.typeName);
    EXPECT_STREQ(file->name, c.name.c_str());
    GFileClose(file);
  }
}

// Every refusal returns null and logs "Error opening:" with the name at level 2.
TEST(GFileOpen, RefusesWhatNoReaderTakes) {
  zet::testing::TempDir dir;
  writeBytes(dir.file("noise.bin"), std::string(100, '\x5A'));
  writeBytes(dir.file("sound.wav"), std::string("RIFF\0\0\0\0WAVEfmt ", 16));
  writeStill(dir.file("big.bmp"), "bmp", 4097, 1);
  writeStill(dir.file("ok.bmp"), "bmp", 2, 2);
  // A bare 200-character name that does not exist.
  const std::string longName(200, 'a');
  struct Case {
    std::string name;
    OpenOptions options;
  } cases[] = {
      {dir.file("missing.bmp"), {}},
      {dir.file("noise.bin"), {}},
      {dir.file("sound.wav"), {}},
      {dir.file("big.bmp"), {}},                    // BMP pictures up to 4096 a side
      {dir.file("ok.bmp"), {.scaleWidth = 40000}},  // past 32768 a side
      {dir.file("ok.bmp"), {.cropWidth = 16385, .cropHeight = 8193}},  // a window past 2^27 pixels
      {longName, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(open(c.name, c.options), nullptr) << c.name;
    EXPECT_TRUE(said(2, "Error opening: " + c.name)) << c.name;
  }
}

// A 9 x 4 window whose left edge is 2 columns left of a 5 x 3 picture and whose top is at picture
// row 1. Output columns 0 and 1 are black, picture columns 0 to 4 land at 2 to 6, and columns 7
// and 8 are black. Output rows 0 and 1 show picture rows 1 and 2, and the rows below them are
// black.
TEST(GFileGet, StillDeliveredOnceInItsWindowWithBlackAround) {
  zet::testing::TempDir dir;
  writeStill(dir.file("pic.bmp"), "bmp", 5, 3);
  GFile* file = open(dir.file("pic.bmp"), {.cropLeft = -2, .cropTop = 1, .cropWidth = 9, .cropHeight = 4});
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->output_frames, 1u);
  EXPECT_EQ(file->bits, 24u);
  EXPECT_EQ(file->rate_num, 15u);
  EXPECT_EQ(file->width, 9u);
  EXPECT_EQ(file->pitch, 48u);
  ASSERT_TRUE(get(file));
  EXPECT_EQ(file->last_frame, 1u);
  EXPECT_EQ(pixelAt(file, 0, 0), 0u);
  // Output (2, 0) is picture (0, 1).
  EXPECT_EQ(pixelAt(file, 2, 0), stillColour(0, 1));
  // Output (6, 1) is picture (4, 2), the last picture column.
  EXPECT_EQ(pixelAt(file, 6, 1), stillColour(4, 2));
  EXPECT_EQ(pixelAt(file, 7, 1), 0u);
  EXPECT_EQ(pixelAt(file, 3, 2), 0u);  // below the picture
  // A still counts as one frame, so progress reads 1 of 1.
  EXPECT_TRUE(said(0, "Processing frame 1 of 1..."));
  GFileClose(file);
}

// `bits` reports the 8-bit source, yet the delivered pixels are 32-bit colour looked up in the
// palette.
TEST(GFileGet, IndexedStillThroughItsPalette) {
  zet::testing::TempDir dir;
  writeIndexedStill(dir.file("pic.pcx"), "pcx", 6, 2);
  GFile* file = open(dir.file("pic.pcx"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->bits, 8u);
  ASSERT_TRUE(get(file));
  EXPECT_EQ(pixelAt(file, 5, 1), 0x050A0Fu);
  // The first delivered frame reports a palette change.
  EXPECT_EQ(file->palette_changed, 1u);
  GFileClose(file);
}

TEST(GFileGet, AlphaOnlyWhenAskedFor) {
  zet::testing::TempDir dir;
  writeBytes(dir.file("alpha.tga"), targaWithAlpha());
  // `has_alpha` describes the file either way. Only flag 0x100 sets `want_alpha` and keeps the
  // alpha byte; without it the top byte is zero.
  for (std::uint32_t flags : {0u, 0x100u}) {
    GFile* file = open(dir.file("alpha.tga"), {.flags = flags});
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->has_alpha, 1u);
    EXPECT_EQ(file->want_alpha, flags ? 1u : 0u);
    ASSERT_TRUE(get(file));
    EXPECT_EQ(pixelAt(file, 0, 0), flags ? 0x80030201u : 0x00030201u);
    EXPECT_EQ(pixelAt(file, 1, 0), flags ? 0xFF060504u : 0x00060504u);
    GFileClose(file);
  }
}

// -1500 halves the width and -1 keeps the aspect ratio, so 8 x 4 becomes 4 x 2. The test expects
// 32 bits once the picture is scaled.
TEST(GFileGet, ScalingHalvesThePicture) {
  zet::testing::TempDir dir;
  writeStill(dir.file("pic.bmp"), "bmp", 8, 4);
  GFile* file = open(dir.file("pic.bmp"), {.scaleWidth = -1500, .scaleHeight = -1});
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->width, 4u);
  EXPECT_EQ(file->height, 2u);
  EXPECT_EQ(file->bits, 32u);
  ASSERT_TRUE(get(file));
  GFileClose(file);
}

// The name is given without .mvr. With first = 2, 9 of the 10 frames remain. The source is forced
// to 30 frames a second and the output is adjusted to 15, so every second frame is delivered:
// frames 2, 4, 6 and 8 make 4 output frames.
TEST(GFileGet, MovieRangeRatesAndReset) {
  zet::testing::TempDir dir;
  const std::string name = writeMovie(dir.file("clip.mvr"), 10);
  GFile* file = open(dir.file("clip"), {.forcedNum = 30, .forcedDen = 1, .adjustedNum = 15, .adjustedDen = 1,
                                        .first = 2, .verb = "Compressing"});
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->frames, 9u);
  EXPECT_EQ(file->source_frames, 10u);
  EXPECT_EQ(file->output_frames, 4u);
  EXPECT_EQ(file->rate_code, -6666);
  // The log is cleared before GFileReset, so the second pass checks that the reset replays the
  // same frames and again skips frame 1.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<std::uint32_t> delivered;
    while (!file->last_frame) {
      ASSERT_TRUE(get(file));
      delivered.push_back(pixelAt(file, 0, 0) & 0xFFFFFF);
      // The movie carries no alpha, so the top byte stays zero.
      EXPECT_EQ(pixelAt(file, 15, 15) >> 24, 0u);  // no alpha in the movie
    }
    // Frame 2 first, then every second frame.
    const std::vector<std::uint32_t> expected{movieFramePixel(name, 2), movieFramePixel(name, 4),
                                              movieFramePixel(name, 6), movieFramePixel(name, 8)};
    EXPECT_EQ(delivered, expected);
    EXPECT_TRUE(said(1, "Skipping frame 1..."));
    EXPECT_TRUE(said(0, "Compressing frame 2 of 5..."));
    messages.clear();
    GFileReset(file);
  }
  GFileClose(file);
}

// Each frame's pixels are all index 1, and palette[3] is the red of colour 1, set to 10, 20, 30
// across frames 1 to 3.
TEST(GFileGet, FlicFramesWithTheirPalettes) {
  zet::testing::TempDir dir;
  const std::string name = dir.file("anim.flc");
  FlicWriter* writer = ZetOFlicCreate(name.c_str(), 4, 2, 50);
  ASSERT_NE(writer, nullptr);
  std::vector<std::uint8_t> palette(768);
  for (std::uint8_t frame = 0; frame < 3; ++frame) {
    palette[3] = static_cast<std::uint8_t>(10 * frame + 10);
    const std::vector<std::uint8_t> pixels(8, 1);
    ASSERT_EQ(ZetOFlicPutNext(writer, pixels.data(), palette.data()), 1);
  }
  // A nonzero result from ZetOFlicClose is taken as success.
  ASSERT_NE(ZetOFlicClose(writer), 0u);
  // first = 3 skips two frames, so the delivered pixel is the third frame's red 30. The test
  // expects the two skip messages at different levels.
  GFile* file = open(name, {.first = 3});
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->type, 128u);
  EXPECT_EQ(file->rate_num, 20u);
  ASSERT_TRUE(get(file));
  EXPECT_EQ(pixelAt(file, 3, 1), 30u << 16);
  EXPECT_EQ(file->palette_changed, 1u);
  EXPECT_TRUE(said(1, "Skipping frame 1..."));
  EXPECT_TRUE(said(0, "Skipping frame 2..."));
  GFileClose(file);
}

TEST(GFileCommandLineExport, ReadsTheSwitchesThroughTheExport) {
  // The switches are parsed into only the outputs given. Null pointers mark values the caller does
  // not want.
  char line[] = "/Z1201 /;9 /F-40";
  std::uint32_t flags = 0;
  std::int32_t forcedNum = 0, forcedDen = 0;
  // Starts at 9 so that the test can see the parse overwrite it with 0.
  std::uint8_t halftoning = 9;
  GFileCommandLine(line, &flags, &forcedNum, &forcedDen, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, &halftoning, nullptr);
  EXPECT_EQ(flags, 0x100u | 0x8000 | 0x2000 | 0x800 | 1);
  EXPECT_EQ(forcedNum, 25);
  EXPECT_EQ(forcedDen, 1);
  EXPECT_EQ(halftoning, 0);
}

}  // namespace

namespace {

// A 2 x 2 BMP of one colour.
void writeFlatBmp(const std::string& name, std::uint8_t red) {
  // Only the red byte (index 2) is written. The tests expect blue and green to stay zero as
  // createImage left them.
  zet::still::ImageDescriptor image;
  ASSERT_EQ(zet::still::createImage(image, 2, 2, 24), 0);
  for (std::uint32_t y = 0; y < 2; ++y) {
    for (std::uint32_t x = 0; x < 2; ++x) image.row(y)[x * 3 + 2] = red;
  }
  ASSERT_EQ(zet::still::stillFormatNamed("bmp")->write(name.c_str(), image, 0), 0);
}

// Stops at `last_frame` or at the first failed get, and records each frame's top-left colour.
std::vector<std::uint32_t> deliverAll(GFile* file) {
  std::vector<std::uint32_t> firstPixels;
  while (!file->last_frame && get(file)) firstPixels.push_back(pixelAt(file, 0, 0) & 0xFFFFFF);
  return firstPixels;
}

// /S10 /E20 takes movie frames 10 to 20, which is 11 frames, and /L5 shows the logo 5 times, for
// 16 in all. The comment line and blank line are passed over. A reset replays the whole list.
TEST(GFileList, FourLineListDeliversItsRangesAndRepeats) {
  zet::testing::TempDir dir;
  const std::string movie = writeMovie(dir.file("intro.mvr"), 24);
  writeFlatBmp(dir.file("logo.bmp"), 200);
  const std::string list = dir.file("show.lst");
  writeBytes(list, movie + " /S10 /E20\n# comment\n\n" + dir.file("logo.bmp") + " /L5\n");
  GFile* file = open(list);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->type, 256u);
  EXPECT_STREQ(file->type_name, "List");
  EXPECT_EQ(file->frames, 16u);
  EXPECT_EQ(file->output_frames, 16u);
  // Each entry is opened while the list is opened, and each open is logged at level 0.
  EXPECT_TRUE(said(0, "Opening " + dir.file("logo.bmp") + "..."));
  std::vector<std::uint32_t> expected;
  for (std::uint32_t k = 10; k <= 20; ++k) expected.push_back(movieFramePixel(movie, k));
  expected.insert(expected.end(), 5, 200u << 16);
  EXPECT_EQ(deliverAll(file), expected);
  GFileReset(file);
  EXPECT_EQ(deliverAll(file), expected);
  GFileClose(file);
}

TEST(GFileList, NumberedSequencesGivenDirectlyOrAsALine) {
  zet::testing::TempDir dir;
  for (int k : {0, 1, 8, 9, 10, 11, 98, 99}) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%02d.bmp", k);
    writeFlatBmp(dir.file(name), static_cast<std::uint8_t>(k));
  }
  struct Case {
    std::string source;
    std::vector<std::uint32_t> reds;
  } cases[] = {
      {dir.file("frame??.bmp*8-11"), {8, 9, 10, 11}},
      {dir.file("frame??.bmp*98-101"), {98, 99, 0, 1}},  // the two places wrap
      {dir.file("frame??.bmp*8"), {8, 9, 10, 11}},       // to the last file in a row
  };
  for (const Case& c : cases) {
    GFile* file = open(c.source);
    ASSERT_NE(file, nullptr) << c.source;
    EXPECT_EQ(file->frames, c.reds.size());
    std::vector<std::uint32_t> expected;
    for (std::uint32_t red : c.reds) expected.push_back(red << 16);
    EXPECT_EQ(deliverAll(file), expected) << c.source;
    GFileClose(file);
  }
  const std::string list = dir.file("seq.list");
  // The same sequence as a list line: /S2 starts at the sequence's second file, 09, and /L2 plays
  // the three-file run twice.
  writeBytes(list, dir.file("frame??.bmp*8-11") + " /S2 /L2\n");
  GFile* file = open(list);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(deliverAll(file), (std::vector<std::uint32_t>{9u << 16, 10u << 16, 11u << 16, 9u << 16, 10u << 16,
                                                         11u << 16}));
  GFileClose(file);
}

// A list fails if any entry fails. It also fails on a list that names itself directly or through
// another list, on one with no entries, and on an over-long line.
TEST(GFileList, BadListsFail) {
  zet::testing::TempDir dir;
  writeFlatBmp(dir.file("a.bmp"), 1);
  const std::string missing = dir.file("missing.bmp");
  writeBytes(dir.file("second.lst"), dir.file("a.bmp") + "\n" + missing + "\n");
  writeBytes(dir.file("self.lst"), dir.file("a.bmp") + "\n" + dir.file("self.lst") + "\n");
  writeBytes(dir.file("ping.lst"), dir.file("pong.lst") + "\n");
  writeBytes(dir.file("pong.lst"), dir.file("ping.lst") + "\n");
  writeBytes(dir.file("empty.lst"), "# nothing\n\n");
  writeBytes(dir.file("long.lst"), std::string(5000, 'x') + "\n");

  EXPECT_EQ(open(dir.file("second.lst")), nullptr);
  EXPECT_TRUE(said(2, "Error opening: " + missing));
  // When an entry fails, only that entry's name is reported, not the list's.
  EXPECT_FALSE(said(2, "Error opening: " + dir.file("second.lst")));  // the entry's message says it

  EXPECT_EQ(open(dir.file("self.lst")), nullptr);
  EXPECT_TRUE(said(2, "Error opening: " + dir.file("self.lst")));
  EXPECT_EQ(open(dir.file("ping.lst")), nullptr);
  EXPECT_TRUE(said(2, "Error opening: " + dir.file("ping.lst")));

  EXPECT_EQ(open(dir.file("empty.lst")), nullptr);
  EXPECT_TRUE(said(2, "No files in the list file."));
  EXPECT_EQ(open(dir.file("long.lst")), nullptr);
  EXPECT_TRUE(said(2, "Error opening: " + dir.file("long.lst")));
  // No files 03 or 04 exist, so the sequence cannot open.
  EXPECT_EQ(open(dir.file("frame??.bmp*3-4")), nullptr);
}

}  // namespace

namespace {

// An uncompressed 24-bit AVI of `frames` frames of 2 x 2; frame k is red k.
std::string aviOf(std::uint32_t frames, const std::string& compression = "0") {
  using namespace zet::avi::testing;
  // Each 2-pixel row is 6 bytes of blue, green, red plus 2 bytes of padding to reach 8. Blue and
  // green are 0 and red is k, so frame k reads as k << 16.
  AviTestFile avi;
  avi.videoFormat = bitmapFormat(2, 2, 24, compression);
  for (std::uint32_t k = 1; k <= frames; ++k) {
    std::string rows;
    for (int y = 0; y < 2; ++y) rows += std::string("\0\0", 2) + static_cast<char>(k) + std::string("\0\0", 2) +
                                        static_cast<char>(k) + std::string(2, '\0');
    avi.chunks.push_back({"00db", rows, true});
  }
  return buildAvi(avi);
}

TEST(GFileOpen, AviFramesAndTheLargeFileWarning) {
  zet::testing::TempDir dir;
  writeBytes(dir.file("clip.avi"), aviOf(4));
  GFile* file = open(dir.file("clip"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->type, 32u);
  EXPECT_STREQ(file->type_name, "AVI");
  EXPECT_EQ(file->frames, 4u);
  EXPECT_EQ(file->bits, 24u);
  EXPECT_EQ(deliverAll(file), (std::vector<std::uint32_t>{1u << 16, 2u << 16, 3u << 16, 4u << 16}));
  GFileClose(file);

  // An XVID-compressed AVI is refused with the usual error message.
  writeBytes(dir.file("other.avi"), aviOf(1, "XVID"));
  EXPECT_EQ(open(dir.file("other.avi")), nullptr);
  EXPECT_TRUE(said(2, "Error opening: " + dir.file("other.avi")));

  const std::uint64_t twoGigabytes = std::uint64_t{1} << 31;
  // resize_file pads the file with zeros. Both sizes still open, and only the exact 2^31 size
  // draws the level-4 "larger than 2 GB" warning.
  for (const std::uint64_t size : {twoGigabytes - 1, twoGigabytes}) {
    std::filesystem::resize_file(dir.file("clip.avi"), size);
    file = open(dir.file("clip.avi"));
    ASSERT_NE(file, nullptr) << size;
    EXPECT_EQ(file->file_size, size);
    bool warned = false;
    for (const auto& [level, text] : messages) warned = warned || (level == 4 && text.find("larger than 2 GB") != std::string::npos);
    EXPECT_EQ(warned, size == twoGigabytes);
    GFileClose(file);
  }
}

TEST(GFileOpen, MovieInsideAnExecutable) {
  zet::testing::TempDir dir;
  const std::string movie = writeMovie(dir.file("clip.mvr"), 3);
  // The program is padded to 4096 bytes and the movie appended there, at the offset named in the
  // executable's "play:4096" string.
  zet::testing::Bytes player = zet::testing::makeExecutable(false, {u"play:4096"}, 4096);
  player.resize(4096);
  const std::string bytes = zet::testing::readFile(movie);
  player.insert(player.end(), bytes.begin(), bytes.end());
  writeBytes(dir.file("player.exe"), std::string(player.begin(), player.end()));
  GFile* file = open(dir.file("player.exe"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->type, 131u);
  EXPECT_EQ(file->frames, 3u);
  const std::vector<std::uint32_t> expected{movieFramePixel(movie, 1), movieFramePixel(movie, 2),
                                            movieFramePixel(movie, 3)};
  EXPECT_EQ(deliverAll(file), expected);
  GFileClose(file);
}

// An RLA picture with a matte is a 32-bit still whose alpha comes only when
// asked for.
TEST(GFileOpen, RlaPictureWithItsMatte) {
  zet::testing::TempDir dir;
  const zet::still::ByteBuffer rla = zet::still::testing::rlaFile(
      {.width = 4, .height = 1, .mattes = 1}, {{{255, 255, 255, 0}, {0, 128, 128, 0}, {7, 7, 7, 7}, {255, 0, 200, 200}}});
  writeBytes(dir.file("shot.rla"), std::string(rla.begin(), rla.end()));
  // The same colour bytes come back with or without flag 0x100. Only the top byte differs.
  for (const std::uint32_t flags : {0u, 0x100u}) {
    GFile* file = open(dir.file("shot"), {.flags = flags});  // ".rla" added
    ASSERT_NE(file, nullptr) << flags;
    EXPECT_EQ(file->type, 132u);
    EXPECT_STREQ(file->type_name, "RLA still image");
    EXPECT_EQ(file->bits, 32u);
    EXPECT_EQ(file->has_alpha, 1u);
    ASSERT_TRUE(get(file));
    const std::uint32_t alpha[] = {255, 0, 200, 200};
    const std::uint32_t colour[] = {0xFF0007, 0xFF8007, 0xFF8007, 0x000007};
    for (std::uint32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(pixelAt(file, x, 0), (flags ? alpha[x] << 24 : 0u) | colour[x]) << flags << " " << x;
    }
    EXPECT_EQ(file->last_frame, 1u);
    GFileClose(file);
  }
}

// A real program linked by the MinGW binutils, the movie behind it at the
// offset its string table names.
TEST(GFileOpen, MovieInsideALinkedExecutable) {
  zet::testing::TempDir dir;
  // Returns nothing when the cross linker is missing, and the test is then skipped.
  const std::optional<std::string> linked = zet::testing::linkExecutable(dir.path().string(), "  3, \"play:65536\"");
  if (!linked) GTEST_SKIP() << "the MinGW binutils (binutils-mingw-w64-x86-64) are not installed";
  std::string program = zet::testing::readFile(*linked);
  // The program must fit below 65536, so padding with zeros places the movie exactly at the offset
  // named in "play:65536".
  ASSERT_LT(program.size(), 65536u);
  program.resize(65536, '\0');
  const std::string movie = writeMovie(dir.file("clip.mvr"), 2);
  writeBytes(*linked, program + zet::testing::readFile(movie));
  GFile* file = open(*linked);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->type, 131u);
  EXPECT_STREQ(file->type_name, "Movra");
  EXPECT_EQ(deliverAll(file), (std::vector<std::uint32_t>{movieFramePixel(movie, 1), movieFramePixel(movie, 2)}));
  GFileClose(file);
}

// A fault probe is called with each frame number during a fetch, and throwing imitates a crash.
// Frame numbers count from 1, so frame 50 is `delivered[49]`.
void faultOnFrame50(std::uint32_t frame) {
  if (frame == 50) throw std::runtime_error("fault injected");
}

void faultAlways(std::uint32_t) { throw std::runtime_error("fault injected"); }

TEST(GFileGet, FaultReadingAStillDeliversBlack) {
  zet::testing::TempDir dir;
  writeStill(dir.file("pic.bmp"), "bmp", 3, 2);
  // The probe faults on every fetch, so the still's only read fails. The frame is delivered black,
  // with a level-4 warning and a level-0 note.
  zet::setFetchFaultProbe(faultAlways);
  GFile* file = open(dir.file("pic.bmp"));
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(get(file));
  // The probe is removed before the checks so that it does not reach later opens.
  zet::setFetchFaultProbe(nullptr);
  EXPECT_EQ(pixelAt(file, 1, 1), 0u);
  EXPECT_TRUE(said(4, "Crashed while reading this file (possibly corrupted)!!\n\nThe Zet Video Tools will attempt to "
                      "work around the crash."));
  EXPECT_TRUE(said(0, "Crash while reading input file..."));
  GFileClose(file);
}

// Each file is opened twice. The faulting frame repeats the one before it, the next frame is read
// afresh, and the level-4 warning appears only on the first pass.
TEST(GFileGet, FaultOnFrame50RepeatsFrame49AndWarnsOnce) {
  zet::testing::TempDir dir;
  writeBytes(dir.file("long.avi"), aviOf(60));
  const std::string movie = writeMovie(dir.file("long.mvr"), 60);
  struct Case {
    std::string name;
    const char* warning;
  } cases[] = {
      {dir.file("long.avi"), "Windows crashed while reading this AVI file (possibly corrupted)!!"},
      {movie, "Crashed while reading this Movra file (possibly corrupted)!!"},
  };
  zet::setFetchFaultProbe(faultOnFrame50);
  for (const Case& c : cases) {
    for (int pass = 0; pass < 2; ++pass) {
      GFile* file = open(c.name);
      ASSERT_NE(file, nullptr);
      const std::vector<std::uint32_t> delivered = deliverAll(file);
      ASSERT_EQ(delivered.size(), 60u);
      EXPECT_EQ(delivered[49], delivered[48]) << c.name;
      EXPECT_NE(delivered[50], delivered[48]) << c.name;  // read again after the fault
      int warnings = 0;
      // rfind at position 0 checks that the text starts with the warning.
      for (const auto& [level, text] : messages) warnings += level == 4 && text.rfind(c.warning, 0) == 0;
      EXPECT_EQ(warnings, pass == 0 ? 1 : 0) << c.name;  // once per process
      EXPECT_TRUE(said(0, "Crash while reading input file...")) << c.name;
      GFileClose(file);
    }
  }
  zet::setFetchFaultProbe(nullptr);
}

}  // namespace

namespace {

// An adjusted rate of 60 gives 6 output frames from 3, each source frame shown twice.
TEST(GFileGet, FasterOutputRepeatsEachFrame) {
  zet::testing::TempDir dir;
  const std::string movie = writeMovie(dir.file("clip.mvr"), 3);
  GFile* file = open(movie, {.adjustedNum = 60, .adjustedDen = 1});
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->output_frames, 6u);
  const std::uint32_t f1 = movieFramePixel(movie, 1), f2 = movieFramePixel(movie, 2), f3 = movieFramePixel(movie, 3);
  EXPECT_EQ(deliverAll(file), (std::vector<std::uint32_t>{f1, f1, f2, f2, f3, f3}));
  GFileClose(file);
}

// Returning 1 from the message callback asks the work to stop.
std::uint8_t ZET_CALL askToStop(const char*, std::uint32_t) { return 1; }

// Stopping at the first progress message makes GFileGet return 0 before any frame is read, so both
// counters stay 0.
TEST(GFileGet, StopAskedAtTheProgressLineFetchesNothing) {
  zet::testing::TempDir dir;
  const std::string movie = writeMovie(dir.file("clip.mvr"), 3);
  GFile* file = GFileOpen(movie.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 256, 0, 0, 0, nullptr, nullptr,
                          askToStop);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GFileGet(file, 0, 0, 0, 100, 1.0f, 0), 0);
  EXPECT_EQ(file->frames_read, 0u);
  EXPECT_EQ(file->output_frame, 0u);
  GFileClose(file);
}

}  // namespace

namespace {

// A raw frame dump of two 3 x 2 frames with a palette record before each.
std::string rawDump() {
  using zet::avi::testing::le32;
  // The header gives 2 frames of 3 x 2. Each frame has record 0 with a 768-byte palette filled
  // with frame + 1, then record 1 with 6 index bytes filled with frame. Frame 0 therefore shows
  // palette colour 0, which is 0x010101.
  std::string bytes = "RAWB" + le32(2) + le32(3) + le32(2) + le32(4000);
  for (int frame = 0; frame < 2; ++frame) {
    bytes += le32(0) + std::string(768, static_cast<char>(frame + 1));
    bytes += le32(1) + std::string(6, static_cast<char>(frame));
  }
  return bytes;
}

// Whatever the damage, an open either fails with its message or gives frames.
TEST(GFileOpen, CutShortOrFlippedFilesGiveAnErrorOrFrames) {
  zet::testing::TempDir dir;
  // Tries every fifth prefix length, each whole and with one byte XORed at (cut x 7) mod its size.
  // Every open must either fail with its message or deliver exactly `output_frames` frames.
  for (const std::string& whole : {aviOf(3), rawDump()}) {
    for (std::size_t cut = 0; cut <= whole.size(); cut += 5) {
      for (int flip = 0; flip < 2; ++flip) {
        std::string bytes = whole.substr(0, cut);
        if (flip && !bytes.empty()) bytes[(cut * 7) % bytes.size()] ^= 0x5A;
        writeBytes(dir.file("damaged.dat"), bytes);
        GFile* file = open(dir.file("damaged.dat"));
        if (!file) {
          EXPECT_TRUE(said(2, "Error opening: " + dir.file("damaged.dat"))) << cut;
          continue;
        }
        std::size_t delivered = deliverAll(file).size();
        EXPECT_EQ(delivered, file->output_frames) << cut;
        GFileClose(file);
      }
    }
  }
  writeBytes(dir.file("whole.dat"), rawDump());
  GFile* raw = open(dir.file("whole.dat"));
  ASSERT_NE(raw, nullptr);
  // The raw dump reports an empty type name and a rate of 25, and each frame is 6 bytes.
  EXPECT_EQ(raw->type, 130u);
  EXPECT_STREQ(raw->type_name, "");
  EXPECT_EQ(raw->rate_num, 25u);
  ASSERT_TRUE(get(raw));
  EXPECT_EQ(pixelAt(raw, 2, 1), 0x010101u);
  EXPECT_EQ(raw->frame_bytes, 6u);
  GFileClose(raw);
}

}  // namespace

namespace {

// first counts across the whole list. With 9, movie frames 9 and 10 come first. With 12, the 10
// movie frames and one of the two logo showings are skipped.
TEST(GFileList, FirstFrameSkipsAcrossEntriesAndAVanishedEntryRepeats) {
  zet::testing::TempDir dir;
  const std::string movie = writeMovie(dir.file("intro.mvr"), 10);
  writeFlatBmp(dir.file("logo.bmp"), 200);
  writeFlatBmp(dir.file("end.bmp"), 100);
  const std::string list = dir.file("show.lst");
  writeBytes(list, movie + "\n" + dir.file("logo.bmp") + " /L2\n" + dir.file("end.bmp") + "\n");
  const std::uint32_t logo = 200u << 16, end = 100u << 16;
  const std::uint32_t lastMovieFrame = movieFramePixel(movie, 10);
  struct Case {
    std::uint32_t first;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {9, {movieFramePixel(movie, 9), movieFramePixel(movie, 10), logo, logo, end}},
      {12, {logo, end}},  // the whole movie and one logo skipped
  };
  for (const Case& c : cases) {
    GFile* file = open(list, {.first = c.first});
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(deliverAll(file), c.expected) << c.first;
    GFileClose(file);
  }

  // Entries that no longer open are passed over, a few passes at most;
  // then the frame delivered last repeats to the end.
  GFile* file = open(list);
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(get(file));
  for (const char* name : {"intro.mvr", "logo.bmp", "end.bmp"}) std::filesystem::remove(dir.file(name));
  const std::vector<std::uint32_t> delivered = deliverAll(file);
  ASSERT_EQ(delivered.size(), 12u);
  EXPECT_EQ(delivered[8], lastMovieFrame);  // the open movie reads on
  EXPECT_EQ(delivered[11], lastMovieFrame);
  GFileClose(file);
}

}  // namespace
