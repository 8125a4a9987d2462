/*
 * Writes animations through ZetOFlicCreate, ZetOFlicPutNext and ZetOFlicClose into a temporary
 * directory, then checks the bytes with the flicFrames parser and the pictures with a FlicReader.
 * Create takes a name, width, height and rate; each PutNext adds one frame with an optional
 * 768-byte palette; Close returns the file size, or 0 after a failure, in which case an existing
 * file of that name is left as it was. Further tests cover the rate fields in the header, which
 * chunks each frame gets, refused sizes and frame counts, a failing write, flicFrameFits and
 * encodeByteRun.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/test_seed.h"
#include "tests/zetutil/media/flic/flic_test_file.h"
#include "zetutil/media/flic/flic_picture_encoders.h"
#include "zetutil/media/flic/flic_writer.h"
#include "zetutil.h"

namespace zet::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each frame is one picture of width * height bytes and has one palettes entry beside it.
struct Animation {
  std::uint16_t width;
  std::uint16_t height;
  std::vector<Bytes> frames;
  std::vector<Bytes> palettes;  // empty: no palette change
};

// Frames a writer meets in practice: a first picture, small moving changes,
// a frame equal to the one before, a frame of noise, palettes changing in
// part; on a random seed.
Animation makeAnimation(std::uint16_t width, std::uint16_t height, std::uint32_t seed) {
  // All randomness comes from this one generator, so the same seed always gives the same
  // animation.
  std::mt19937 random(seed);
  const auto byte = [&] { return static_cast<std::uint8_t>(random()); };
  Animation animation{width, height, {}, {}};
  // The first picture is a stepped pattern of values 0 to 6 in blocks 5 wide and 3 high, then
  // changed in place from frame to frame.
  Bytes picture(std::size_t{width} * height);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) picture[y * width + x] = static_cast<std::uint8_t>((x / 5 + y / 3) % 7);
  }
  Bytes palette(768);
  std::generate(palette.begin(), palette.end(), byte);
  // There are twelve frames. Frame 4 equals frame 3 and frame 6 is all noise. The others after
  // frame 0 get 1 + frame % 4 rectangles, each at most 40 x 9 and clipped to the picture.
  for (int frame = 0; frame < 12; ++frame) {
    if (frame == 6) {
      std::generate(picture.begin(), picture.end(), byte);
    } else if (frame > 0 && frame != 4) {
      for (int change = 0; change < 1 + frame % 4; ++change) {
        const std::size_t x0 = random() % width;
        const std::size_t y0 = random() % height;
        // Odd frames fill a rectangle with one value, random when frame is a multiple of 3 and the
        // frame number otherwise; even frames get a random byte per pixel, so both runs and
        // literals occur.
        const std::uint8_t value = frame % 3 == 0 ? byte() : static_cast<std::uint8_t>(frame);
        for (std::size_t y = y0; y < std::min<std::size_t>(height, y0 + 1 + random() % 9); ++y) {
          for (std::size_t x = x0; x < std::min<std::size_t>(width, x0 + 1 + random() % 40); ++x) {
            picture[y * width + x] = frame % 2 ? value : byte();
          }
        }
      }
    }
    animation.frames.push_back(picture);
    // The palette changes at frames 0, 3 and 8; XOR with a value from 1 to 255 always alters each
    // touched red byte.
    if (frame == 0 || frame % 5 == 3) {
      for (std::size_t entry = random() % 256; entry < 256; entry += 1 + random() % 30) palette[entry * 3] ^= static_cast<std::uint8_t>(1 + random() % 255);
      animation.palettes.push_back(palette);
    } else {
      animation.palettes.push_back({});
    }
  }
  return animation;
}

// Returns what ZetOFlicClose gives. EXPECT_ is used here rather than ASSERT_, because ASSERT_ only
// works in functions that return void. An empty palette is passed as nullptr.
std::uint32_t write(const std::string& name, const Animation& animation, std::int32_t rate = 100) {
  FlicWriter* writer = ZetOFlicCreate(name.c_str(), animation.width, animation.height, rate);
  EXPECT_NE(writer, nullptr);
  for (std::size_t frame = 0; frame < animation.frames.size(); ++frame) {
    const Bytes& palette = animation.palettes[frame];
    EXPECT_EQ(ZetOFlicPutNext(writer, animation.frames[frame].data(), palette.empty() ? nullptr : palette.data()), 1);
  }
  return ZetOFlicClose(writer);
}

// The reader's buffer holds rows of pitch bytes; only the first width bytes of the first height
// rows are the picture, so padding is dropped before comparing.
Bytes visiblePart(const FlicReader& reader, const Bytes& buffer) {
  Bytes picture;
  for (std::size_t y = 0; y < reader.height; ++y) {
    picture.insert(picture.end(), buffer.begin() + y * reader.pitch, buffer.begin() + y * reader.pitch + reader.width);
  }
  return picture;
}

// Collects the picture chunk types of every frame, the ring frame included, leaving out the
// palette chunks (type 4).
std::vector<std::uint16_t> pictureChunkTypes(const std::string& file) {
  std::vector<std::uint16_t> types;
  for (const FlicFrameLayout& frame : flicFrames(file)) {
    for (std::uint16_t type : frame.chunkTypes) {
      if (type != 4) types.push_back(type);
    }
  }
  return types;
}

class FlicWriterTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(FlicWriterTest, AnimationsReadBackFrameByFrame) {
  const std::uint32_t seed = testSeed();
  struct Case {
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t pictureType;
  };
  // 320 x 200 frames take byte deltas, all others word deltas; no coding
  // beats 2 bytes.
  const Case cases[] = {{320, 200, 12}, {34, 10, 7}, {322, 200, 7}, {320, 201, 7}, {2, 1, 16}};
  // Each case rewrites the same file name, so every case reads back only its own animation.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const Animation animation = makeAnimation(c.width, c.height, seed);
    const std::string name = dir_.file("anim.flc");
    const std::uint32_t size = write(name, animation);
    const std::string file = readFile(name);
    EXPECT_EQ(size, file.size());

    const std::vector<std::uint16_t> types = pictureChunkTypes(file);
    // The expected picture type must occur, and of 7 and 12 the other one must not.
    EXPECT_NE(std::find(types.begin(), types.end(), c.pictureType), types.end());
    EXPECT_EQ(std::find(types.begin(), types.end(), c.pictureType == 12 ? 7 : 12), types.end());

    FlicReader* reader = ZetFlicOpen(name.c_str());
    ASSERT_NE(reader, nullptr);
    // The frame count leaves out the ring frame.
    EXPECT_EQ(reader->frames, animation.frames.size());
    EXPECT_EQ(reader->file_size, size);
    // The buffer has pitch * rows bytes, which can exceed width * height.
    Bytes buffer(std::size_t{reader->pitch} * reader->rows);
    Bytes palette(768);
    // Twice through: after the last frame the first comes again, never the ring frame.
    for (std::size_t shown = 0; shown < 2 * animation.frames.size(); ++shown) {
      const std::size_t frame = shown % animation.frames.size();
      const bool paletteChanged = !animation.palettes[frame].empty();
      if (paletteChanged) palette = animation.palettes[frame];
      // GetNext returns 2 for a frame that brings a palette and 1 otherwise. Between changes the
      // last palette is expected, and frame 0's palette comes back on the second pass.
      EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), paletteChanged ? 2 : 1) << frame;
      EXPECT_EQ(visiblePart(*reader, buffer), animation.frames[frame]) << frame;
      EXPECT_EQ(Bytes(ZetFlicGetPalette(reader), ZetFlicGetPalette(reader) + 768), palette) << frame;
    }
    ZetFlicClose(reader);
  }
}

TEST_F(FlicWriterTest, WordDeltaSkipsMoreLinesThanOneOpcodeHolds) {
  // In this 4 x 40000 picture the second frame differs only in its last byte, so the word delta
  // must skip 39999 unchanged lines before the one change.
  Animation animation{4, 40000, {Bytes(160000, 1), Bytes(160000, 1)}, {{}, {}}};
  animation.frames[1][159999] = 2;
  const std::string name = dir_.file("tall.flc");
  write(name, animation);
  // The first frame gets chunk 15; the changed frame and the ring frame get word deltas.
  EXPECT_EQ(pictureChunkTypes(readFile(name)), std::vector<std::uint16_t>({15, 7, 7}));
  FlicReader* reader = ZetFlicOpen(name.c_str());
  ASSERT_NE(reader, nullptr);
  Bytes buffer(160000);
  // Asking ZetFlicGoto for frame 2 gives the second picture and returns 1.
  EXPECT_EQ(ZetFlicGoto(reader, 2, buffer.data()), 1);
  EXPECT_EQ(buffer, animation.frames[1]);
  ZetFlicClose(reader);
}

TEST_F(FlicWriterTest, KeepsTheExactPeriodBesideTheSpeed) {
  struct Case {
    std::int32_t rate;
    std::uint32_t speed;
    std::int32_t exactPeriod;
    std::int32_t rateCode;
  };
  // A negative rate is kept as the exact period and divided by 100 for the speed (-3337 gives 33).
  // A positive rate is the speed, with no exact period. The reader reports the exact period, or
  // -100 times the speed, or -20000 when both are 0.
  const Case cases[] = {{-3337, 33, -3337, -3337}, {0, 0, 0, -20000}, {40, 40, 0, -4000}, {-4000, 40, -4000, -4000}};
  const Animation animation{320, 200, {Bytes(64000)}, {{}}};
  for (const Case& c : cases) {
    const std::string name = dir_.file("rate.flc");
    write(name, animation, c.rate);
    const std::string file = readFile(name);
    EXPECT_EQ(file.substr(16, 4), le32(c.speed)) << c.rate;
    EXPECT_EQ(file.substr(26, 4), le32(static_cast<std::uint32_t>(c.exactPeriod))) << c.rate;
    // Bytes 38 to 41 are the same for every rate.
    EXPECT_EQ(file.substr(38, 4), le16(6) + le16(5));
    FlicReader* reader = ZetFlicOpen(name.c_str());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->rate_code, c.rateCode) << c.rate;
    ZetFlicClose(reader);
  }
}

TEST_F(FlicWriterTest, WritesOnlyTheChunksAFrameNeeds) {
  // The pictures are 8 x 4; grey differs from the all-zero palette only in entry 7, set to 50, 50,
  // 0.
  const Bytes black(32, 0);
  const Bytes zeroPalette(768, 0);
  Bytes grey(768, 0);
  grey[3 * 7] = grey[3 * 7 + 1] = 50;
  Bytes picture(32, 3);
  const std::string name = dir_.file("chunks.flc");
  FlicWriter* writer = ZetOFlicCreate(name.c_str(), 8, 4, 100);
  ASSERT_NE(writer, nullptr);
  ZetOFlicPutNext(writer, black.data(), zeroPalette.data());  // no palette chunk for an all-zero palette
  ZetOFlicPutNext(writer, black.data(), nullptr);             // bare frame
  ZetOFlicPutNext(writer, picture.data(), grey.data());       // changed entries only
  ZetOFlicPutNext(writer, picture.data(), grey.data());       // bare again
  EXPECT_GT(ZetOFlicClose(writer), 0u);
  const std::string file = readFile(name);
  const std::vector<FlicFrameLayout> frames = flicFrames(file);
  ASSERT_EQ(frames.size(), 5u);  // with the ring frame
  // The all-zero palette is not written, so the first frame holds its picture chunk only.
  EXPECT_EQ(frames[0].chunkTypes, std::vector<std::uint16_t>({15}));
  EXPECT_EQ(frames[1].size, 16u);
  EXPECT_TRUE(frames[1].chunkTypes.empty());
  EXPECT_EQ(frames[2].chunkTypes, std::vector<std::uint16_t>({4, 7}));
  // One packet: skip 7 entries, change 1.
  const std::size_t paletteAt = 128 + frames[0].size + 16 + 16;
  EXPECT_EQ(file.substr(paletteAt, 6 + 7), le32(13) + le16(4) + le16(1) + bytes({7, 1, 50, 50, 0}));
  EXPECT_EQ(frames[3].size, 16u);
  EXPECT_EQ(frames[4].chunkTypes, std::vector<std::uint16_t>({7}));  // back to the first frame
  // The header counts the four frames put, not the ring frame.
  EXPECT_EQ(file.substr(6, 2), le16(4));
  // Offset 84 holds where the second frame starts, right after the first.
  EXPECT_EQ(file.substr(84, 4), le32(static_cast<std::uint32_t>(128 + frames[0].size)));
}

TEST_F(FlicWriterTest, ClosesAnEmptyAnimationWithTheRingFrameOnly) {
  // The name has no extension, so the writer adds .flc, and no .flc.tmp file may remain after
  // Close.
  const std::string name = dir_.file("empty");
  FlicWriter* writer = ZetOFlicCreate(name.c_str(), 6, 2, 100);
  ASSERT_NE(writer, nullptr);
  const std::uint32_t size = ZetOFlicClose(writer);
  const std::string file = readFile(name + ".flc");
  EXPECT_EQ(size, file.size());
  // The header holds the size, the magic, a frame count of 0, width 6 and height 2.
  EXPECT_EQ(file.substr(0, 12), le32(size) + le16(0xAF12) + le16(0) + le16(6) + le16(2));
  EXPECT_EQ(flicFrames(file).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(name + ".flc.tmp"));
}

TEST_F(FlicWriterTest, RefusesSizesTheFormatCannotHold) {
  const std::string name = dir_.file("bad.flc");
  // An odd width is refused, as are zero sizes and a null name, and nothing is created on disk.
  EXPECT_EQ(ZetOFlicCreate(name.c_str(), 7, 4, 100), nullptr);
  EXPECT_EQ(ZetOFlicCreate(name.c_str(), 0, 4, 100), nullptr);
  EXPECT_EQ(ZetOFlicCreate(name.c_str(), 8, 0, 100), nullptr);
  EXPECT_EQ(ZetOFlicCreate(nullptr, 8, 4, 100), nullptr);
  EXPECT_FALSE(std::filesystem::exists(name));
  EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));
}

TEST_F(FlicWriterTest, RefusesAFrameBeyondTheCountTheHeaderHolds) {
  const std::string name = dir_.file("long.flc");
  writeFile(name, "kept");
  const Bytes picture(2, 5);
  FlicWriter* writer = ZetOFlicCreate(name.c_str(), 2, 1, 100);
  ASSERT_NE(writer, nullptr);
  // 65535 frames, the most a 16-bit count holds, are accepted; the next one is refused, and Close
  // then returns 0.
  for (std::uint32_t frame = 0; frame < 65535; ++frame) ASSERT_EQ(ZetOFlicPutNext(writer, picture.data(), nullptr), 1);
  EXPECT_EQ(ZetOFlicPutNext(writer, picture.data(), nullptr), 0);
  EXPECT_EQ(ZetOFlicClose(writer), 0u);
  EXPECT_EQ(readFile(name), "kept");
  EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));
}

TEST_F(FlicWriterTest, KeepsTheExistingFileWhenAWriteFails) {
  const std::string name = dir_.file("full.flc");
  writeFile(name, "kept");
  const std::uint32_t seed = zet::testing::testSeed();
  // The file size limit is set in a forked child, so it never applies to the test process; the
  // child's exit code carries the result.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A file size limit below the animation's size stands for a full drive.
    signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past 100000 bytes fails with an error instead of ending the
    // child; three 64000-byte noise frames go past that limit.
    const rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    FlicWriter* writer = ZetOFlicCreate(name.c_str(), 320, 200, 100);
    Bytes noise(64000);
    std::mt19937 random(seed);
    for (int frame = 0; frame < 3; ++frame) {
      std::generate(noise.begin(), noise.end(), [&] { return static_cast<std::uint8_t>(random()); });
      ZetOFlicPutNext(writer, noise.data(), nullptr);
    }
    // By the fourth frame the writer must refuse, and Close must then return 0.
    const bool refused = ZetOFlicPutNext(writer, noise.data(), nullptr) == 0;
    // _exit ends the child without running atexit handlers or gtest teardown meant for the parent.
    _exit(refused && ZetOFlicClose(writer) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The child must exit normally with 0, and the old file must remain with no temporary file
  // beside it.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(name), "kept");
  EXPECT_FALSE(std::filesystem::exists(name + ".tmp"));
}

TEST(FlicFrameFits, LeavesRoomForTheRingFrameWithin4GiB) {
  // The cases put the limit at a total of 0xFFFFFFFF. Here 0xFFFFFFFF - 2000 plus 1000 plus 1000
  // reaches it exactly, one byte more does not fit, and a start at 0x100000000 fails on its own.
  EXPECT_TRUE(flicFrameFits(128, 1000, 1000));
  EXPECT_TRUE(flicFrameFits(0xFFFFFFFFu - 2000, 1000, 1000));
  EXPECT_FALSE(flicFrameFits(0xFFFFFFFFu - 1999, 1000, 1000));
  EXPECT_FALSE(flicFrameFits(0x100000000u, 0, 0));
}

TEST(FlicByteRun, RepeatsRunsOfTwoAndGathersTheRestIntoLiterals) {
  // After the leading 0: 3, 1 repeats 1 three times; 0xFE (-2) copies 2, 3; 2, 4 repeats 4 twice;
  // 0xFF (-1) copies 5. That is ten bytes in all.
  const Bytes line = {1, 1, 1, 2, 3, 4, 4, 5};
  Bytes out(64);
  const std::optional<std::size_t> size = flic::encodeByteRun(line.data(), line.size(), 1, out);
  ASSERT_TRUE(size);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(*size)),
            Bytes({0, 3, 1, 0xFE, 2, 3, 2, 4, 0xFF, 5}));
  // Output that would reach the limit loses to a plain copy.
  EXPECT_FALSE(flic::encodeByteRun(line.data(), line.size(), 1, std::span(out).first(10)));
  // With 11 bytes of room the 10-byte result fits, so the output must stay below the span's size.
  EXPECT_TRUE(flic::encodeByteRun(line.data(), line.size(), 1, std::span(out).first(11)));
}

}  // namespace
}  // namespace zet::testing
