// The file layout's offsets against the test file builder, which lays
// headers and tables out on its own.
#include <gtest/gtest.h>

#include "tests/zetutil/movra/support/movra_test_file.h"
#include "zetutil/movra/format/movra_format.h"

namespace zet::testing {
namespace {

TEST(MovraFormatTest, HeaderFieldsSitWhereTheFileHasThem) {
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

  struct Field {
    std::uint32_t offset;
    std::uint32_t value;
  };
  const Field fields[] = {
      {kMagicOffset, movraMagic('h')},
      {kFileSizeOffset, static_cast<std::uint32_t>(file.size() - 8)},
      {kFramesOffset, 2},
      {kLargestFrameSizeOffset, 20 + 2 * 4},  // video and the two tracks' empty sound entries
      {kIndexFramesOffset, 5},
      {kWidthOffset, 352},
      {kHeightOffset, 288},
      {kRateNumOffset, 30000},
      {kRateDivOffset, 1001},
      {kVideoFlagsOffset, kVideoGrey | 3u << kScaleModeShift},
      {kTracksOffset, 2},
  };
  for (const Field& field : fields) EXPECT_EQ(getU32(file, field.offset), field.value) << "offset " << field.offset;
  EXPECT_EQ(kTracksOffset + 4, kMovraHeaderBytes);
  // The track tables follow the header, one after the other.
  EXPECT_EQ(getU32(file, kMovraHeaderBytes + 4), 100u);
  EXPECT_EQ(getU32(file, kMovraHeaderBytes + 2 * 4), 22050u | kTrackDct);
  EXPECT_EQ(getU32(file, kMovraHeaderBytes + 5 * 4), 9u);
}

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

TEST(MovraFormatTest, MagicIsTheLettersInFileOrder) {
  for (const char version : {'f', 'g', 'h', 'i'}) {
    TestMovie movie;
    movie.version = version;
    movie.frames.resize(1);
    EXPECT_EQ(getU32(buildMovraFile(movie), kMagicOffset), movraMagic(version)) << version;
  }
  EXPECT_EQ(movraMagic(kMovraWrittenVersion), 0x6952564Du);  // "MVRi"
}

}  // namespace
}  // namespace zet::testing
