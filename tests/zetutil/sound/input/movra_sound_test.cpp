// Sound input from the sound track of a house video file: the same bytes
// MovraTrackDecode gives frame after frame, cut to the movie's duration,
// with starts and ends counted in video frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/movramake/sound/sound_round_trip.h"
#include "tests/movramake/sound/test_signals.h"
#include "tests/support/temp_dir.h"
#include "tests/zetutil/movra/support/movra_test_file.h"
#include "tests/zetutil/sound/input/sound_fixtures.h"
#include "zetutil.h"
#include "zetutil/movra/reader/movra_reader.h"
#include "zetutil/movra/sound/movra_track.h"

namespace zet::testing {
namespace {

constexpr std::uint32_t kRate = 22050;
constexpr std::uint32_t kFrames = 30;
constexpr std::uint32_t kFramesPerSecond = 25;
constexpr std::uint32_t kDctMono16 = 0x10000000 | 0x40000000;
// 22050 Hz 16-bit mono lasts 1764 bytes a frame at 25 frames per second.
constexpr std::uint64_t kFrameBytes = 1764;

std::string messagesOf;

std::uint8_t ZET_CALL keepError(const char* text, std::uint32_t level) {
  if (level == 2) messagesOf = text;
  return 0;
}

class MovraSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One coded block (1024 samples, 2048 bytes) in every frame: more
    // sound than the 1764 bytes a frame lasts, so the duration cuts it.
    const std::vector<std::int16_t> pcm =
        movra::testing::makeSignal(movra::testing::TestSignal::SpeechBursts, kRate, 1, 1024 * kFrames);
    const std::vector<std::string> packets =
        movra::testing::soundPackets(movra::testing::codeSound(pcm, kRate, 1, true, 4), 1);
    TestMovie movie;
    movie.rateNum = kFramesPerSecond;
    std::uint32_t largest = 0;
    for (const std::string& packet : packets) largest = std::max(largest, getU32(packet, 0));
    movie.tracks = {{largest, kRate | kDctMono16, 7}};
    for (const std::string& packet : packets) {
      TestFrame frame;
      frame.sound = {packet};
      movie.frames.push_back(frame);
    }
    movieBytes_ = kFrameBytes * movie.frames.size();
    writeFile(name_, buildMovraFile(movie));
    reference_ = decodeDirectly();
  }

  // Every frame's sound straight from the track.
  std::string decodeDirectly() const {
    MovraReader* reader = MovraReaderOpen(name_.c_str(), 0x08004000);
    EXPECT_NE(reader, nullptr);
    if (!reader) return "";
    MovraReaderSetVideo(reader, 0);
    MovraTrack* track = MovraTrackOpen(reader, 0);
    std::string all;
    std::vector<char> frame(track->output_bytes);
    for (std::uint32_t k = 0; k < reader->frames; ++k) {
      all.append(frame.data(), MovraTrackDecode(track, reinterpret_cast<std::uint8_t*>(frame.data())));
      MovraReaderNext(reader);
    }
    MovraTrackClose(track);
    MovraReaderClose(reader);
    return all;
  }

  TempDir dir_;
  std::string name_ = dir_.file("movie.mvr");
  std::string reference_;
  std::uint64_t movieBytes_ = 0;  // the movie's duration in sound bytes
};

TEST_F(MovraSoundTest, TrackDeliversWhatTheTrackDecodesCutToTheMovie) {
  ASSERT_GT(reference_.size(), movieBytes_);
  // Pieces that never line up with the frames' 2048 bytes.
  for (const std::uint32_t piece : {1000u, 4096u, 70000u}) {
    SCOPED_TRACE(piece);
    SFile* sound = SFileOpen(name_.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->type, 6u);
    EXPECT_STREQ(sound->type_name, "");
    EXPECT_EQ(sound->source_rate, kRate);
    EXPECT_EQ(sound->source_bits, 16u);
    EXPECT_EQ(sound->source_channels, 1u);
    EXPECT_EQ(sound->length, movieBytes_);
    EXPECT_EQ(drainSound(sound, piece), reference_.substr(0, movieBytes_));
    SFileReset(sound);
    EXPECT_EQ(drainSound(sound, piece), reference_.substr(0, movieBytes_));
    SFileClose(sound);
  }
}

TEST_F(MovraSoundTest, StartAndEndCountVideoFrames) {
  struct Range {
    std::int32_t start, end;
    std::uint64_t from, bytes;
  };
  // A frame lasts 40 ms, 1764 bytes.
  const Range ranges[] = {
      {-1, 0, 0, movieBytes_},           // frame 1 starts at 0 ms
      {-3, 0, 2 * 1764, movieBytes_ - 2 * 1764},
      {-1, -25, 0, 44100},               // frame 25 ends after 1000 ms
      {-3, -4, 2 * 1764, 2 * 1764},      // frames 3 and 4
      {120, 0, 5292, movieBytes_ - 5292},  // milliseconds
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(std::to_string(r.start) + " " + std::to_string(r.end));
    SFile* sound = SFileOpen(name_.c_str(), 0, 0, 0, r.start, r.end, 0, 0, 0, 0, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->length, r.bytes);
    EXPECT_EQ(drainSound(sound, 3000), reference_.substr(r.from, r.bytes));
    SFileReset(sound);
    EXPECT_EQ(drainSound(sound, 5000), reference_.substr(r.from, r.bytes));
    SFileClose(sound);
  }
}

TEST_F(MovraSoundTest, NameWithoutExtensionFindsTheMovieAndAMissingTrackIsReported) {
  const std::string bare = dir_.file("movie");
  SFile* sound = SFileOpen(bare.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, keepError);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(std::string(sound->name), bare + ".wav");
  EXPECT_EQ(sound->type, 6u);
  SFileClose(sound);
  messagesOf.clear();
  EXPECT_EQ(SFileOpen(name_.c_str(), 0, 0, 0, 0, 0, 1, 0, 0, 0, keepError), nullptr);
  EXPECT_EQ(messagesOf, "No sound found in the Movra file.");
}

}  // namespace
}  // namespace zet::testing
