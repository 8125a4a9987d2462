// The AVI writer's files read by GStreamer's demuxer: uncompressed 8- and
// 24-bit frames decode to our blue, green and red exactly, the sound
// stream gives our bytes, and RLE8 files give one video buffer a frame
// (its RLE decoder is not installed). Skipped when GStreamer or its AVI
// plugin (extracted to /opt/zet-gst-plugins) is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/zetutil/media/avi/avi_writer_fixture.h"

namespace zet::avi {
namespace {

using testing::kHeight;
using testing::kWidth;
using testing::TestMovie;

// SetUp skips every test when this folder is absent, and otherwise puts it on GST_PLUGIN_PATH so
// GStreamer loads the AVI plugin from it.
constexpr const char* kPluginFolder = "/opt/zet-gst-plugins";

// The shell's `command -v` exits with 0 only when the command is found; its output is discarded.
bool hasCommand(const std::string& command) {
  return std::system(("command -v " + command + " > /dev/null 2>&1").c_str()) == 0;
}

// True only on exit status 0; stdout and stderr are both discarded, so a failed pipeline leaves no
// message behind.
bool run(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

// What the command prints.
std::string output(const std::string& command) {
  std::string text;
  // Reads stdout in 4096-byte pieces until fread returns 0; stderr is dropped, and a failed popen
  // gives an empty string.
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    pclose(pipe);
  }
  return text;
}

class AviWriterGStreamer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hasCommand("gst-launch-1.0")) GTEST_SKIP() << "gst-launch-1.0 is not installed";
    if (!std::filesystem::is_directory(kPluginFolder)) GTEST_SKIP() << kPluginFolder << " holds no AVI plugin";
    setenv("GST_PLUGIN_PATH", kPluginFolder, 1);
    // The registry is written into the test's temporary folder rather than a shared location.
    setenv("GST_REGISTRY", folder_.file("registry.bin").c_str(), 1);
  }
  // Names the demuxer "d" so callers can link its pads d.video_0 or d.audio_0; the path is
  // single-quoted for the shell.
  std::string demux(const std::string& avi) { return "gst-launch-1.0 -q filesrc location='" + avi + "' ! avidemux name=d "; }
  zet::testing::TempDir folder_;
};

TEST_F(AviWriterGStreamer, DecodesUncompressedFramesToOurColours) {
  // With 32 bits, makeMovie gives a pitch of (37 + 3) × 32 / 8 = 160 bytes, and expectedBgr takes
  // the pixel's first three bytes as blue, green, red.
  for (const std::uint32_t frameBits : {8u, 32u}) {
    const std::string avi = folder_.file("raw.avi"), bgrx = folder_.file("raw.bgrx");
    // Its demuxer hands palette changes on as frames: one palette throughout.
    const TestMovie movie = testing::makeMovie(frameBits, 6, false, false);
    ASSERT_GT(testing::writeMovie(avi, movie, {}), 0u);
    ASSERT_TRUE(run(demux(avi) + "d.video_0 ! queue ! decodebin ! videoconvert ! video/x-raw,format=BGRx ! filesink location='" +
                    bgrx + "'"))
        << frameBits;
    const std::string theirs = zet::testing::readFile(bgrx);
    const std::size_t pixels = std::size_t{kWidth} * kHeight;
    // BGRx has 4 bytes a pixel, so 6 frames of 37 × 11 = 407 pixels come to 9768 bytes.
    ASSERT_EQ(theirs.size(), movie.frames.size() * pixels * 4) << frameBits;
    for (std::size_t f = 0; f < movie.frames.size(); ++f) {
      std::vector<std::uint8_t> bgr;
      for (std::size_t i = 0; i < pixels; ++i) {
        const char* pixel = &theirs[(f * pixels + i) * 4];
        // Keeps blue, green and red and drops the padding byte.
        bgr.insert(bgr.end(), pixel, pixel + 3);
      }
      EXPECT_EQ(bgr, testing::expectedBgr(movie, f)) << frameBits << " bits, frame " << f;
    }
  }
}

TEST_F(AviWriterGStreamer, GivesOurSoundBytes) {
  const std::string avi = folder_.file("sound.avi"), pcm = folder_.file("sound.pcm");
  TestMovie movie = testing::makeMovie(32, 4);
  // The empty piece calls putSound with no bytes before frame 1; all sizes are multiples of 4, so
  // allSound keeps every byte: 77920 in all.
  testing::addSound(movie, {66160, 0, 5880, 5880});
  const AviSoundFormat sound{22050, 16, 2};
  ASSERT_GT(testing::writeMovie(avi, movie, {}, &sound), 0u);
  ASSERT_TRUE(run(demux(avi) + "d.audio_0 ! queue ! filesink location='" + pcm + "'"));
  const std::vector<std::uint8_t> expected = testing::allSound(movie, 4);
  EXPECT_EQ(zet::testing::readFile(pcm), std::string(expected.begin(), expected.end()));
}

TEST_F(AviWriterGStreamer, DemuxesOneBufferForEachRle8Frame) {
  const std::string avi = folder_.file("rle8.avi");
  const TestMovie movie = testing::makeMovie(8, 6, false, false);
  AviWriterSettings settings;
  settings.codec = AviCodec::Rle8;
  ASSERT_GT(testing::writeMovie(avi, movie, settings), 0u);
  const std::string printed = output("gst-launch-1.0 -v filesrc location='" + avi +
                                     "' ! avidemux name=d d.video_0 ! fakesink silent=false");
  std::size_t buffers = 0;
  // Each "chain " in fakesink's verbose output counts as one buffer; searching on from at + 1
  // finds the next one.
  for (std::size_t at = printed.find("chain "); at != std::string::npos; at = printed.find("chain ", at + 1)) ++buffers;
  EXPECT_EQ(buffers, movie.frames.size()) << printed;
}

}  // namespace
}  // namespace zet::avi
