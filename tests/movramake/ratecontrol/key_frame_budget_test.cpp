// The window's budget on a pan over a photograph: in the tuned mode the
// key frame gets the bytes it needs within its maximum, so that it comes
// out about as good as the frames that predict from it, while the movie
// keeps to its targets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "movramake.h"
#include "tests/support/temp_dir.h"
#include "tools/common/luma_psnr.h"
#include "tools/sample-scene/sample_scene.h"
#include "zetutil/movra/reader/movra_reader.h"

namespace movra {
namespace {

constexpr std::uint32_t kWidth = 320, kHeight = 240, kFrames = 24, kTarget = 1600, kMaximum = 3 * kTarget;

// A whole-pixel pan across the photograph: two pixels right and one down a
// frame, no noise.
std::vector<std::uint8_t> panFrame(const sample::Photograph& photo, std::uint32_t frame) {
  std::vector<std::uint8_t> pixels(std::size_t{kWidth} * kHeight * 4);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const std::uint8_t* from = &photo.rgb[((std::size_t{y} + frame) * photo.width + x + 2 * frame) * 3];
      std::uint8_t* to = &pixels[(std::size_t{y} * kWidth + x) * 4];
      to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = 255;
    }
  }
  return pixels;
}

struct Outcome {
  std::vector<double> psnr;              // each frame's luma PSNR
  std::vector<std::uint32_t> packets;    // each frame's packet bytes
};

Outcome encodePan(std::uint32_t tuning) {
  const std::optional<sample::Photograph> photo = sample::loadPpm(sample::mediaFolder() + "/hubble_deep_field.ppm");
  EXPECT_TRUE(photo && photo->width >= kWidth + 2 * kFrames && photo->height >= kHeight + kFrames);
  if (!photo) return {};
  std::vector<std::vector<std::uint8_t>> frames;
  for (std::uint32_t f = 0; f < kFrames; ++f) frames.push_back(panFrame(*photo, f));

  zet::testing::TempDir dir;
  const std::string name = dir.file("pan.mvr");
  MovraMakeSetTuning(tuning);
  MovraMakeHandle handle =
      MovraMake(name.c_str(), kWidth * 4, kWidth, kHeight, kFrames, 0, 0, 30, 1, 0, nullptr, 8, nullptr);
  MovraMakeSetTuning(kMovraTuningText);
  EXPECT_NE(handle, nullptr);
  if (!handle) return {};
  for (const std::vector<std::uint8_t>& frame : frames) MovraMakePutVideo(handle, kTarget, kMaximum, 0, frame.data());
  EXPECT_GT(MovraMakeClose(handle, 0), 0u);

  Outcome outcome;
  zet::MovraReader* reader = zet::MovraReaderOpen(name.c_str(), 0x08004000);
  EXPECT_NE(reader, nullptr);
  if (!reader) return {};
  std::vector<std::uint8_t> decoded(frames[0].size());
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    EXPECT_EQ(zet::MovraReaderDecode(reader), 0u) << "frame " << f;
    zet::MovraReaderBlit(reader, decoded.data(), kWidth * 4, kHeight, 0, 0, zet::kBlitFormat32);
    zet::tool::LumaError error;
    error.add(frames[f].data(), decoded.data(), kWidth, kHeight);
    outcome.psnr.push_back(error.psnr().value_or(0));
    outcome.packets.push_back((reader->frame_offsets[f + 1] & ~1u) - (reader->frame_offsets[f] & ~1u));
    zet::MovraReaderNext(reader);
  }
  zet::MovraReaderClose(reader);
  return outcome;
}

TEST(KeyFrameBudget, TunedKeyFrameOfAPanIsWithinTwoDecibelsOfTheMeanAndTheMovieKeepsItsTargets) {
  const Outcome pan = encodePan(kMovraTuningTuned);
  ASSERT_EQ(pan.psnr.size(), kFrames);
  double mean = 0, bytes = 0;
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    mean += pan.psnr[f] / kFrames;
    bytes += pan.packets[f];
    EXPECT_LE(pan.packets[f], kMaximum) << "frame " << f;
  }
  std::printf("tuned: frame 1 %.2f dB, mean %.2f dB, key frame %u bytes, packets %+.2f%% of the targets\n",
              pan.psnr[0], mean, pan.packets[0], 100 * (bytes / (kFrames * kTarget) - 1));
  EXPECT_GE(pan.psnr[0], mean - 2);
  EXPECT_NEAR(bytes / (kFrames * kTarget), 1.0, 0.01);
}

}  // namespace
}  // namespace movra
