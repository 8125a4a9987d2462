/*
 * Decodes whole movies and compares each pixel after it is copied out. Pictures are described by
 * coordinate functions; the same functions build raw or skip planes at the padded 24 x 16 and 16 x
 * 8 sizes and compute each expected pixel with expectedPixel, which is also given the version's
 * colour layout, grey and alpha. MovraReaderDecode runs first and MovraReaderBlit or
 * MovraReaderBlitRect then copies the current picture, so a frame that fails to decode shows the
 * last good picture. The tests cover every version letter, inter frames, damage, alpha, grey,
 * scaling, sub-rectangles, bottom-up and refused bitmaps, and two readers on two threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/zetutil/movra/support/coded_planes.h"
#include "tests/zetutil/movra/support/expected_pixel.h"
#include "zetutil/movra/reader/movra_reader.h"
#include "tests/zetutil/movra/support/movra_test_file.h"
#include "zetutil/movra/reader/reader_last_error.h"
#include "tests/support/temp_dir.h"

namespace zet {
namespace {

using testing::TestFrame;
using testing::TestMovie;

// Opens with alpha decoding; 0x08004000 below is the same without bit 0x00100000.
constexpr std::uint32_t kMediaInputFlags = 0x08104000;
// A picture of 20 x 14: luma planes decode at 24 x 16, chroma at 16 x 8
// (half of 20, rounded up to whole blocks), so padding shows up everywhere.
constexpr std::uint32_t kWidth = 20;
constexpr std::uint32_t kHeight = 14;
// 20 x 14 rounds to 24 x 16 luma; chroma is 10 x 7, which rounds to 16 x 8.
constexpr std::uint32_t kLumaWidth = 24, kLumaHeight = 16, kChromaWidth = 16, kChromaHeight = 8;

using testing::SampleAt;
using testing::rawPlane;
using testing::skipPlane;

// One sample function per plane; cr and cb are read at half resolution, at (x / 2, y / 2) of the
// luma position.
struct Picture {
  SampleAt y, cr, cb, alpha;
};

// Samples 1..255: the older colour value form has no code for 0.
std::uint8_t sample(std::uint32_t value) { return static_cast<std::uint8_t>(1 + value % 255); }

// The functions are defined over the padding too, so the planes are filled right to their padded
// edges.
Picture pictureA() {
  return {[](auto x, auto y) { return sample(15 + 9 * x + 5 * y); },
          [](auto x, auto y) { return sample(40 + 11 * x + 3 * y); },
          [](auto x, auto y) { return sample(250 - 13 * x - 7 * y); },
          [](auto x, auto y) { return sample(x * y); }};
}

// A second picture that differs from A at every plane, so a decode that keeps A shows up.
Picture pictureB() {
  return {[](auto x, auto y) { return sample(235 - 7 * x - 2 * y); },
          [](auto x, auto) { return sample(128 + x); },
          [](auto, auto y) { return sample(100 + 9 * y); },
          [](auto x, auto) { return sample(254 - x); }};
}

// The default kind is version 'i', in colour, without alpha.
struct MovieKind {
  char version = 'i';
  bool grey = false;
  bool alpha = false;
};

// Letters other than 'i' use the older value form, whose samples must stay in 1..255.
bool olderColours(const MovieKind& kind) { return kind.version != 'i'; }

// Builds raw planes at the padded sizes, omits chroma for grey and adds alpha only for alpha
// kinds, then wraps them with videoData in the form of version 'i' or the older one.
std::string pictureVideo(const MovieKind& kind, const Picture& picture) {
  const bool older = olderColours(kind);
  const auto luma = rawPlane(kLumaWidth, kLumaHeight, picture.y, older);
  const auto cr = kind.grey ? std::vector<std::uint8_t>() : rawPlane(kChromaWidth, kChromaHeight, picture.cr, older);
  const auto cb = kind.grey ? std::vector<std::uint8_t>() : rawPlane(kChromaWidth, kChromaHeight, picture.cb, older);
  const auto alpha = kind.alpha ? rawPlane(kLumaWidth, kLumaHeight, picture.alpha, older) : std::vector<std::uint8_t>();
  return testing::videoData(luma, cr, cb, kind.version == 'i', kind.alpha ? &alpha : nullptr);
}

// Skip planes keep the previous picture; one chroma plane serves as both cr and cb, and the luma
// skip plane doubles as alpha since it has the same size.
std::string unchangedVideo(const MovieKind& kind) {
  const auto luma = skipPlane(kLumaWidth, kLumaHeight);
  const auto chroma = kind.grey ? std::vector<std::uint8_t>() : skipPlane(kChromaWidth, kChromaHeight);
  return testing::videoData(luma, chroma, chroma, kind.version == 'i', kind.alpha ? &luma : nullptr);
}

// Sets 0x00020000 for grey and 0x00100000 for alpha, the same bits the reader tests check.
TestMovie movieOf(const MovieKind& kind, std::vector<TestFrame> frames) {
  TestMovie movie;
  movie.version = kind.version;
  movie.width = kWidth;
  movie.height = kHeight;
  movie.videoFlags = (kind.grey ? 0x00020000u : 0u) | (kind.alpha ? 0x00100000u : 0u);
  movie.frames = std::move(frames);
  return movie;
}

// A top-down bitmap of 32-bit pixels, width pixels per row.
struct Bitmap {
  std::uint32_t width = 0, rows = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

// Fills with 0xCDCDCDCD so unwritten pixels stand out, then blits top down with a pitch of width *
// 4 bytes in the given format.
Bitmap copyOf(MovraReader* reader, std::uint32_t format = 3, std::uint32_t fill = 0xCDCDCDCD) {
  Bitmap bitmap{reader->display_width, reader->display_height, {}};
  bitmap.pixels.assign(std::size_t{bitmap.width} * bitmap.rows, fill);
  MovraReaderBlit(reader, bitmap.pixels.data(), static_cast<std::int32_t>(bitmap.width * 4), bitmap.rows, 0, 0,
                  format);
  return bitmap;
}

void expectPicture(const Bitmap& bitmap, const Picture& picture, const MovieKind& kind, bool withAlpha) {
  // Versions f and g are checked with expectedPixel's swapped layout; this matches the 0x18000
  // flags that the open test expects for them.
  const bool swapped = kind.version == 'f' || kind.version == 'g';
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      // Only the 20 x 14 visible pixels are compared; pixel (5, 3), for example, uses luma (5, 3)
      // and chroma (2, 1).
      const std::uint32_t expected =
          testing::expectedPixel(picture.y(x, y), picture.cr(x / 2, y / 2), picture.cb(x / 2, y / 2),
                                 withAlpha ? picture.alpha(x, y) : 0, swapped, kind.grey);
      ASSERT_EQ(bitmap.at(x, y), expected) << "pixel " << x << "," << y << " version " << kind.version;
    }
  }
}

class ReaderPlaybackTest : public ::testing::Test {
 protected:
  MovraReader* open(const TestMovie& movie, std::uint32_t flags = kMediaInputFlags) {
    testing::writeFile(name_, buildMovraFile(movie));
    return MovraReaderOpen(name_.c_str(), flags);
  }

  zet::testing::TempDir dir_;
  std::string name_ = dir_.file("movie.mvr");
};

// Frame 2 is unchanged, so it must still show A, and frame 3 is key B; this holds for each version
// letter.
TEST_F(ReaderPlaybackTest, DecodesKeyAndInterFramesOfEveryVersion) {
  for (char version : {'f', 'g', 'h', 'i'}) {
    const MovieKind kind{version};
    MovraReader* reader = open(movieOf(kind, {{{}, pictureVideo(kind, pictureA()), true},
                                              {{}, unchangedVideo(kind), false},
                                              {{}, pictureVideo(kind, pictureB()), true}}));
    ASSERT_NE(reader, nullptr) << MovraReaderLastError();
    const Picture expected[] = {pictureA(), pictureA(), pictureB()};
    for (const Picture& picture : expected) {
      // Decode returns 0 on success and 1 on a failed frame.
      ASSERT_EQ(MovraReaderDecode(reader), 0u) << version << " frame " << reader->current_frame;
      expectPicture(copyOf(reader), picture, kind, false);
      MovraReaderNext(reader);
    }
    MovraReaderClose(reader);
  }
}

TEST_F(ReaderPlaybackTest, DamagedFrameFailsAndThePreviousPictureStays) {
  const MovieKind kind;
  // Halving the data leaves the luma prefix pointing past the end of the data.
  std::string damaged = pictureVideo(kind, pictureB());
  damaged.resize(damaged.size() / 2);  // the luma prefix now points past the data
  std::string garbled = pictureVideo(kind, pictureB());
  // Everything after the first 8 bytes becomes 0xFF, so the prefix stays but the coded data is
  // garbage.
  for (std::size_t i = 8; i < garbled.size(); ++i) garbled[i] = static_cast<char>(0xFF);
  MovraReader* reader = open(movieOf(kind, {{{}, pictureVideo(kind, pictureA()), true},
                                            {{}, damaged, true},
                                            {{}, garbled, true},
                                            {{}, pictureVideo(kind, pictureB()), true}}));
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(MovraReaderDecode(reader), 0u);
  for (int broken = 0; broken < 2; ++broken) {
    MovraReaderNext(reader);
    EXPECT_EQ(MovraReaderDecode(reader), 1u);
    EXPECT_EQ(MovraReaderDecode(reader), 1u);  // asking again gives the same answer
    // A failed frame does not mark the reader failed, and the blit still shows A, the last good
    // picture.
    EXPECT_EQ(reader->failed, 0u);
    expectPicture(copyOf(reader), pictureA(), kind, false);
  }
  // A good key frame after the broken ones decodes normally.
  MovraReaderNext(reader);
  ASSERT_EQ(MovraReaderDecode(reader), 0u);
  expectPicture(copyOf(reader), pictureB(), kind, false);
  MovraReaderClose(reader);
}

// Format 5 puts alpha in the fourth byte, while format 3 leaves it as expectedPixel gives it with
// alpha 0.
TEST_F(ReaderPlaybackTest, AlphaPlaneFillsTheFourthByteWhenAskedFor) {
  const MovieKind kind{'i', false, true};
  const TestMovie movie = movieOf(kind, {{{}, pictureVideo(kind, pictureA()), true}});
  MovraReader* reader = open(movie);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(MovraReaderDecode(reader), 0u);
  expectPicture(copyOf(reader, 5), pictureA(), kind, true);
  expectPicture(copyOf(reader, 3), pictureA(), kind, false);
  MovraReaderClose(reader);

  // Without alpha decoding the plane is stepped over by its prefix.
  reader = open(movie, 0x08004000);
  // The plane is still present in the data, so format 5 must show alpha 0 rather than stale
  // samples.
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(MovraReaderDecode(reader), 0u);
  expectPicture(copyOf(reader, 5), pictureA(), kind, false);
  MovraReaderClose(reader);
}

// Sets the alpha prefix 4 bytes past the end of the video; the frame must fail both with and
// without alpha decoding, because the plane has to be stepped over in either case.
TEST_F(ReaderPlaybackTest, AlphaPrefixPastTheVideoFailsTheFrame) {
  const MovieKind kind{'i', false, true};
  std::string video = pictureVideo(kind, pictureA());
  testing::putU32(video, 0, static_cast<std::uint32_t>(video.size() + 4));
  for (std::uint32_t flags : {kMediaInputFlags, 0x08004000u}) {
    MovraReader* reader = open(movieOf(kind, {{{}, video, true}}), flags);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(MovraReaderDecode(reader), 1u);
    MovraReaderClose(reader);
  }
}

// With the grey flag no chroma planes are written, and expectedPixel is told the picture is grey.
TEST_F(ReaderPlaybackTest, GreyPictureHasNoChromaPlanes) {
  const MovieKind kind{'i', true, false};
  MovraReader* reader = open(movieOf(kind, {{{}, pictureVideo(kind, pictureB()), true}}));
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(MovraReaderDecode(reader), 0u);
  expectPicture(copyOf(reader), pictureB(), kind, false);
  MovraReaderClose(reader);
}

// Scale mode 4 doubles both sides, so each display pixel (x, y) takes coded pixel (x / 2, y / 2).
TEST_F(ReaderPlaybackTest, ScaledDisplayAndRectanglesMapToCodedPixels) {
  const MovieKind kind;
  TestMovie movie = movieOf(kind, {{{}, pictureVideo(kind, pictureA()), true}});
  movie.videoFlags = 4u << 28;  // doubled both ways
  MovraReader* reader = open(movie);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(MovraReaderDecode(reader), 0u);
  ASSERT_EQ(reader->display_width, 2 * kWidth);
  ASSERT_EQ(reader->display_height, 2 * kHeight);
  const Bitmap whole = copyOf(reader);
  const Picture a = pictureA();
  for (std::uint32_t y = 0; y < 2 * kHeight; ++y) {
    for (std::uint32_t x = 0; x < 2 * kWidth; ++x) {
      // Display (29, 13), for example, maps to coded (14, 6) and chroma (7, 3).
      const std::uint32_t sx = x / 2, sy = y / 2;
      ASSERT_EQ(whole.at(x, y), testing::expectedPixel(a.y(sx, sy), a.cr(sx / 2, sy / 2), a.cb(sx / 2, sy / 2), 0,
                                                       false, false));
    }
  }
  // Display rectangle (10, 6) 20 x 8 is coded rectangle (5, 3) 10 x 4, drawn doubled at (1, 2).
  std::vector<std::uint32_t> part(30 * 12, 0);
  // The bitmap is 30 wide with a pitch of 120 bytes and 12 rows; the rectangle lands at (1, 2),
  // and the source is display (10, 6), 20 x 8, in format 3.
  MovraReaderBlitRect(reader, part.data(), 30 * 4, 12, 1, 2, 10, 6, 20, 8, 3);
  // The rectangle's first pixel is display (10, 6), drawn at (1, 2).
  EXPECT_EQ(part[2 * 30 + 1], whole.at(10, 6));
  // The rectangle's last pixel is display (29, 13), drawn at (1 + 19, 2 + 7).
  EXPECT_EQ(part[9 * 30 + 20], whole.at(29, 13));
  // Row 1 lies above the rectangle and row 10 lies just below its last row, 9, so both must stay
  // 0.
  EXPECT_EQ(part[1 * 30 + 1], 0u);
  EXPECT_EQ(part[10 * 30 + 1], 0u);
  MovraReaderClose(reader);
}

// A negative pitch makes the bitmap bottom up, so display row y lands in stored row kHeight - 1 -
// y.
TEST_F(ReaderPlaybackTest, BottomUpBitmapAndBitmapsTooSmall) {
  const MovieKind kind;
  MovraReader* reader = open(movieOf(kind, {{{}, pictureVideo(kind, pictureA()), true}}));
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(MovraReaderDecode(reader), 0u);
  const Bitmap topDown = copyOf(reader);
  std::vector<std::uint32_t> bottomUp(kWidth * kHeight, 0);
  MovraReaderBlit(reader, bottomUp.data(), -static_cast<std::int32_t>(kWidth * 4), kHeight, 0, 0, 3);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) ASSERT_EQ(bottomUp[(kHeight - 1 - y) * kWidth + x], topDown.at(x, y));
  }
  // One row short, one pixel too narrow, or placed past the edge: nothing is copied.
  std::vector<std::uint32_t> small(kWidth * kHeight, 7);
  MovraReaderBlit(reader, small.data(), static_cast<std::int32_t>(kWidth * 4), kHeight - 1, 0, 0, 3);
  MovraReaderBlit(reader, small.data(), static_cast<std::int32_t>((kWidth - 1) * 4), kHeight, 0, 0, 3);
  // A y offset of 1 with the full height needs one row more than the 14 given.
  MovraReaderBlit(reader, small.data(), -static_cast<std::int32_t>(kWidth * 4), kHeight, 0, 1, 3);
  MovraReaderBlit(reader, small.data(), static_cast<std::int32_t>(kWidth * 4), kHeight, 0, 0, 4);  // no such format
  EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](std::uint32_t p) { return p == 7; }));
  MovraReaderClose(reader);
}

// Two readers run at once, one with f's swapped layout and one with i's; each must keep getting
// its own layout over 200 repeated decodes.
TEST_F(ReaderPlaybackTest, ReadersOnTwoThreadsKeepTheirOwnColourLayouts) {
  const MovieKind older{'f'};
  const MovieKind current{'i'};
  const std::string olderName = dir_.file("older.mvr");
  const std::string currentName = dir_.file("current.mvr");
  testing::writeFile(olderName, buildMovraFile(movieOf(older, {{{}, pictureVideo(older, pictureA()), true}})));
  testing::writeFile(currentName,
                     buildMovraFile(movieOf(current, {{{}, pictureVideo(current, pictureA()), true}})));
  auto play = [](const std::string& name, const MovieKind& kind) {
    MovraReader* reader = MovraReaderOpen(name.c_str(), kMediaInputFlags);
    ASSERT_NE(reader, nullptr);
    for (int round = 0; round < 200; ++round) {
      reader->decoded_frame = 0;  // decode the same packet again
      ASSERT_EQ(MovraReaderDecode(reader), 0u);
      expectPicture(copyOf(reader), pictureA(), kind, false);
    }
    MovraReaderClose(reader);
  };
  // Each thread opens, decodes and closes its own reader, so only state shared between readers
  // could mix up the layouts.
  std::thread first(play, olderName, older);
  std::thread second(play, currentName, current);
  first.join();
  second.join();
}

}  // namespace
}  // namespace zet
