/*
 * Tests format detection and robustness across all still readers. It checks the order of the
 * format table and that detection names the right format and a 13 × 7 size for each writer's own
 * output, plus an RLA file from the test builder. It also checks that unknown data and a
 * known-but-unread variant leave the expected reasons. Every reader is then fed truncated and
 * randomly damaged copies of each sample and must either fail or return a picture consistent with
 * its own probe. samples() builds the files afresh for each test that uses it.
 */
#include <gtest/gtest.h>

#include <random>

#include "tests/support/test_seed.h"
#include "tests/zetutil/media/still/rla_fixture.h"
#include "tests/zetutil/media/still/still_test_support.h"
#include "zetutil/media/still/bmp.h"
#include "zetutil/media/still/gif.h"
#include "zetutil/media/still/pcx.h"
#include "zetutil/media/still/png.h"
#include "zetutil/media/still/still_format.h"
#include "zetutil/media/still/still_status.h"
#include "zetutil/media/still/tga.h"
#include "zetutil/media/still/tiff.h"

namespace zet::still {
namespace {

// A file paired with the format name detection must report for it.
struct Sample {
  std::string format;
  ByteBuffer file;
};

// One file per format and coding, from the writers (RLA, which has none,
// from the tests' own builder).
std::vector<Sample> samples() {
  std::vector<Sample> all{{"rla", testing::variedRlaFile(13, 7)}};
  // The file is taken by rvalue reference, so nothing is moved out of it until push_back; by then
  // the writer call in the same argument list has already filled it.
  auto add = [&](const char* format, int result, ByteBuffer&& file) {
    EXPECT_EQ(result, 0);
    all.push_back({format, std::move(file)});
  };
  for (std::uint32_t bits : {1u, 4u, 8u, 24u}) {
    ByteBuffer file;
    add("bmp", encodeBmp(testing::variedPicture(13, 7, bits), 0, file), std::move(file));
  }
  // Option 1 asks the BMP writer for its run-length coding, on an 8-bit picture.
  ByteBuffer rle;
  add("bmp", encodeBmp(testing::variedPicture(13, 7, 8), 1, rle), std::move(rle));
  for (std::uint32_t bits : {1u, 4u, 8u}) {
    ByteBuffer file;
    add("pcx", encodePcx(testing::variedPicture(13, 7, bits), file), std::move(file));
  }
  for (std::int32_t option : {0, 1}) {
    ByteBuffer file;
    add("tga", encodeTga(testing::variedPicture(13, 7, 24), option, file), std::move(file));
  }
  for (std::uint32_t bits : {1u, 4u, 8u, 24u}) {
    ByteBuffer file;
    add("png", encodePng(testing::variedPicture(13, 7, bits), file), std::move(file));
  }
  // TIFF options 3 to 5 are the bilevel codings, which accept only 1-bit pictures, so those get
  // depth 1 and options 0 to 2 get depth 8.
  for (std::int32_t option : {0, 1, 2, 3, 4, 5}) {
    ByteBuffer file;
    add("tiff", encodeTiff(testing::variedPicture(13, 7, option >= 3 ? 1 : 8), option, file), std::move(file));
  }
  for (std::uint32_t bits : {1u, 4u, 8u}) {
    ByteBuffer file;
    add("gif", encodeGif(testing::variedPicture(13, 7, bits), file), std::move(file));
  }
  return all;
}

TEST(StillFormat, ProbesInMediaInputsOrderFindEachWritersFormat) {
  std::vector<std::string_view> order;
  for (const StillFormat& format : stillFormats()) order.push_back(format.name);
  // jpeg is in the table, but no sample of it is built here, since no JPEG writer is called.
  EXPECT_EQ(order, (std::vector<std::string_view>{"rla", "bmp", "pcx", "tga", "png", "tiff", "jpeg", "gif"}));
  for (const Sample& sample : samples()) {
    StillProbe probe;
    const StillFormat* format = detectStillFormat(sample.file, probe);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->name, sample.format);
    EXPECT_EQ(probe.width, 13u);
    EXPECT_EQ(probe.height, 7u);
  }
  StillProbe probe;
  // A PPM header, which no reader takes: detection returns null and leaves the generic reason. An
  // empty buffer must also give null.
  const std::string text = "P6\n2 2\n255\n";
  EXPECT_EQ(detectStillFormat({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, probe), nullptr);
  EXPECT_STREQ(stillReason(), "not a picture of a known format");
  EXPECT_EQ(detectStillFormat({}, probe), nullptr);
}

// A file of a known format in a variant no reader takes says why, not
// merely that no format matched.
TEST(StillFormat, DetectionKeepsTheReasonOfAFormatThatKnewTheFile) {
  // Byte order II followed by version 43, the BigTIFF marker.
  const ByteBuffer bigTiff{'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  StillProbe probe;
  EXPECT_EQ(detectStillFormat(bigTiff, probe), nullptr);
  EXPECT_STREQ(stillReason(), "BigTIFF not supported");
}

// Every reader either refuses a damaged file or delivers a whole picture
// of the size and depth its probe reported; the sanitizer builds catch any
// access outside the file or the picture.
void expectErrorOrPicture(const ByteBuffer& file, const char* what) {
  for (const StillFormat& format : stillFormats()) {
    StillProbe probe;
    ImageDescriptor image, alpha;
    // Every format sees every file, not only its own, and both probe and read run regardless.
    // Success is 0 and failures are negative codes.
    const int probed = format.probe(file, probe);
    const int result = format.read(file, image, &alpha);
    EXPECT_LE(result, 0) << what;
    if (result == 0) {
      EXPECT_EQ(probed, 0) << what;
      EXPECT_EQ(image.width(), probe.width) << what;
      EXPECT_EQ(image.height(), probe.height) << what;
      EXPECT_EQ(image.bits(), probe.bits) << what;
      // A delivered picture must hold exactly pitch × height bytes, so no row is left short.
      EXPECT_EQ(image.pixels.size(), image.pitch * image.height()) << what;
    }
  }
}

TEST(StillFormat, TruncatedAndFlippedFilesGiveAnErrorOrAPicture) {
  std::mt19937 random(zet::testing::testSeed());
  for (const Sample& sample : samples()) {
    // Every prefix, from the empty file up to one byte short of the whole.
    for (std::size_t size = 0; size < sample.file.size(); ++size) {
      expectErrorOrPicture(ByteBuffer(sample.file.begin(), sample.file.begin() + static_cast<std::ptrdiff_t>(size)),
                           "truncated");
    }
    for (int flip = 0; flip < 300; ++flip) {
      ByteBuffer damaged = sample.file;
      // Taking the remainder by the lesser of the size and 160 lets small files be damaged
      // anywhere and large ones only in their first 160 bytes. The generator is seeded from
      // testSeed.
      const std::size_t at = random() % std::min<std::size_t>(damaged.size(), 160);  // mostly the headers
      damaged[at] = static_cast<std::uint8_t>(random());
      expectErrorOrPicture(damaged, "flipped");
    }
  }
}

}  // namespace
}  // namespace zet::still
