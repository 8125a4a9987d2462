/*
 * Tests the RLA reader on files built by the fixture's rlaFile. Variants of channel depth, matte
 * and channel count must probe and read as 32-bit pixels whose fourth byte carries the matte, or
 * 255 without one. Damaged files must fail with a status code and a non-empty reason; they are
 * made by truncating, by rewriting the scanline table or the active window, or by feeding bad run
 * codes. rlaLevel's mapping of float samples onto 0..255 is checked value by value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/zetutil/media/still/rla_fixture.h"
#include "tests/zetutil/media/still/still_test_support.h"
#include "zetutil/media/still/rla.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {
namespace {

using testing::Channel;
using testing::RlaLayout;
using testing::floatSamples;
using testing::rlaFile;

// One reader fixture. An empty alpha list also means the probe must report no alpha and every
// pixel's fourth byte must be 255.
struct ReaderCase {
  const char* name;
  ByteBuffer file;
  std::vector<std::uint32_t> colours;  // top-down
  std::vector<std::uint8_t> alpha;     // top-down; empty without a matte
};

// Collects byte 3 of each 4-byte pixel, row by row from the top, so it pairs index for index with
// a case's alpha list; it assumes a 32-bit picture.
std::vector<std::uint8_t> fourthBytes(const ImageDescriptor& image) {
  std::vector<std::uint8_t> values;
  for (std::uint32_t y = 0; y < image.height(); ++y) {
    for (std::uint32_t x = 0; x < image.width(); ++x) values.push_back(image.row(y)[4 * x + 3]);
  }
  return values;
}

class RlaReaderVariants : public ::testing::TestWithParam<ReaderCase> {};

// Probe and read must agree on the size and on 32 bits whatever the file's channel depth. The
// separate alpha picture is checked only when the case has a matte, as one byte per pixel.
TEST_P(RlaReaderVariants, DeliverThirtyTwoBitPixelsWithTheMatteAsAlpha) {
  const ReaderCase& c = GetParam();
  StillProbe probe;
  ASSERT_EQ(probeRla(c.file, probe), 0) << stillReason();
  ImageDescriptor image, alpha;
  ASSERT_EQ(readRla(c.file, image, &alpha), 0) << stillReason();
  EXPECT_EQ(probe.bits, 32u);
  EXPECT_EQ(image.bits(), 32u);
  EXPECT_EQ(image.width(), probe.width);
  EXPECT_EQ(image.height(), probe.height);
  EXPECT_EQ(testing::coloursOf(image), c.colours);
  EXPECT_EQ(probe.alpha, !c.alpha.empty());
  // Without a matte the alpha picture is not inspected at all; only the fourth bytes are.
  if (c.alpha.empty()) {
    EXPECT_EQ(fourthBytes(image), std::vector<std::uint8_t>(c.colours.size(), 255));
    return;
  }
  EXPECT_EQ(fourthBytes(image), c.alpha);
  ASSERT_EQ(alpha.bits(), 8u);
  std::vector<std::uint8_t> alphaValues;
  for (std::uint32_t y = 0; y < alpha.height(); ++y) {
    for (std::uint32_t x = 0; x < alpha.width(); ++x) alphaValues.push_back(alpha.row(y)[x]);
  }
  EXPECT_EQ(alphaValues, c.alpha);
}

// Worked example, EightBitRgb: the first scanline's channels are red {1,1,2}, green {3,4,5} and
// blue {9,9,9}, giving 0x010309, 0x010409 and 0x020509, the last three top-down colours. In
// SixteenBitByHighByte red holds the samples 0x1234 and 0xFF00, and only their high bytes 0x12 and
// 0xFF survive. In the float case 0.5 maps to 128, 1.5 clamps to 255, −1 to 0, and 0.2 gives 0x33;
// the fourth list of each scanline is the matte.
INSTANTIATE_TEST_SUITE_P(
    Channels, RlaReaderVariants,
    ::testing::Values(
        // The first scanline is the picture's bottom row; the runs mix
        // repeat and copy packets.
        ReaderCase{"EightBitRgb",
                   rlaFile({3, 2}, {{{1, 1, 2}, {3, 4, 5}, {9, 9, 9}}, {{10, 20, 30}, {40, 40, 50}, {60, 70, 70}}}),
                   {0x0A283C, 0x142846, 0x1E3246, 0x010309, 0x010409, 0x020509},
                   {}},
        ReaderCase{"EightBitRgbWithMatte",
                   rlaFile({.width = 4, .height = 1, .mattes = 1},
                           {{{255, 255, 255, 0}, {0, 128, 128, 0}, {7, 7, 7, 7}, {255, 0, 200, 200}}}),
                   {0xFF0007, 0xFF8007, 0xFF8007, 0x000007},
                   {255, 0, 200, 200}},
        ReaderCase{"SixteenBitByHighByte",
                   rlaFile({.width = 2, .height = 1, .channelBits = 16},
                           {{{0x12, 0x34, 0xFF, 0x00}, {0xAB, 0xFF, 0x00, 0x01}, {0x80, 0x00, 0x80, 0x00}}}),
                   {0x12AB80, 0xFF0080},
                   {}},
        ReaderCase{"FloatChannelsAndMatteBetweenZeroAndOne",
                   rlaFile({.width = 3, .height = 1, .mattes = 1, .channelBits = 32, .matteBits = 32},
                           {{floatSamples({0.0f, 0.5f, 1.5f}), floatSamples({-1.0f, 0.25f, 1.0f}),
                             floatSamples({0.2f, 0.2f, 0.2f}), floatSamples({1.0f, 0.5f, 0.0f})}}),
                   {0x000033, 0x804033, 0xFFFF33},
                   {255, 128, 0}},
        ReaderCase{"OneChannelIsGrey", rlaFile({.width = 2, .height = 1, .channels = 1}, {{{0x40, 0xC0}}}),
                   {0x404040, 0xC0C0C0},
                   {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Files whose counts, table or size do not hold: an error with a reason.
struct BadCase {
  const char* name;
  ByteBuffer file;
  // The status readRla must return for this file.
  int code;
};

// Wraps raw run-coded bytes as the only channel of a one-row, two-pixel file, so each case
// exercises the run decoder alone: the scanline must decode to exactly two bytes. As the case
// names show, {2,7} runs past those two pixels, {0,7} stops one short, and 0xFE asks for more
// literal bytes than follow.
ByteBuffer oneChannelOfTwoPixels(ByteBuffer coded) {
  return testing::rlaFileOfCodedChannels({.width = 2, .height = 1, .channels = 1}, {{std::move(coded)}});
}

// Keeps the first size bytes; std::vector::resize would pad with zeros if size exceeded the
// length, which no caller here asks for.
ByteBuffer truncated(ByteBuffer file, std::size_t size) {
  file.resize(size);
  return file;
}

class RlaReaderErrors : public ::testing::TestWithParam<BadCase> {};

// Only the status and the presence of some reason are checked, not the reason's wording.
TEST_P(RlaReaderErrors, RefuseTheFileWithAReason) {
  const BadCase& c = GetParam();
  ImageDescriptor image, alpha;
  EXPECT_EQ(readRla(c.file, image, &alpha), c.code);
  EXPECT_STRNE(stillReason(), "");
}

// A one-channel 2 × 2 file whose scanline table starts at byte 740, two 4-byte offsets; the damage
// helpers below rewrite it at fixed positions.
ByteBuffer twoRows() { return rlaFile({.width = 2, .height = 2, .channels = 1}, {{{1, 2}}, {{3, 4}}}); }

// Writes the offset big-endian over the table's first entry. 744 points inside the eight-byte
// table itself, and 100000 points past the file's end.
ByteBuffer withFirstOffset(std::uint32_t offset) {
  ByteBuffer file = twoRows();
  for (int k = 0; k < 4; ++k) file[740 + k] = static_cast<std::uint8_t>(offset >> (24 - 8 * k));
  return file;
}

// The active window's left and right columns.
ByteBuffer withActiveColumns(std::int32_t left, std::int32_t right) {
  // Each column is stored as a big-endian 16-bit value, left at byte 8 and right at byte 10. (10,
  // 8) puts the right edge left of the left one, and (−100, 32767) spans 32868 columns.
  ByteBuffer file = twoRows();
  for (const auto& [at, value] : {std::pair{8, left}, std::pair{10, right}}) {
    file[at] = static_cast<std::uint8_t>(value >> 8);
    file[at + 1] = static_cast<std::uint8_t>(value);
  }
  return file;
}

// Truncating at 739 cuts the header, at 745 the scanline table, and one byte short of the full
// size the last scanline.
INSTANTIATE_TEST_SUITE_P(
    Damage, RlaReaderErrors,
    ::testing::Values(BadCase{"RunPastTheScanline", oneChannelOfTwoPixels({2, 7}), kStillBadFile},
                      BadCase{"RunsShortOfTheScanline", oneChannelOfTwoPixels({0, 7}), kStillBadFile},
                      BadCase{"CopyPastTheCount", oneChannelOfTwoPixels({0xFE, 7}), kStillBadFile},
                      BadCase{"RepeatWithoutItsByte", oneChannelOfTwoPixels({1}), kStillBadFile},
                      BadCase{"BytesLeftAfterTheScanline", oneChannelOfTwoPixels({1, 7, 0}), kStillBadFile},
                      BadCase{"TruncatedHeader", truncated(twoRows(), 739), kStillBadFile},
                      BadCase{"TruncatedScanlineTable", truncated(twoRows(), 745), kStillBadFile},
                      BadCase{"TruncatedScanline", truncated(twoRows(), twoRows().size() - 1), kStillBadFile},
                      BadCase{"ScanlineInsideTheTable", withFirstOffset(744), kStillBadFile},
                      BadCase{"ScanlinePastTheFile", withFirstOffset(100000), kStillBadFile},
                      BadCase{"EmptyWindow", withActiveColumns(10, 8), kStillBadFile},
                      BadCase{"WiderThanTheLimit", withActiveColumns(-100, 32767), kStillTooLarge}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// rlaLevel scales linearly from low..high onto 0..255, rounding and clamping: 150 in 100..200 is
// 127.5 and gives 128, 7 clamps to 255, and NaN gives 0. When low equals high the value acts as a
// threshold, and only a value strictly above it gives 255, so 0.2 and 0.1 against 0.2 both give 0.
TEST(RlaLevel, ScalesBetweenTheLimitsAndTakesEqualLimitsAsAThreshold) {
  struct Case {
    float value, low, high;
    int level;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  for (const Case& c : {Case{0.5f, 0, 1, 128}, Case{0.25f, 0, 1, 64}, Case{0, 0, 1, 0}, Case{-3, 0, 1, 0},
                        Case{1, 0, 1, 255}, Case{7, 0, 1, 255}, Case{infinity, 0, 1, 255}, Case{nan, 0, 1, 0},
                        Case{150, 100, 200, 128}, Case{0.3f, 0.2f, 0.2f, 255}, Case{0.2f, 0.2f, 0.2f, 0},
                        Case{0.1f, 0.2f, 0.2f, 0}}) {
    EXPECT_EQ(rlaLevel(c.value, c.low, c.high), c.level) << c.value << " in " << c.low << ".." << c.high;
  }
}

}  // namespace
}  // namespace zet::still
