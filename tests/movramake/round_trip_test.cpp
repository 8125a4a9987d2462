// Every file the encoder writes decodes, with the house video reader, to
// exactly the pictures the encoder itself rebuilt as its references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "movramake/api/encoder_handle.h"
#include "movramake/api/tuning.h"
#include "zetutil/movra/format/movra_format.h"
#include "zetutil/movra/reader/movra_reader.h"
#include "zetutil/movra/sound/movra_track.h"
#include "movramake.h"
#include "tests/support/temp_dir.h"
#include "tests/movramake/test_movie.h"

namespace movra {
namespace {

// Holds one copy of each plane of a rebuilt picture; planes the picture code leaves out stay
// empty, and the comparison skips them.
struct Reconstruction {
  std::array<std::vector<std::uint8_t>, kPlaneCount> planes;
};

struct Capture {
  std::vector<Reconstruction> frames;
};
// Global because the encoder's callback gets no pointer to the test's data; each round-trip test
// points it at its own Capture before calling MovraMake.
Capture* capture = nullptr;

// Copies the encoder's current reference reconstruction. Chroma planes are chromaBytes() long and
// the rest lumaBytes(); a null plane pointer means the movie has no such plane, so that slot stays
// empty.
void keep(const Encoder& encoder) {
  Reconstruction frame;
  const PlaneGeometry& g = encoder.settings.planes;
  const FramePlanes& planes = encoder.reconstructed[encoder.reference];
  for (unsigned p = 0; p < kPlaneCount; ++p) {
    if (!planes.plane[p]) continue;
    const std::size_t bytes = p == kCr || p == kCb ? g.chromaBytes() : g.lumaBytes();
    frame.planes[p].assign(planes.plane[p], planes.plane[p] + bytes);
  }
  capture->frames.push_back(std::move(frame));
}

// Acts only on notices of kind 1 whose text is "Compressing". Once a frame has been written, the
// reference holds the previous frame's rebuild, so a movie of n frames gives n - 1 captures here;
// the final keep after the frame loop supplies the last one, and the count check there depends on
// this.
int32_t ZET_CALL keepReferences(uint32_t kind, void* subject, const char* text) {
  if (kind != 1 || std::strcmp(text, "Compressing") != 0) return 0;
  const Encoder& encoder = *encoderOf(static_cast<MovraMakeHandle>(subject));
  if (encoder.head.frames_written > 0) keep(encoder);
  return 0;
}

struct MovieCase {
  const char* what;
  std::uint32_t width, height, frames, pictureCode, window, keyInterval;
};

// The tuned mode at each effort, and the text's decisions.
std::vector<std::uint32_t> everyTuning() {
  // The text mode comes first, then the tuned flag with each effort from 1 to kMaxTuningEffort
  // shifted into place. The name generator reads the effort back by shifting right alone, so a
  // name shows the bare effort only while the tuned flag sits below kMovraTuningEffortShift.
  std::vector<std::uint32_t> words{kMovraTuningText};
  for (std::uint32_t effort = 1; effort <= kMaxTuningEffort; ++effort) {
    words.push_back(kMovraTuningTuned | effort << kMovraTuningEffortShift);
  }
  return words;
}

// Sets the process's tuning for one test and restores the text's decisions.
class TuningScope {
 public:
  // The tuning is process-wide, so the destructor puts the text mode back even when an ASSERT
  // leaves the test early; copying is deleted so that only one restore happens.
  explicit TuningScope(std::uint32_t word) { MovraMakeSetTuning(word); }
  ~TuningScope() { MovraMakeSetTuning(kMovraTuningText); }
  TuningScope(const TuningScope&) = delete;
  TuningScope& operator=(const TuningScope&) = delete;
};

class RoundTrip : public ::testing::TestWithParam<std::tuple<MovieCase, std::uint32_t>> {};

// The reader keeps the planes of its current set in one block: luma first, Cr right after
// luma_pitch x luma_rows bytes, and Cb one chroma plane further on. With pitches 64 and 32 and
// rows 48 and 24, Cr starts at 3072 and Cb at 3840. Alpha comes from a separate block with the
// luma pitch. Only width bytes of each row are copied, which drops the row padding so the result
// lines up with the packed capture.
std::vector<std::uint8_t> decodedPlane(const zet::MovraReader& reader, unsigned plane, std::uint32_t width,
                                       std::uint32_t height) {
  const std::uint8_t* set = plane == kAlpha ? reader.alpha_planes[reader.current_set] : reader.planes[reader.current_set];
  std::size_t offset = 0, pitch = reader.luma_pitch;
  if (plane == kCr || plane == kCb) {
    pitch = reader.chroma_pitch;
    offset = std::size_t{reader.luma_pitch} * reader.luma_rows +
             (plane == kCb ? std::size_t{reader.chroma_pitch} * reader.chroma_rows : 0);
  }
  std::vector<std::uint8_t> out(std::size_t{width} * height);
  for (std::uint32_t y = 0; y < height; ++y) std::memcpy(&out[y * width], set + offset + y * pitch, width);
  return out;
}

TEST_P(RoundTrip, DecodesToTheEncodersOwnReconstruction) {
  const auto& [movie, tuning] = GetParam();
  const TuningScope tuned(tuning);
  zet::testing::TempDir dir;
  const std::string name = dir.file("movie.mvr");
  Capture captured;
  capture = &captured;
  MovraMakeHandle handle = MovraMake(name.c_str(), static_cast<int32_t>(movie.width * 4), movie.width, movie.height,
                                     movie.frames, movie.keyInterval, movie.pictureCode, 15, 1, 0, nullptr,
                                     movie.window, keepReferences);
  ASSERT_NE(handle, nullptr);
  const Encoder& encoder = *encoderOf(handle);
  const PlaneGeometry g = encoder.settings.planes;
  // The target grows with the area: 64 x 48 gives 1024 + 200 = 1224 bytes, with a maximum of three
  // times that.
  const std::uint32_t frameBytes = movie.width * movie.height / 3 + 200;
  for (std::uint32_t f = 0; f < movie.frames; ++f) {
    const std::vector<std::uint8_t> picture = testing::scenePicture(movie.width, movie.height, f);
    MovraMakePutVideo(handle, frameBytes, frameBytes * 3, 0, picture.data());
  }
  // No notice follows the last frame, so its reconstruction is taken here, after all frames are
  // put and before the handle closes.
  keep(encoder);
  ASSERT_EQ(captured.frames.size(), movie.frames);
  ASSERT_GT(MovraMakeClose(handle, 0), 0u);

  zet::MovraReader* reader = zet::MovraReaderOpen(name.c_str(), 0x08104000);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(reader->frames, movie.frames);
  for (std::uint32_t f = 0; f < movie.frames; ++f) {
    ASSERT_EQ(zet::MovraReaderDecode(reader), 0u) << "frame " << f;
    for (unsigned p = 0; p < kPlaneCount; ++p) {
      const std::vector<std::uint8_t>& expected = captured.frames[f].planes[p];
      // An empty capture means the picture code has no such plane.
      if (expected.empty()) continue;
      const bool chroma = p == kCr || p == kCb;
      const std::vector<std::uint8_t> decoded =
          decodedPlane(*reader, p, chroma ? g.chromaWidth : g.lumaWidth, chroma ? g.chromaHeight : g.lumaHeight);
      ASSERT_EQ(decoded, expected) << "frame " << f << " plane " << p;
    }
    zet::MovraReaderNext(reader);
  }
  zet::MovraReaderClose(reader);
}

// Six movies times one text mode plus kMaxTuningEffort tuned efforts; the names read like
// oddSizeText or colourTunedEffort2.
INSTANTIATE_TEST_SUITE_P(
    Movies, RoundTrip,
    ::testing::Combine(
        ::testing::Values(MovieCase{"colour", 64, 48, 6, 0, 3, 0}, MovieCase{"grey", 48, 32, 4, 100, 2, 0},
                          MovieCase{"alpha", 40, 24, 4, 1000, 2, 3}, MovieCase{"greyAlpha", 32, 32, 3, 1100, 8, 0},
                          MovieCase{"oddSize", 33, 17, 5, 0, 4, 2}, MovieCase{"scaleMode4", 50, 30, 3, 4, 2, 0}),
        ::testing::ValuesIn(everyTuning())),
    [](const ::testing::TestParamInfo<std::tuple<MovieCase, std::uint32_t>>& movieInfo) {
      const std::uint32_t tuning = std::get<1>(movieInfo.param);
      return std::string(std::get<0>(movieInfo.param).what) +
             (tuning == kMovraTuningText ? "Text" : "TunedEffort" + std::to_string(tuning >> kMovraTuningEffortShift));
    });

// A flat field of one colour, coded in the tuned mode with bytes to spare,
// decodes to 32-bit pixels within one step of the source in every channel:
// the intake allows for the decoder's truncating conversion. (The text's
// formulas truncate too, and come back up to three steps low.)
TEST(TunedColour, FlatFieldsOfGreysAndPrimariesComeBackWithinOneStep) {
  constexpr std::uint32_t kSide = 16;
  struct Colour {
    std::uint8_t red, green, blue;
  };
  std::vector<Colour> colours;
  // The loop runs 0, 16, …, 256, and the last level is clamped to 255, which gives 17 greys; with
  // the six colours below that makes 23 colours.
  for (int level = 0; level <= 256; level += 16) {
    const auto grey = static_cast<std::uint8_t>(std::min(level, 255));
    colours.push_back({grey, grey, grey});
  }
  for (const Colour primary : {Colour{255, 0, 0}, Colour{0, 255, 0}, Colour{0, 0, 255}, Colour{255, 255, 0},
                               Colour{0, 255, 255}, Colour{255, 0, 255}}) {
    colours.push_back(primary);
  }
  const TuningScope tuned(kMovraTuningTuned);
  zet::testing::TempDir dir;
  // Code 0 keeps colour and code 100 keeps grey, as the expected values further down show.
  for (const std::uint32_t pictureCode : {0u, 100u}) {
    for (const Colour colour : colours) {
      // The same path is reused for every colour; each handle is closed, and the reader too,
      // before the next movie overwrites the file.
      const std::string name = dir.file("flat.mvr");
      std::vector<std::uint8_t> picture(kSide * kSide * 4);
      for (std::size_t i = 0; i < picture.size(); i += 4) {
        // The pixels are stored blue, green, red, then alpha, the order the blit gives back.
        picture[i] = colour.blue, picture[i + 1] = colour.green, picture[i + 2] = colour.red, picture[i + 3] = 255;
      }
      MovraMakeHandle handle =
          MovraMake(name.c_str(), kSide * 4, kSide, kSide, 1, 0, pictureCode, 15, 1, 0, nullptr, 2, nullptr);
      ASSERT_NE(handle, nullptr);
      // A single 16 x 16 frame gets a target of 4000 bytes and a maximum of 8000, far more than a
      // flat field needs, so the bit budget should not affect the colour.
      MovraMakePutVideo(handle, 4000, 8000, 1, picture.data());
      ASSERT_GT(MovraMakeClose(handle, 0), 0u);

      zet::MovraReader* reader = zet::MovraReaderOpen(name.c_str(), 0x08004000);
      ASSERT_NE(reader, nullptr);
      ASSERT_EQ(zet::MovraReaderDecode(reader), 0u);
      std::vector<std::uint8_t> decoded(picture.size());
      zet::MovraReaderBlit(reader, decoded.data(), kSide * 4, kSide, 0, 0, zet::kBlitFormat32);
      zet::MovraReaderClose(reader);
      // A grey movie shows the source's luma.
      const int luma = static_cast<int>(std::lround(0.299 * colour.red + 0.587 * colour.green + 0.114 * colour.blue));
      // The order is blue, green, red, matching the pixel bytes; the message prints 2 - c to
      // report the channel in R, G, B order.
      const int wanted[3] = {pictureCode ? luma : colour.blue, pictureCode ? luma : colour.green,
                             pictureCode ? luma : colour.red};
      for (std::size_t i = 0; i < decoded.size(); i += 4) {
        for (unsigned c = 0; c < 3; ++c) {
          ASSERT_LE(std::abs(decoded[i + c] - wanted[c]), 1)
              << "R, G, B " << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue}
              << " picture code " << pictureCode << " channel " << 2 - c << " pixel " << i / 4;
        }
      }
    }
  }
}

}  // namespace
}  // namespace movra

namespace movra {
namespace {

std::uint32_t ZET_CALL toneSound(void*, uint32_t, void* buffer, uint32_t bytes) {
  // Static so that the sine carries on across calls instead of restarting with each buffer; it
  // fills bytes / 2 samples and always reports the full request as delivered.
  static std::uint32_t sample = 0;
  auto* out = static_cast<std::int16_t*>(buffer);
  for (uint32_t i = 0; i < bytes / 2; ++i, ++sample) {
    out[i] = static_cast<std::int16_t>(8000 * std::sin(sample * 0.05));
  }
  return bytes;
}

TEST(RoundTripSound, PacketsCarryTheWholeTrackAndTheVideoStillDecodes) {
  zet::testing::TempDir dir;
  const std::string name = dir.file("sound.mvr");
  constexpr std::uint32_t kFrames = 20, kWidth = 32, kHeight = 16;
  // Id 42 and rate 22050 are read back below as the track id and part of its format word.
  MovraMakeTrack track{42, 22050, 16, 1, 30, 0, toneSound};
  MovraMakeHandle handle = MovraMake(name.c_str(), kWidth * 4, kWidth, kHeight, kFrames, 0, 100, 15, 1, 1, &track, 4,
                                     nullptr);
  ASSERT_NE(handle, nullptr);
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    const std::vector<std::uint8_t> picture = testing::scenePicture(kWidth, kHeight, f);
    MovraMakePutVideo(handle, 300, 900, 0, picture.data());
  }
  ASSERT_GT(MovraMakeClose(handle, 0), 0u);

  zet::MovraReader* reader = zet::MovraReaderOpen(name.c_str(), 0x08104000);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(reader->tracks, 1u);
  zet::MovraTrack* sound = zet::MovraTrackOpen(reader, 0);
  ASSERT_NE(sound, nullptr);
  std::vector<std::uint8_t> pcm(sound->output_bytes);
  std::vector<std::int16_t> heard;
  EXPECT_EQ(reader->track_id[0], 42u);
  EXPECT_EQ(reader->track_format[0], 22050u | 0x40000000u | 0x10000000u);
  std::uint64_t decoded = 0;
  std::uint32_t largest = 0;
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    std::uint32_t size = 0, bytes = 0;
    // Each frame buffer begins with a four-byte size; when that size is nonzero, the next four
    // bytes give the frame's sound bytes, and MovraTrackDecode must return that same count. memcpy
    // reads the words without assuming alignment.
    std::memcpy(&size, reader->frame_buffer, 4);
    if (size != 0) std::memcpy(&bytes, reader->frame_buffer + 4, 4);
    decoded += bytes;
    largest = std::max(largest, bytes);
    const std::uint32_t got = zet::MovraTrackDecode(sound, pcm.data());
    EXPECT_EQ(got, bytes) << "frame " << f;
    const auto* samples = reinterpret_cast<const std::int16_t*>(pcm.data());
    heard.insert(heard.end(), samples, samples + got / 2);
    // Sound for a frame is taken before the video decode and the step to the next frame.
    ASSERT_EQ(zet::MovraReaderDecode(reader), 0u) << "frame " << f;
    zet::MovraReaderNext(reader);
  }
  // 44100 bytes a second for 20 frames at 15 frames a second.
  EXPECT_EQ(decoded, (44100u * kFrames / 15 + 3) & ~3u);
  // The stored buffer size must equal the largest sound payload of any single frame.
  EXPECT_EQ(reader->track_buffer_size[0], largest);
  // The tone comes back: its loudness survives the coding.
  double energy = 0;
  for (const std::int16_t sample : heard) energy += static_cast<double>(sample) * sample;
  const double rms = std::sqrt(energy / static_cast<double>(heard.size()));
  // A sine of amplitude 8000 has an RMS of about 5657; the coded tone must land within 20% of
  // that, between about 4525 and 6788.
  EXPECT_GT(rms, 8000 / std::sqrt(2.0) * 0.8);
  EXPECT_LT(rms, 8000 / std::sqrt(2.0) * 1.2);
  zet::MovraTrackClose(sound);
  zet::MovraReaderClose(reader);
}

}  // namespace
}  // namespace movra
