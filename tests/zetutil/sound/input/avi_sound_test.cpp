// Sound input from the audio streams of AVI files: files GStreamer's muxer
// makes at test time (skipped when GStreamer or its AVI plugin in
// /opt/zet-gst-plugins is missing) and files our AVI writer makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/zetutil/media/avi/avi_writer_fixture.h"
#include "tests/zetutil/sound/input/sound_fixtures.h"
#include "zetutil.h"

namespace zet::testing {
namespace {

constexpr const char* kPluginFolder = "/opt/zet-gst-plugins";

bool run(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

class AviSoundGStreamer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!run("command -v gst-launch-1.0")) GTEST_SKIP() << "gst-launch-1.0 is not installed";
    if (!std::filesystem::is_directory(kPluginFolder)) GTEST_SKIP() << kPluginFolder << " holds no AVI plugin";
    setenv("GST_PLUGIN_PATH", kPluginFolder, 1);
    setenv("GST_REGISTRY", dir_.file("registry.bin").c_str(), 1);
  }

  // The sound stream's bytes as GStreamer's demuxer gives them.
  std::string demuxedSound(const std::string& avi) {
    const std::string raw = dir_.file("sound.raw");
    EXPECT_TRUE(run("gst-launch-1.0 -q filesrc location='" + avi + "' ! avidemux name=d d.audio_0 ! filesink location='" +
                    raw + "'"));
    return readFile(raw);
  }

  TempDir dir_;
};

// Ten frames at 15 per second with 1470 samples of 22050 Hz 16-bit mono
// sound each; the sound header counts 14699 samples.
TEST_F(AviSoundGStreamer, SoundOfAMovieIsTheDemuxersCutToTheStreamLength) {
  const std::string avi = dir_.file("movie.avi");
  ASSERT_TRUE(run("gst-launch-1.0 -q videotestsrc num-buffers=10 ! "
                  "video/x-raw,format=BGR,width=32,height=16,framerate=15/1 ! avimux name=m ! filesink location='" +
                  avi + "' audiotestsrc num-buffers=10 samplesperbuffer=1470 ! "
                        "audio/x-raw,format=S16LE,rate=22050,channels=1 ! m."));
  const std::string theirs = demuxedSound(avi);
  ASSERT_EQ(theirs.size(), 29400u);
  struct Range {
    std::int32_t start, end;
    std::size_t from, bytes;
  } ranges[] = {
      {0, 0, 0, 29398},
      // Frame 3 starts 2 x 6666 / 100 = 133 ms in: 5865 bytes, 5864 whole.
      {-3, 0, 5864, 29398 - 5864},
      {-3, -4, 5864, 5864},  // to 266 ms
      {100, 200, 4410, 4410},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(std::to_string(r.start) + " " + std::to_string(r.end));
    SFile* sound = SFileOpen(avi.c_str(), 0, 0, 0, r.start, r.end, 0, 0, 0, 0, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->type, 3u);
    EXPECT_STREQ(sound->type_name, "AVI");
    EXPECT_EQ(sound->source_rate, 22050u);
    EXPECT_EQ(sound->length, r.bytes);
    EXPECT_EQ(drainSound(sound, 3000), theirs.substr(r.from, r.bytes));
    SFileReset(sound);
    EXPECT_EQ(drainSound(sound, 7000), theirs.substr(r.from, r.bytes));
    SFileClose(sound);
  }
}

TEST_F(AviSoundGStreamer, SoundOnlyFileIsRead) {
  const std::string avi = dir_.file("sound.avi");
  ASSERT_TRUE(run("gst-launch-1.0 -q audiotestsrc num-buffers=5 samplesperbuffer=1000 ! "
                  "audio/x-raw,format=S16LE,rate=11025,channels=2 ! avimux ! filesink location='" + avi + "'"));
  const std::string theirs = demuxedSound(avi);
  ASSERT_EQ(theirs.size(), 20000u);
  // Without video, frame numbers are milliseconds.
  SFile* sound = SFileOpen(avi.c_str(), 0, 0, 0, -100, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->type, 3u);
  EXPECT_EQ(sound->source_channels, 2u);
  const std::string read = drainSound(sound);
  SFileClose(sound);
  ASSERT_LE(read.size(), theirs.size() - 4408);
  EXPECT_EQ(read, theirs.substr(4408, read.size()));
  EXPECT_GE(read.size() + 4408, theirs.size() - 4);
}

TEST(AviSoundOurWriter, SoundPutBeforeEachFrameComesBackWhole) {
  TempDir dir;
  avi::testing::TestMovie movie = avi::testing::makeMovie(8, 6);
  avi::testing::addSound(movie, {400, 734, 0, 1102, 2, 900});
  const avi::AviSoundFormat format{11025, 8, 2};
  const std::string name = dir.file("ours.avi");
  ASSERT_GT(avi::testing::writeMovie(name, movie, avi::AviWriterSettings{}, &format), 0u);
  const std::vector<std::uint8_t> expected = avi::testing::allSound(movie, format.blockBytes());
  SFile* sound = SFileOpen(name.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->source_rate, 11025u);
  EXPECT_EQ(sound->source_bits, 8u);
  EXPECT_EQ(sound->source_channels, 2u);
  EXPECT_EQ(sound->length, expected.size());
  EXPECT_EQ(drainSound(sound, 500), std::string(expected.begin(), expected.end()));
  SFileClose(sound);
  // Without an extension the name is tried as ".wav", ".mvr", then ".avi".
  sound = SFileOpen(dir.file("ours").c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->type, 3u);
  SFileClose(sound);
  // The second audio stream does not exist.
  EXPECT_EQ(SFileOpen(name.c_str(), 0, 0, 0, 0, 0, 1, 0, 0, 0, nullptr), nullptr);
}

}  // namespace
}  // namespace zet::testing
