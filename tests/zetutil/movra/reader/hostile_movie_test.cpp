// Movies whose tables claim far more memory than their bytes justify: the
// reader must spend what the movie needs, not what its header asks for.
// Each claim is checked in a child process whose address space is capped
// below the claim, where the old behaviour ran out of memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/limited_child.h"
#include "tests/support/temp_dir.h"
#include "tests/zetutil/movra/support/movra_test_file.h"
#include "zetutil/core/pixel_limit.h"
#include "zetutil/movra/reader/movra_reader.h"
#include "zetutil/movra/reader/reader_last_error.h"
#include "zetutil/movra/sound/movra_track.h"

namespace zet {
namespace {

using testing::TestMovie;

constexpr std::uint32_t kMediaInputFlags = 0x08104000;
constexpr std::uint32_t kSoundInputFlags = 0x08004000;
constexpr std::uint32_t kVideoAlpha = 0x00100000;
constexpr std::uint64_t kCap = std::uint64_t{512} << 20;

// Exit codes of the children, so that a failure says which step failed.
enum ChildResult { kPassed = 0, kOpenFailed = 10, kWrongState, kWrongDecode };

class HostileMovieTest : public ::testing::Test {
 protected:
  void TearDown() override { setPixelLimit(0); }

  std::string write(const std::string& bytes) {
    testing::writeFile(name_, bytes);
    return name_;
  }

  zet::testing::TempDir dir_;
  std::string name_ = dir_.file("hostile.mvr");
};

// A 16384 x 16384 picture with alpha asks for 1.3 GB of frame sets.
TEST_F(HostileMovieTest, HugePictureCostsNothingUntilItsVideoIsDecoded) {
  TestMovie movie;
  movie.width = movie.height = 16384;
  movie.videoFlags = kVideoAlpha;
  movie.tracks = {{4, 22050 | 0x10000000, 1}};
  movie.frames = {{{""}, std::string(64, 'v')}, {{""}, std::string(64, 'w')}};
  const std::string name = write(buildMovraFile(movie));

  const int result = testing::runWithAddressSpaceCap(kCap, [&] {
    MovraReader* reader = MovraReaderOpen(name.c_str(), kMediaInputFlags);
    if (!reader) return kOpenFailed;
    MovraReaderSetVideo(reader, 0);
    const bool soundOnly = MovraReaderDecode(reader) == 0 && reader->planes[0] == nullptr;
    MovraReaderNext(reader);
    MovraReaderSetVideo(reader, 1);
    // Under the cap the sets cannot be had: the frame fails, the process lives.
    const bool refused = !testing::kAddressSpaceCanBeCapped ||
                         (MovraReaderDecode(reader) == 1 && std::string(MovraReaderLastError()) == kOutOfMemory);
    MovraReaderClose(reader);
    if (!soundOnly) return kWrongState;
    return refused ? kPassed : kWrongDecode;
  });
  EXPECT_EQ(result, kPassed);
}

TEST_F(HostileMovieTest, PixelLimitRefusesPicturesLargerOnDisplay) {
  struct Case {
    std::uint32_t width, height, scaleMode;
    bool decodes;
  };
  setPixelLimit(64 * 64);
  // Scale mode 4 doubles both sides, so 40 x 40 shows as 80 x 80.
  for (const Case& c : {Case{64, 64, 0, true}, Case{65, 64, 0, false}, Case{32, 32, 4, true},
                        Case{40, 40, 4, false}}) {
    TestMovie movie;
    movie.width = c.width;
    movie.height = c.height;
    movie.videoFlags = c.scaleMode << 28;
    movie.frames = {{{}, std::string(64, 'v')}};
    MovraReader* reader = MovraReaderOpen(write(buildMovraFile(movie)).c_str(), kMediaInputFlags);
    ASSERT_NE(reader, nullptr) << c.width;
    MovraReaderDecode(reader);
    EXPECT_EQ(reader->planes[0] != nullptr, c.decodes) << c.width << " mode " << c.scaleMode;
    if (!c.decodes) {
      EXPECT_EQ(MovraReaderDecode(reader), 1u);
      EXPECT_STREQ(MovraReaderLastError(), kPictureTooLarge);
    }
    MovraReaderClose(reader);
  }
  setPixelLimit(0);
  EXPECT_EQ(pixelLimit(), kDefaultPixelLimit);
  EXPECT_TRUE(pixelsWithinLimit(16384, 16384));
  EXPECT_FALSE(pixelsWithinLimit(16384, 16385));
}

// A 12 KB movie whose track table claims a 4 GB sound buffer per frame: the
// caller's buffer is sized by what the packets can really hold.
TEST_F(HostileMovieTest, TrackBufferIsBoundedByWhatThePacketsHold) {
  TestMovie movie;
  movie.tracks = {{0xFFFFFFFF, 22050 | 0x40000000 | 0x10000000, 1}};
  for (int i = 0; i < 3; ++i) movie.frames.push_back({{std::string(4000, '\0')}, std::string(64, 'v')});
  const std::string name = write(buildMovraFile(movie));

  const int result = testing::runWithAddressSpaceCap(kCap, [&] {
    MovraReader* reader = MovraReaderOpen(name.c_str(), kSoundInputFlags);
    if (!reader) return kOpenFailed;
    MovraTrack* track = MovraTrackOpen(reader, 0);
    // 4068-byte packets hold at most 114 blocks of 36 bytes, 1920 bytes each.
    const bool bounded = track && track->output_bytes == 114u * 1920;
    if (bounded) {
      std::vector<std::uint8_t> buffer(track->output_bytes);
      for (std::uint32_t frame = 0; frame < reader->frames; ++frame) {
        MovraTrackDecode(track, buffer.data());
        MovraReaderNext(reader);
      }
    }
    MovraTrackClose(track);
    MovraReaderClose(reader);
    return bounded ? kPassed : kWrongState;
  });
  EXPECT_EQ(result, kPassed);
}

// A movie whose last packet spans a 2 GB hole of a sparse file: its busiest
// second is 2 GB, which once was preloaded at open, and the packet was read
// whole to decode its picture. Now open holds a bounded ring, reading video
// loads the sound part and no more coded data than a 16 x 16 picture can use,
// and reading sound only loads the sound part.
TEST_F(HostileMovieTest, PacketOverASparseHoleIsNeitherPreloadedNorHeldAtOpen) {
  constexpr std::uint32_t kHole = 2u << 30;
  TestMovie movie;
  movie.tracks = {{4, 22050 | 0x10000000, 1}};
  movie.frames = {{{""}, std::string(64, 'a')}, {{""}, std::string(64, 'b')}};
  std::string bytes = buildMovraFile(movie);
  const std::size_t end = testing::indexEntryOffset(movie, 2);
  testing::putU32(bytes, end, testing::getU32(bytes, end) + kHole);
  testing::putU32(bytes, testing::kFileSizeField, static_cast<std::uint32_t>(bytes.size()) + kHole - 8);
  testing::putU32(bytes, testing::kLargestFrameField, 68 + kHole);
  const std::string name = write(bytes);
  ASSERT_EQ(truncate(name.c_str(), static_cast<off_t>(bytes.size()) + kHole), 0);

  const int result = testing::runWithAddressSpaceCap(kCap, [&] {
    MovraReader* reader = MovraReaderOpen(name.c_str(), kMediaInputFlags);
    if (!reader) return kOpenFailed;
    const bool bounded = !reader->preloaded && reader->source.capacity() <= MovraSource::kLargestReadAhead &&
                         reader->frame_capacity <= MovraSource::kLargestReadAhead;
    bool decodes = MovraReaderDecode(reader) == 1;  // 'a' bytes are no plane
    MovraReaderNext(reader);
    constexpr std::uint32_t kSoundPart = 4, kUsableVideo = 16 * 16 * 32 + (64 << 10);
    decodes = decodes && reader->frame_bytes == kSoundPart + kUsableVideo && MovraReaderDecode(reader) == 1 &&
              !reader->failed && reader->frame_capacity <= MovraSource::kLargestReadAhead;
    MovraReaderNext(reader);
    decodes = decodes && reader->current_frame == 1 && reader->frame_bytes == 68;
    MovraReaderSetVideo(reader, 0);
    MovraReaderSeek(reader, 2, 1);
    decodes = decodes && reader->frame_bytes == 4 && MovraReaderDecode(reader) == 0 && !reader->failed;
    MovraReaderClose(reader);
    if (!bounded) return kWrongState;
    return decodes ? kPassed : kWrongDecode;
  });
  EXPECT_EQ(result, kPassed);
}

}  // namespace
}  // namespace zet
