/*
 * Checks the flic reader's C interface against files built byte by byte with the flic test
 * helpers, and checks flic::rateCodeOf on its own. The fixture writes each file into a temporary
 * folder, opens it, and closes every reader it opened when the test ends. The tests decode known
 * chunks onto buffers larger than the picture, so they can check that the padding stays zero. They
 * also cover damaged chunks and frames, wrap-around and seeking, how names are resolved, and
 * thousands of truncated or bit-flipped files. GetNext and Goto return 2 in the cases below where
 * a palette chunk was applied on the way, 1 otherwise, and 0 for a null reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/zetutil/media/flic/flic_test_file.h"
#include "zetutil/media/flic/flic_frame_period.h"
#include "zetutil.h"

namespace zet::testing {
namespace {

using Picture = std::vector<std::uint8_t>;

// Readers opened with ZetFlicOpen directly, outside `open`, are not tracked here, so those tests
// close them themselves.
class FlicReaderTest : public ::testing::Test {
 protected:
  // Opens `bytes` as a flic file; the test fails when it does not open.
  FlicReader* open(const std::string& bytes, const std::string& name = "anim.flc") {
    writeFile(dir_.file(name), bytes);
    FlicReader* reader = ZetFlicOpen(dir_.file(name).c_str());
    EXPECT_NE(reader, nullptr);
    if (reader) readers_.push_back(reader);
    return reader;
  }
  ~FlicReaderTest() override {
    for (FlicReader* reader : readers_) ZetFlicClose(reader);
  }

  TempDir dir_;
  std::vector<FlicReader*> readers_;
};

// Flattens the rows in order into one buffer, so each inner list must be one full pitch wide.
Picture rowsOf(std::initializer_list<std::initializer_list<int>> rows) {
  Picture picture;
  for (const auto& row : rows) picture.insert(picture.end(), row.begin(), row.end());
  return picture;
}

// Each code is minus the frame period in units of 10 µs. For example, FLC speed 40 ms gives -4000,
// and FLI speed 5 × 1/70 s = 71.43 ms gives -7142. Speeds above the 30 s ceiling (30000 ms for
// FLC, 2100/70 s for FLI) or of zero fall back to -20000. A negative exact period is used only
// when it agrees with the speed: -3337 goes with 33 ms, but -3400 does not.
TEST(FlicFramePeriod, FollowsTheSpeedWithItsFallbacksAndTheExactPeriod) {
  struct Case {
    std::uint16_t magic;
    std::uint32_t speed;
    std::int32_t exactPeriod;
    std::int32_t rateCode;
  };
  const Case cases[] = {
      {0xAF12, 40, 0, -4000},
      {0xAF12, 0, 0, -20000},
      {0xAF12, 30000, 0, -3000000},
      {0xAF12, 30001, 0, -20000},
      {0xAF12, 33, -3337, -3337},
      {0xAF12, 33, -3400, -3300},  // an exact period that does not round to the speed is ignored
      {0xAF12, 33, 3337, -3300},
      {0xAF12, 0, -20099, -20099},  // compared with the speed the reader plays at
      {0xAF12, 33, INT32_MIN, -3300},
      {0xAF11, 5, -3337, -7142},  // FLI: 1/70 seconds, no exact period
      {0xAF11, 0, 0, -20000},
      {0xAF11, 2100, 0, -3000000},
      {0xAF11, 2101, 0, -20000},
      {0xAF11, 0xFFFFFFFF, 0, -20000},  // would wrap in 32 bits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(flic::rateCodeOf(c.magic, c.speed, c.exactPeriod), c.rateCode)
        << std::hex << c.magic << std::dec << " speed " << c.speed << " exact " << c.exactPeriod;
  }
}

// FLI, 6 x 3 in a buffer of 8 x 4: the 6-bit palette, copy, byte delta,
// black and byte run chunks, and the wrap back to frame 1 onto a cleared buffer.
TEST_F(FlicReaderTest, DecodesFliChunksAndStartsAgainAfterTheLastFrame) {
  // Eighteen bytes fill the 6 × 3 picture row by row, leaving the two padding bytes of each 8-byte
  // row alone.
  std::string copy;
  for (int value = 1; value <= 18; ++value) copy += static_cast<char>(value);
  // Palette values are 6-bit and scaled up: 63 becomes 255, 32 becomes 130, and 1, 2, 3 become 4,
  // 8, 12, as the checks below expect.
  const std::string frame1 = flicFrame({flicChunk(11, palettePacket(0, bytes({63, 0, 32, 1, 2, 3}))),
                                        flicChunk(16, copy)});
  const std::string frame2 = flicFrame({flicChunk(12, le16(1) + le16(2) + bytes({2, 1, 2, 50, 51, 1, 0xFE, 60, 0}))});
  // The black chunk clears the picture, then the byte run fills row 0 with six 9s. Row 1 gets 0xFD
  // (three literals 1, 2, 3) and then a run of three 4s. Row 2 gets two 5s and then 0xFC (four
  // literals 6 to 9). The leading 0 on each row is the packet count byte.
  const std::string frame3 =
      flicFrame({flicChunk(13, ""), flicChunk(15, bytes({0, 6, 9, 0, 0xFD, 1, 2, 3, 3, 4, 0, 2, 5, 0xFC, 6, 7, 8, 9}))});
  // FLI frames start at 128 whatever the FLC offset field holds.
  FlicReader* reader = open(
      flicHeader({.magic = 0xAF11, .frames = 3, .width = 6, .height = 3, .speed = 5, .firstFrame = 9999}) + frame1 +
          frame2 + frame3,
      "anim.fli");
  ASSERT_NE(reader, nullptr);
  // The reader's buffer is 8 × 4 for a 6 × 3 picture; the extra bytes stay zero.
  EXPECT_EQ(reader->pitch, 8u);
  EXPECT_EQ(reader->rows, 4u);
  EXPECT_EQ(reader->frames, 3u);
  EXPECT_EQ(reader->rate_code, -7142);

  const Picture first = rowsOf({{1, 2, 3, 4, 5, 6, 0, 0}, {7, 8, 9, 10, 11, 12, 0, 0},
                                {13, 14, 15, 16, 17, 18, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}});
  // Filling with 0xEE shows that the reader writes every byte, padding included.
  Picture buffer(32, 0xEE);
  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 2);
  EXPECT_EQ(buffer, first);
  const std::uint8_t* palette = ZetFlicGetPalette(reader);
  EXPECT_EQ(Picture(palette, palette + 9), Picture({255, 0, 130, 4, 8, 12, 0, 0, 0}));

  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 1);
  EXPECT_EQ(buffer, rowsOf({{1, 2, 3, 4, 5, 6, 0, 0}, {7, 50, 51, 10, 60, 60, 0, 0},
                            {13, 14, 15, 16, 17, 18, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}));

  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 1);
  EXPECT_EQ(buffer, rowsOf({{9, 9, 9, 9, 9, 9, 0, 0}, {1, 2, 3, 4, 4, 4, 0, 0}, {5, 5, 6, 7, 8, 9, 0, 0},
                            {0, 0, 0, 0, 0, 0, 0, 0}}));

  // After the last frame the reader wraps to frame 1 and clears the buffer itself, so the padding
  // is zero again and the palette is applied afresh.
  std::fill(buffer.begin(), buffer.end(), 0xEE);
  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 2);
  EXPECT_EQ(buffer, first);
}

// FLC, 8 x 4: the word delta's line skip, last-pixel and packet opcodes;
// a chunk of unknown type is passed over.
TEST_F(FlicReaderTest, DecodesFlcWordDeltaOpcodes) {
  const std::string frame1 = flicFrame({flicChunk(16, std::string(32, '\1'))});
  // Two lines. The first word, 0xFFFF, skips one line; 0x8077 sets the line's last pixel to 0x77;
  // then come 2 packets. One skips 2 pixels and copies the word 0x21 0x22, the other repeats 0x31
  // 0x32 once (count 0xFF). The second line's single packet repeats 5 6 three times (count 0xFD).
  const std::string delta = le16(2) + le16(0xFFFF) + le16(0x8077) + le16(2) + bytes({2, 1, 0x21, 0x22, 0, 0xFF, 0x31, 0x32}) +
                            le16(1) + bytes({0, 0xFD, 5, 6});
  // Chunk type 18 is not a type the reader decodes; skipping it must not upset the word delta that
  // follows.
  const std::string frame2 = flicFrame({flicChunk(18, std::string(40, '\7')), flicChunk(7, delta)});
  FlicReader* reader = open(flicHeader({.frames = 2, .width = 8, .height = 4}) + frame1 + frame2);
  ASSERT_NE(reader, nullptr);
  Picture buffer(32);
  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 1);
  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 1);
  EXPECT_EQ(buffer, rowsOf({{1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 0x21, 0x22, 0x31, 0x32, 1, 0x77},
                            {5, 6, 5, 6, 5, 6, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}}));
}

// Damaged chunks decoded onto a cleared 8 x 4 picture: each stops at its
// first read past the data or write outside the buffer, keeping the rest.
TEST_F(FlicReaderTest, StopsDamagedChunksAtTheirFirstFault) {
  struct Case {
    const char* what;
    std::string frameBody;  // chunks
    std::uint16_t chunkCount;
    Picture row0;
    Picture row3;
  };
  const Picture zeros(8, 0);
  // Four byte-run rows, each a run of eight 5s, filling the whole picture.
  const std::string fill5 = flicChunk(15, bytes({0, 8, 5, 0, 8, 5, 0, 8, 5, 0, 8, 5}));
  const Case cases[] = {
      {"byte delta past the last row", flicChunk(12, le16(3) + le16(2) + bytes({1, 0, 1, 9, 1, 0, 1, 8})), 1, zeros,
       {9, 0, 0, 0, 0, 0, 0, 0}},
      {"byte delta past the pitch", flicChunk(12, le16(0) + le16(1) + bytes({2, 6, 2, 1, 2, 0, 1, 3})), 1,
       {0, 0, 0, 0, 0, 0, 1, 2}, zeros},
      {"word delta past the pitch", flicChunk(7, le16(1) + le16(2) + bytes({6, 1, 4, 4, 0, 1, 3, 3})), 1,
       {0, 0, 0, 0, 0, 0, 4, 4}, zeros},
      {"word delta skipping past the last row", flicChunk(7, le16(1) + le16(0xC000) + le16(1) + bytes({0, 1, 4, 4})),
       1, zeros, zeros},
      {"byte run past the pitch", flicChunk(15, bytes({0, 0xFC, 1, 2, 3, 4, 4, 5, 0, 9, 7})), 1,
       {1, 2, 3, 4, 5, 5, 5, 5}, zeros},
      {"copy past the frame's data", flicChunk(16, bytes({1, 2, 3, 4, 5})), 1, {1, 2, 3, 4, 5, 0, 0, 0}, zeros},
      {"literal past the frame's data", flicChunk(15, bytes({0, 0xF8, 1, 2})), 1, zeros, zeros},
      {"chunk size below its header", le32(3) + le16(15) + fill5, 2, zeros, zeros},
      {"chunk size past the frame", fill5 + le32(100) + le16(13), 2, {5, 5, 5, 5, 5, 5, 5, 5},
       {5, 5, 5, 5, 5, 5, 5, 5}},
  };
  for (const Case& c : cases) {
    // Frames are built by hand here so the chunk count can differ from the chunks present: the
    // size, the 0xF1FA id, the count and 8 zero bytes make the 16-byte frame header.
    std::string frame = le32(static_cast<std::uint32_t>(16 + c.frameBody.size())) + le16(0xF1FA) +
                        le16(c.chunkCount) + std::string(8, '\0') + c.frameBody;
    FlicReader* reader = open(flicHeader({.width = 8, .height = 4}) + frame);
    ASSERT_NE(reader, nullptr) << c.what;
    // The expected zeros show the buffer was cleared before the first frame was decoded.
    Picture buffer(32, 0xEE);
    EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 1) << c.what;
    EXPECT_EQ(Picture(buffer.begin(), buffer.begin() + 8), c.row0) << c.what;
    EXPECT_EQ(Picture(buffer.begin() + 24, buffer.end()), c.row3) << c.what;
  }
}

TEST_F(FlicReaderTest, PalettePacketsStopAtTheLastEntry) {
  std::string colours;
  for (int entry = 0; entry < 10; ++entry) colours += bytes({entry + 1, entry + 1, entry + 1});
  // Two packets. The first skips to entry 250 and asks for 10 entries but stops after entry 255.
  // The second (skip 0, one entry of 7s) must then write nothing, since it would fall past the
  // last entry.
  const std::string chunk = le16(2) + bytes({250, 10}) + colours + bytes({0, 1, 7, 7, 7});
  FlicReader* reader = open(flicHeader({}) + flicFrame({flicChunk(4, chunk)}));
  ASSERT_NE(reader, nullptr);
  Picture buffer(32);
  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 2);
  const std::uint8_t* palette = ZetFlicGetPalette(reader);
  // Type 4 values are stored unscaled: entry 250 keeps 1, and entry 255 gets the sixth colour, 6.
  EXPECT_EQ(palette[249 * 3], 0);
  EXPECT_EQ(palette[250 * 3], 1);
  EXPECT_EQ(palette[255 * 3], 6);
}

// Frames whose size leaves their header or the file end at their header,
// and still count as read; a missing frame header changes nothing.
TEST_F(FlicReaderTest, CountsFramesWithBadSizesAndKeepsThePictureWithoutAHeader) {
  // A frame size of 4 is smaller than the 16-byte frame header.
  const std::string short_ = le32(4) + le16(0xF1FA) + le16(1) + std::string(8, '\0');
  const std::string ones = flicFrame({flicChunk(16, std::string(32, '\1'))});
  const std::string pastTheFile = le32(1000) + le16(0xF1FA) + le16(1) + std::string(8, '\0') + flicChunk(13, "");
  // Five frames are declared, but the file holds three and then two bytes of a fourth header.
  FlicReader* reader = open(flicHeader({.frames = 5}) + ones + short_ + pastTheFile + "\x01\x02");
  ASSERT_NE(reader, nullptr);
  Picture buffer(32);
  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 1);
  EXPECT_EQ(buffer, Picture(32, 1));
  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 1);  // size 4
  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 1);  // past the file
  EXPECT_EQ(buffer, Picture(32, 1));
  // The file ends inside the fourth frame's header.
  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 1);
  EXPECT_EQ(buffer, Picture(32, 1));
  // Asking for frame 5, past the end of the data, returns 0, yet frame 1 can still be decoded
  // afterwards.
  EXPECT_EQ(ZetFlicGoto(reader, 5, buffer.data()), 0);
  EXPECT_EQ(ZetFlicGoto(reader, 1, buffer.data()), 1);
  EXPECT_EQ(buffer, Picture(32, 1));
}

TEST_F(FlicReaderTest, TakesABadFlcFirstFrameOffsetAs128) {
  const std::string frame = flicFrame({flicChunk(16, std::string(32, '\3'))});
  const std::string junk = flicFrame({flicChunk(16, std::string(32, '\4'))});
  struct Case {
    std::uint32_t offset;
    std::string between;
    int expected;
  };
  // The junk frame is 16 + 6 + 32 = 54 bytes, so offset 182 points past it at the real frame.
  // Offsets 0, 127 and 1000000 fall back to 128. Offset 128 itself lands on the junk, which fills
  // the picture with 4.
  const Case cases[] = {{0, "", 3}, {127, "", 3}, {1000000, "", 3}, {128 + 54, junk, 3}, {128, junk, 4}};
  for (const Case& c : cases) {
    FlicReader* reader = open(flicHeader({.firstFrame = c.offset}) + c.between + frame);
    ASSERT_NE(reader, nullptr);
    Picture buffer(32);
    ZetFlicGetNext(reader, buffer.data());
    EXPECT_EQ(buffer, Picture(32, static_cast<std::uint8_t>(c.expected))) << c.offset;
  }
}

TEST_F(FlicReaderTest, GotoDecodesFromFrameOneWhenNotAhead) {
  const std::string frame1 = flicFrame({flicChunk(4, palettePacket(0, bytes({1, 2, 3}))), flicChunk(16, std::string(32, '\1'))});
  const std::string frame2 = flicFrame({flicChunk(12, le16(0) + le16(1) + bytes({1, 0, 1, 2}))});
  const std::string frame3 = flicFrame({flicChunk(12, le16(1) + le16(1) + bytes({1, 0, 1, 3}))});
  FlicReader* reader = open(flicHeader({.frames = 3}) + frame1 + frame2 + frame3);
  ASSERT_NE(reader, nullptr);
  Picture buffer(32);
  EXPECT_EQ(ZetFlicGoto(reader, 2, buffer.data()), 2);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(ZetFlicGoto(reader, 3, buffer.data()), 1);  // onward from frame 2
  EXPECT_EQ(buffer[8], 3);
  buffer.assign(32, 0xEE);
  // Seeking to the frame already shown decodes again from frame 1: pixel 1 holds frame 1's value,
  // and the palette makes the result 2.
  EXPECT_EQ(ZetFlicGoto(reader, 3, buffer.data()), 2);  // the frame shown: again from frame 1
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[8], 3);
  EXPECT_EQ(buffer[1], 1);
  EXPECT_EQ(ZetFlicGoto(reader, 99, buffer.data()), 2);  // cut to the last frame
  EXPECT_EQ(ZetFlicGoto(reader, 0, buffer.data()), 1);   // only rewinds
  EXPECT_EQ(ZetFlicGetNext(reader, buffer.data()), 2);
  EXPECT_EQ(buffer[0], 1);
}

TEST_F(FlicReaderTest, RefusesWhatIsNoFlic) {
  const std::string valid = flicHeader({});
  // In turn: an empty file, a header cut to 127 of its 128 bytes, an unknown magic, zero width and
  // zero height.
  const std::string cases[] = {
      "",
      valid.substr(0, 127),
      flicHeader({.magic = 0xAF13}),
      flicHeader({.width = 0}),
      flicHeader({.height = 0}),
  };
  for (const std::string& file : cases) {
    writeFile(dir_.file("bad.flc"), file);
    FlicReader* reader = ZetFlicOpen(dir_.file("bad.flc").c_str());
    EXPECT_EQ(reader, nullptr) << file.size();
    // Closing a null reader must be harmless, since each case here yields one.
    ZetFlicClose(reader);
  }
  EXPECT_EQ(ZetFlicOpen(dir_.file("missing.flc").c_str()), nullptr);
  EXPECT_EQ(ZetFlicOpen(nullptr), nullptr);
  EXPECT_EQ(ZetFlicGetNext(nullptr, nullptr), 0);
  EXPECT_EQ(ZetFlicGoto(nullptr, 1, nullptr), 0);
}

TEST_F(FlicReaderTest, TriesFlcThenFliForANameWithoutExtension) {
  writeFile(dir_.file("both.flc"), flicHeader({.width = 2}));
  writeFile(dir_.file("both.fli"), flicHeader({.width = 4}));
  writeFile(dir_.file("old.fli"), flicHeader({.magic = 0xAF11, .width = 6}));
  writeFile(dir_.file("plain"), flicHeader({.width = 10}));
  char name[128];
  struct Case {
    std::string given;
    std::string opened;
    std::uint32_t width;
  };
  // Without an extension, ".flc" is tried before ".fli"; a name that already has an extension is
  // opened as given.
  const Case cases[] = {{"both", "both.flc", 2}, {"old", "old.fli", 6}, {"old.fli", "old.fli", 6}};
  for (const Case& c : cases) {
    FlicReader* reader = ZetFlicOpen(dir_.file(c.given).c_str());
    ASSERT_NE(reader, nullptr) << c.given;
    EXPECT_EQ(reader->width, c.width);
    // GetName fills the caller's buffer with the full path that was opened and returns that path.
    EXPECT_EQ(ZetFlicGetName(reader, name), dir_.file(c.opened));
    EXPECT_EQ(std::string(name), dir_.file(c.opened));
    ZetFlicClose(reader);
  }
  // A name with an extension is taken as it stands, one without never plain.
  EXPECT_EQ(ZetFlicOpen(dir_.file("both.dat").c_str()), nullptr);
  EXPECT_EQ(ZetFlicOpen(dir_.file("plain").c_str()), nullptr);
  // The file exists, but a name over 128 characters is expected to be refused.
  const std::string longName = dir_.file(std::string(128, 'n') + ".flc");
  writeFile(longName, flicHeader({}));
  EXPECT_EQ(ZetFlicOpen(longName.c_str()), nullptr);
}

// Every shortened and byte-flipped form of a written animation and of the
// FLI chunks gives a reader that decodes pictures inside its buffer, or no
// reader; never a read or write out of bounds (the sanitizer builds check).
TEST_F(FlicReaderTest, DamagedFilesGiveAPictureOrNoReader) {
  const std::string written = dir_.file("written.flc");
  // Four 10 × 6 frames whose pixels and palette change each frame, so the writer produces delta
  // and palette chunks for the damage cases to work on.
  FlicWriter* writer = ZetOFlicCreate(written.c_str(), 10, 6, -3337);
  ASSERT_NE(writer, nullptr);
  Picture palette(768);
  Picture picture(60);
  for (int frame = 0; frame < 4; ++frame) {
    for (std::size_t pixel = 0; pixel < picture.size(); ++pixel) {
      picture[pixel] = static_cast<std::uint8_t>(pixel % (3 + frame) == 0 ? frame : pixel / 7);
    }
    palette[static_cast<std::size_t>(frame) * 5] = 200;
    ZetOFlicPutNext(writer, picture.data(), palette.data());
  }
  ASSERT_GT(ZetOFlicClose(writer), 0u);
  std::vector<std::string> chunks;
  // Every chunk type the reader decodes, each filled with 0x81 bytes.
  for (int type : {4, 7, 11, 12, 13, 15, 16}) chunks.push_back(flicChunk(static_cast<std::uint16_t>(type), std::string(12, '\x81')));
  const std::string originals[] = {
      readFile(written),
      flicHeader({.magic = 0xAF11, .frames = 2, .width = 6, .height = 3}) + flicFrame(chunks) + flicFrame(chunks),
  };
  // Rewritten in place: truncating and refilling one file thousands of
  // times is slow on file systems that discard freed blocks.
  writeFile(dir_.file("damaged.flc"), "");
  // Writes over the existing file, then cuts it to the new length, so one file serves every case.
  const auto exercise = [&](const std::string& bytes) {
    std::fstream(dir_.file("damaged.flc"), std::ios::binary | std::ios::in | std::ios::out)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::filesystem::resize_file(dir_.file("damaged.flc"), bytes.size());
    FlicReader* reader = ZetFlicOpen(dir_.file("damaged.flc").c_str());
    if (!reader) return;
    // The buffer is exactly pitch × rows, so the sanitizers catch any write the reader makes past
    // it.
    Picture buffer(std::size_t{reader->pitch} * reader->rows);
    // Damaged counts can ask for 65535 frames; a few past the real ones do.
    const std::uint32_t frames = std::min<std::uint32_t>(reader->frames, 8);
    // One call more than the frame count also takes the wrap back to frame 1.
    for (std::uint32_t frame = 0; frame <= frames; ++frame) ZetFlicGetNext(reader, buffer.data());
    ZetFlicGoto(reader, frames / 2 + 1, buffer.data());
    ZetFlicClose(reader);
  };
  for (const std::string& original : originals) {
    // Every prefix, from the empty file to one byte short of the whole.
    for (std::size_t size = 0; size < original.size(); ++size) exercise(original.substr(0, size));
    for (std::size_t at = 0; at < original.size(); ++at) {
      // Flips the low bit, the high bit, and all eight bits of each byte in turn.
      for (int flip : {0x01, 0x80, 0xFF}) {
        std::string damaged = original;
        damaged[at] = static_cast<char>(damaged[at] ^ flip);
        exercise(damaged);
      }
    }
  }
}

}  // namespace
}  // namespace zet::testing
