// AVI files made by GStreamer's muxer read as GStreamer reads them:
// uncompressed frames exactly as its decode to BGRx, Motion JPEG frames as
// close to the source as djpeg's decode of the same chunks, and the sound
// stream's share of each frame from its header. Skipped when GStreamer or
// its AVI and JPEG plugins (extracted to /opt/zet-gst-plugins) are missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "zetutil/media/avi/avi_reader.h"

namespace zet::avi {
namespace {

// SetUp points GST_PLUGIN_PATH here, so the AVI and JPEG elements come from this folder.
constexpr const char* kPluginFolder = "/opt/zet-gst-plugins";
// These three must match the caps and buffer count written into muxCommand.
constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 48;
constexpr std::uint32_t kFrames = 10;

bool hasCommand(const std::string& command) {
  // The shell's command -v exits 0 only when it finds the program; its output is thrown away.
  return std::system(("command -v " + command + " > /dev/null 2>&1").c_str()) == 0;
}

bool run(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

// Ten frames of the test pattern with S16LE mono sound, `encoder` between
// the picture and the muxer.
std::string muxCommand(const std::string& encoder, const std::string& output) {
  // Video and sound branches meet at the muxer named m. 1470 samples at 22050 Hz is one frame at
  // 15 frames a second (22050 / 15 = 1470). encoder must be empty or end with " ! ".
  return "gst-launch-1.0 -q videotestsrc num-buffers=10 ! video/x-raw,format=BGR,width=64,height=48,framerate=15/1 ! " +
         encoder + "avimux name=m ! filesink location='" + output +
         "' audiotestsrc num-buffers=10 samplesperbuffer=1470 ! audio/x-raw,format=S16LE,rate=22050,channels=1 ! m.";
}

// Our frames as blue, green, red triples, top-down.
std::vector<std::vector<std::uint8_t>> ourFrames(const std::string& name) {
  std::unique_ptr<AviReader> reader;
  std::string reason;
  EXPECT_EQ(AviReader::open(name.c_str(), reader, reason), AviOpenResult::Opened) << reason;
  std::vector<std::vector<std::uint8_t>> frames;
  // A failed open returns no frames, which the callers' size checks then report.
  if (!reader) return frames;
  EXPECT_EQ(reader->frameCount(), kFrames);
  for (std::uint32_t frame = 0; frame < reader->frameCount(); ++frame) {
    EXPECT_TRUE(reader->decodeFrame(frame)) << frame;
    const still::ImageDescriptor& picture = reader->picture();
    EXPECT_EQ(picture.bits(), 24u);
    EXPECT_EQ(picture.width(), kWidth);
    EXPECT_EQ(picture.height(), kHeight);
    std::vector<std::uint8_t> pixels;
    // Copying exactly 3 × kWidth bytes per row leaves any row padding out, so frames compare byte
    // for byte with GStreamer's.
    for (std::uint32_t y = 0; y < kHeight; ++y)
      pixels.insert(pixels.end(), picture.row(y), picture.row(y) + 3 * kWidth);
    frames.push_back(pixels);
  }
  return frames;
}

// The sound header says 14699 samples, though the chunks hold 1470 a
// frame: 14699 × 16 × 1 / 8 / 10.
void expectSoundFacts(const std::string& name) {
  std::unique_ptr<AviReader> reader;
  std::string reason;
  AviReader::open(name.c_str(), reader, reason);
  ASSERT_TRUE(reader && reader->audio());
  const AviAudioStream& audio = *reader->audio();
  EXPECT_EQ(audio.formatTag, 1);
  EXPECT_EQ(audio.channels, 1);
  EXPECT_EQ(audio.sampleRate, 22050u);
  EXPECT_EQ(audio.bits, 16);
  EXPECT_TRUE(audio.hasSound());
  // 14699 × 16 × 1 / 8 / 10 is 2939.8, kept as 2939, while each chunk holds 1470 × 2 = 2940 bytes,
  // hence soundBytes of 29400.
  EXPECT_EQ(reader->averageSoundBytesPerFrame(), 2939u) << "sound length " << audio.length;
  EXPECT_EQ(reader->frameBytes(0), reader->storedBytes(0) + 2939u);
  EXPECT_EQ(reader->soundBytes(), 2940u * kFrames);
  // Cross-multiplying accepts 15/1 or any equal fraction the muxer writes.
  EXPECT_EQ(reader->video().rateNum * 1u, 15u * reader->video().rateDen);
}

double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double squares = 0;
  for (std::size_t i = 0; i < a.size(); ++i) squares += (a[i] - b[i]) * (a[i] - b[i]);
  // The differences are taken as int, so no byte wraps; the 1e-9 floor keeps identical images at a
  // finite value instead of dividing by zero.
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / std::max(squares, 1e-9));
}

// The pixels of a binary PPM as blue, green, red triples.
std::vector<std::uint8_t> ppmAsBgr(const std::string& ppm) {
  std::size_t at = 0;
  int fields = 0;
  while (fields < 4 && at < ppm.size()) {  // magic, width, height, maximum
    while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    ++fields;
  }
  // Skips the single whitespace byte after the maximum. Pixels follow at one byte per sample, red,
  // green, blue, and are reversed here into blue, green, red.
  ++at;
  std::vector<std::uint8_t> bgr;
  for (std::size_t i = at; i + 2 < ppm.size(); i += 3)
    bgr.insert(bgr.end(), {static_cast<std::uint8_t>(ppm[i + 2]), static_cast<std::uint8_t>(ppm[i + 1]),
                           static_cast<std::uint8_t>(ppm[i])});
  return bgr;
}

// Each frame's JPEG data: the video chunks ("00db" as this muxer names
// them, or "00dc") that start with a start-of-image marker.
std::vector<std::string> jpegChunks(const std::string& file) {
  std::vector<std::string> chunks;
  for (std::size_t at = file.find("00d"); at != std::string::npos && at + 10 <= file.size();
       at = file.find("00d", at + 3)) {
    // A chunk id is four bytes and its little-endian length the next four, so data starts at at +
    // 8. at + 10 <= size ensures the id, length and marker are readable.
    if ((file[at + 3] != 'b' && file[at + 3] != 'c') || file.compare(at + 8, 2, "\xFF\xD8") != 0) continue;
    const auto byte = [&](std::size_t i) { return std::uint32_t{static_cast<std::uint8_t>(file[at + 4 + i])}; };
    chunks.push_back(file.substr(at + 8, byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24));
  }
  return chunks;
}

class AviGStreamer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!hasCommand("gst-launch-1.0")) GTEST_SKIP() << "gst-launch-1.0 is not installed";
    if (!std::filesystem::is_directory(kPluginFolder))
      GTEST_SKIP() << kPluginFolder << " holds no AVI and JPEG plugins";
    setenv("GST_PLUGIN_PATH", kPluginFolder, 1);
    // The plugin registry cache is kept in the test's own temporary folder rather than the user's.
    setenv("GST_REGISTRY", folder_.file("registry.bin").c_str(), 1);
  }
  zet::testing::TempDir folder_;
};

TEST_F(AviGStreamer, UncompressedFramesEqualGStreamersDecode) {
  const std::string avi = folder_.file("raw.avi"), bgrx = folder_.file("raw.bgrx");
  ASSERT_TRUE(run(muxCommand("", avi)));
  ASSERT_TRUE(run("gst-launch-1.0 -q filesrc location='" + avi +
                  "' ! avidemux name=d d.video_0 ! queue ! decodebin ! videoconvert ! video/x-raw,format=BGRx ! "
                  "filesink location='" +
                  bgrx + "'"));
  const std::string theirs = zet::testing::readFile(bgrx);
  // GStreamer's BGRx has 4 bytes a pixel, so 10 × 64 × 48 × 4 = 122880 bytes.
  ASSERT_EQ(theirs.size(), std::size_t{kFrames} * kWidth * kHeight * 4);
  const std::vector<std::vector<std::uint8_t>> ours = ourFrames(avi);
  ASSERT_EQ(ours.size(), kFrames);
  for (std::uint32_t frame = 0; frame < kFrames; ++frame) {
    std::vector<std::uint8_t> expected;
    for (std::size_t pixel = 0; pixel < std::size_t{kWidth} * kHeight; ++pixel) {
      // Frame f, pixel p starts at (f × 3072 + p) × 4, e.g. frame 1, pixel 0 at 12288. Its first
      // three bytes are blue, green, red, and the padding byte is dropped.
      const std::size_t at = (frame * std::size_t{kWidth} * kHeight + pixel) * 4;
      expected.insert(expected.end(), theirs.begin() + static_cast<std::ptrdiff_t>(at),
                      theirs.begin() + static_cast<std::ptrdiff_t>(at + 3));
    }
    EXPECT_EQ(ours[frame], expected) << "frame " << frame;
  }
  expectSoundFacts(avi);
}

TEST_F(AviGStreamer, MotionJpegFramesAreAsCloseToTheSourceAsDjpegs) {
  if (!hasCommand("djpeg")) GTEST_SKIP() << "djpeg is not installed";
  const std::string raw = folder_.file("raw.avi"), motion = folder_.file("mjpg.avi");
  // The uncompressed file, read by our reader, gives the reference pictures; the test above ties
  // that reading to GStreamer's decode.
  ASSERT_TRUE(run(muxCommand("", raw)));
  ASSERT_TRUE(run(muxCommand("jpegenc ! ", motion)));
  const std::vector<std::vector<std::uint8_t>> sources = ourFrames(raw), ours = ourFrames(motion);
  const std::vector<std::string> chunks = jpegChunks(zet::testing::readFile(motion));
  ASSERT_EQ(sources.size(), kFrames);
  ASSERT_EQ(ours.size(), kFrames);
  ASSERT_EQ(chunks.size(), kFrames);
  for (std::uint32_t frame = 0; frame < kFrames; ++frame) {
    const std::string jpeg = folder_.file("frame.jpg"), ppm = folder_.file("frame.ppm");
    zet::testing::writeFile(jpeg, chunks[frame]);
    ASSERT_TRUE(run("djpeg -pnm -outfile '" + ppm + "' '" + jpeg + "'"));
    const std::vector<std::uint8_t> djpeg = ppmAsBgr(zet::testing::readFile(ppm));
    ASSERT_EQ(djpeg.size(), sources[frame].size());
    const double ourPsnr = psnr(ours[frame], sources[frame]), djpegPsnr = psnr(djpeg, sources[frame]);
    // Ours may fall at most 1 dB below djpeg's quality on the same chunk. The 25 dB floor on djpeg
    // catches a broken encode that would make both comparisons meaningless.
    EXPECT_GE(ourPsnr, djpegPsnr - 1.0) << "frame " << frame;
    EXPECT_GT(djpegPsnr, 25.0) << "frame " << frame;
  }
  expectSoundFacts(motion);
}

}  // namespace
}  // namespace zet::avi
