// The header and the layout behind it against the test file builder, which
// lays headers and tables out on its own.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/zetutil/movra/support/movra_test_file.h"
#include "zetutil/movra/format/movra_header.h"

namespace zet::testing {
namespace {

// Builds one movie with two tracks, two frames and three spare index entries. The header parsed
// from the built file must hold every field, and storing it again must give back the same bytes.
TEST(MovraFormatTest, HeaderReadsAndWritesTheFieldsWhereTheFileHasThem) {
  TestMovie movie;
  movie.version = 'h';
  movie.width = 352;
  movie.height = 288;
  movie.rateNum = 30000;
  movie.rateDiv = 1001;
  movie.videoFlags = kVideoGrey | 3u << kScaleModeShift;
  movie.tracks = {{4000, 22050 | kTrackDct, 7}, {100, 11025 | kTrackFft | kTrackStereo, 9}};
  movie.frames = {{{}, std::string(12, 'a'), true}, {{}, std::string(20, 'b'), false}};
  movie.unusedIndexEntries = 3;
  const std::string file = buildMovraFile(movie);

  MovraHeaderBytes bytes;
  std::copy_n(reinterpret_cast<const std::uint8_t*>(file.data()), kMovraHeaderBytes, bytes);
  const MovraHeader header = parseMovraHeader(bytes);
  EXPECT_EQ(header.magic, movraMagic('h'));
  // The size field leaves out the file's first 8 bytes.
  EXPECT_EQ(header.file_size, file.size() - 8);
  EXPECT_EQ(header.frames, 2u);
  EXPECT_EQ(header.largest_frame_size, 20u + 2 * 4);  // video and the two tracks' empty sound entries
  // Two frames plus three unused entries give 5.
  EXPECT_EQ(header.index_frames, 5u);
  EXPECT_EQ(header.width, 352u);
  EXPECT_EQ(header.height, 288u);
  EXPECT_EQ(header.rate_num, 30000u);
  EXPECT_EQ(header.rate_div, 1001u);
  EXPECT_EQ(header.video_flags, kVideoGrey | 3u << kScaleModeShift);
  EXPECT_EQ(header.tracks, 2u);

  MovraHeaderBytes stored{};
  storeMovraHeader(header, stored);
  EXPECT_TRUE(std::equal(stored, stored + kMovraHeaderBytes, bytes));
  // The track tables follow the header, one after the other.
  EXPECT_EQ(getU32(file, kMovraHeaderBytes + 4), 100u);
  // Each table holds one 4-byte field for every track. With two tracks, the first field of both
  // sits at +0 and +4, the second at +8 and +12, and the third at +16 and +20.
  EXPECT_EQ(getU32(file, kMovraHeaderBytes + 2 * 4), 22050u | kTrackDct);
  EXPECT_EQ(getU32(file, kMovraHeaderBytes + 5 * 4), 9u);
}

// For 0, 1 and 3 tracks, the end computed from the track and index-frame counts must equal the
// place where entry indexFrames + 1 would sit. The first entry, with the key-frame bit masked off,
// must point to the same byte.
TEST(MovraFormatTest, IndexEndsWhereTheFirstPacketStarts) {
  for (const std::size_t tracks : {0u, 1u, 3u}) {
    TestMovie movie;
    movie.tracks.resize(tracks);
    movie.frames.resize(2);
    movie.unusedIndexEntries = 4;
    const std::string file = buildMovraFile(movie);
    const std::uint32_t indexFrames = getU32(file, kIndexFramesOffset);
    EXPECT_EQ(movraIndexEnd(tracks, indexFrames), indexEntryOffset(movie, indexFrames + 1)) << tracks << " tracks";
    EXPECT_EQ(movraIndexEnd(tracks, indexFrames), getU32(file, indexEntryOffset(movie, 0)) & ~kKeyFrameBit);
  }
}

// For each version letter, the builder's magic must equal movraMagic's.
TEST(MovraFormatTest, MagicIsTheLettersInFileOrder) {
  for (const char version : {'f', 'g', 'h', 'i'}) {
    TestMovie movie;
    movie.version = version;
    movie.frames.resize(1);
    EXPECT_EQ(getU32(buildMovraFile(movie), kMagicOffset), movraMagic(version)) << version;
  }
  EXPECT_EQ(movraMagic(kMovraWrittenVersion), 0x6952564Du);  // "MVRi"
  // 'g' carries two version flags, 'h' carries one and 'i' none.
  EXPECT_EQ(movraVersionFlags(movraMagic('g')), kVersionNoLumaPrefix | kVersionOlderColourLayout);
  EXPECT_EQ(movraVersionFlags(movraMagic('h')), kVersionNoLumaPrefix);
  EXPECT_EQ(movraVersionFlags(movraMagic('i')), 0u);
  EXPECT_FALSE(movraVersionFlags(movraMagic('j')));
  EXPECT_FALSE(movraVersionFlags(movraMagic('I')));
}

}  // namespace
}  // namespace zet::testing
