// The AVI writer's files read by outside programs. GStreamer's demuxer:
// uncompressed 8- and 24-bit frames decode to our blue, green and red
// exactly, also past the first RIFF, the sound stream gives our bytes, and
// RLE8 files give one video buffer a frame (its RLE decoder is not
// installed); skipped when GStreamer or its AVI plugin (extracted to
// /opt/zet-gst-plugins) is missing. djpeg: every Motion JPEG frame is a
// JPEG file it reads, as close to the source as cjpeg's file at the same
// quality; skipped without djpeg and cjpeg.
#include <gtest/gtest.h>

#include <cmath>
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

constexpr const char* kPluginFolder = "/opt/zet-gst-plugins";

bool hasCommand(const std::string& command) {
  return std::system(("command -v " + command + " > /dev/null 2>&1").c_str()) == 0;
}

bool run(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

// What the command prints.
std::string output(const std::string& command) {
  std::string text;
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
    setenv("GST_REGISTRY", folder_.file("registry.bin").c_str(), 1);
  }
  std::string demux(const std::string& avi) {
    return "gst-launch-1.0 -q filesrc location='" + avi + "' ! avidemux name=d ";
  }
  zet::testing::TempDir folder_;
};

TEST_F(AviWriterGStreamer, DecodesUncompressedFramesToOurColours) {
  struct Case {
    std::uint32_t frameBits;
    std::uint64_t riffLimit;
  };
  // The last case goes on in OpenDML RIFF lists.
  for (const Case& c : {Case{8, kOpenDmlRiffBytes}, Case{32, kOpenDmlRiffBytes}, Case{32, 12000}}) {
    const std::uint32_t frameBits = c.frameBits;
    const std::string avi = folder_.file("raw.avi"), bgrx = folder_.file("raw.bgrx");
    // Its demuxer hands palette changes on as frames: one palette throughout.
    const TestMovie movie = testing::makeMovie(frameBits, 24, false, false);
    AviWriterSettings settings;
    settings.riffLimit = c.riffLimit;
    ASSERT_GT(testing::writeMovie(avi, movie, settings), 0u);
    ASSERT_TRUE(run(demux(avi) +
                    "d.video_0 ! queue ! decodebin ! videoconvert ! video/x-raw,format=BGRx ! filesink location='" +
                    bgrx + "'"))
        << frameBits;
    const std::string theirs = zet::testing::readFile(bgrx);
    const std::size_t pixels = std::size_t{kWidth} * kHeight;
    ASSERT_EQ(theirs.size(), movie.frames.size() * pixels * 4) << frameBits << " bits, RIFF limit " << c.riffLimit;
    for (std::size_t f = 0; f < movie.frames.size(); ++f) {
      std::vector<std::uint8_t> bgr;
      for (std::size_t i = 0; i < pixels; ++i) {
        const char* pixel = &theirs[(f * pixels + i) * 4];
        bgr.insert(bgr.end(), pixel, pixel + 3);
      }
      EXPECT_EQ(bgr, testing::expectedBgr(movie, f)) << frameBits << " bits, frame " << f;
    }
  }
}

TEST_F(AviWriterGStreamer, GivesOurSoundBytes) {
  // The second file goes on in OpenDML RIFF lists.
  for (const std::uint64_t riffLimit : {kOpenDmlRiffBytes, std::uint64_t{40000}}) {
    const std::string avi = folder_.file("sound.avi"), pcm = folder_.file("sound.pcm");
    TestMovie movie = testing::makeMovie(32, 8);
    testing::addSound(movie, {66160, 0, 5880, 5880, 5880, 5880, 5880, 5880});
    const AviSoundFormat sound{22050, 16, 2};
    AviWriterSettings settings;
    settings.riffLimit = riffLimit;
    ASSERT_GT(testing::writeMovie(avi, movie, settings, &sound), 0u);
    ASSERT_TRUE(run(demux(avi) + "d.audio_0 ! queue ! filesink location='" + pcm + "'"));
    const std::vector<std::uint8_t> expected = testing::allSound(movie, 4);
    EXPECT_EQ(zet::testing::readFile(pcm), std::string(expected.begin(), expected.end())) << riffLimit;
  }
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
  for (std::size_t at = printed.find("chain "); at != std::string::npos; at = printed.find("chain ", at + 1)) ++buffers;
  EXPECT_EQ(buffers, movie.frames.size()) << printed;
}

double psnr(const std::string& a, const std::string& b) {
  double squares = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int difference = static_cast<std::uint8_t>(a[i]) - static_cast<std::uint8_t>(b[i]);
    squares += difference * difference;
  }
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / std::max(squares, 1e-9));
}

// The pixels of a binary PPM of kWidth × kHeight (red, green, blue).
std::string ppmPixels(const std::string& ppm) { return ppm.substr(ppm.size() - std::size_t{3} * kWidth * kHeight); }

// Each video chunk's data, in file order ("00dc" ids are not found inside
// JPEG data here: the test pictures are small and smooth).
std::vector<std::string> videoChunks(const std::string& file) {
  std::vector<std::string> chunks;
  for (std::size_t at = file.find("00dc", file.find("movi")); at != std::string::npos && at + 8 <= file.size();
       at = file.find("00dc", at + 8)) {
    std::uint32_t size = 0;
    for (std::size_t i = 4; i-- > 0;) size = size << 8 | static_cast<std::uint8_t>(file[at + 4 + i]);
    if (file.compare(at + 8, 2, "\xFF\xD8") != 0) continue;  // an idx1 entry
    chunks.push_back(file.substr(at + 8, size));
  }
  return chunks;
}

TEST(AviWriterDjpeg, MotionJpegFramesAreAsGoodAsCjpegsAtTheSameQuality) {
  if (!hasCommand("djpeg") || !hasCommand("cjpeg")) GTEST_SKIP() << "djpeg or cjpeg is not installed";
  zet::testing::TempDir folder;
  const std::string avi = folder.file("mjpg.avi"), jpeg = folder.file("frame.jpg"), ppm = folder.file("frame.ppm"),
                    source = folder.file("source.ppm"), theirs = folder.file("cjpeg.jpg");
  const TestMovie movie = testing::makeMovie(32, 3, true);
  for (const std::int32_t quality : {50, 90}) {
    AviWriterSettings settings;
    settings.codec = AviCodec::MotionJpeg;
    settings.jpegQuality = quality;
    ASSERT_GT(testing::writeMovie(avi, movie, settings), 0u);
    const std::vector<std::string> chunks = videoChunks(zet::testing::readFile(avi));
    ASSERT_EQ(chunks.size(), movie.frames.size());
    for (std::size_t f = 0; f < chunks.size(); ++f) {
      std::string rgb;
      const std::vector<std::uint8_t> bgr = testing::expectedBgr(movie, f);
      for (std::size_t i = 0; i < bgr.size(); i += 3) {
        rgb += {static_cast<char>(bgr[i + 2]), static_cast<char>(bgr[i + 1]), static_cast<char>(bgr[i])};
      }
      zet::testing::writeFile(source,
                              "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n" + rgb);
      zet::testing::writeFile(jpeg, chunks[f]);
      ASSERT_TRUE(run("djpeg -pnm -outfile '" + ppm + "' '" + jpeg + "'")) << "frame " << f;
      const double ours = psnr(ppmPixels(zet::testing::readFile(ppm)), rgb);
      ASSERT_TRUE(run("cjpeg -quality " + std::to_string(quality) + " -outfile '" + theirs + "' '" + source + "'"));
      ASSERT_TRUE(run("djpeg -pnm -outfile '" + ppm + "' '" + theirs + "'"));
      const double cjpeg = psnr(ppmPixels(zet::testing::readFile(ppm)), rgb);
      EXPECT_GE(ours, cjpeg - 1.0) << "quality " << quality << ", frame " << f;
    }
  }
}

}  // namespace
}  // namespace zet::avi
