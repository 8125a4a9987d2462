// The luma PSNR every tool and benchmark reports: its formula on pictures
// made in code, and a house video file decoded to RGB through it.
#include "tools/common/luma_psnr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "movramake.h"
#include "tests/support/temp_dir.h"

namespace {

using Picture = std::vector<std::uint8_t>;

constexpr std::uint32_t kWidth = 64, kHeight = 48;

Picture gradient() {
  Picture pixels(std::size_t{kWidth} * kHeight * 4);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &pixels[(std::size_t{y} * kWidth + x) * 4];
      // Within 20..240, so the offsets below never wrap.
      p[0] = static_cast<std::uint8_t>(20 + x * 3), p[1] = static_cast<std::uint8_t>(20 + y * 4);
      p[2] = static_cast<std::uint8_t>(20 + x * 2 + y * 2), p[3] = 255;
    }
  }
  return pixels;
}

Picture offsetBy(const Picture& pixels, int blue, int green, int red) {
  Picture moved = pixels;
  for (std::size_t i = 0; i < moved.size(); i += 4) {
    moved[i] = static_cast<std::uint8_t>(moved[i] + blue);
    moved[i + 1] = static_cast<std::uint8_t>(moved[i + 1] + green);
    moved[i + 2] = static_cast<std::uint8_t>(moved[i + 2] + red);
  }
  return moved;
}

TEST(LumaError, WeighsRedGreenAndBlueAsTheStatedFormulaAndPoolsFrames) {
  const Picture source = gradient();
  struct Case {
    int blue, green, red;
    double lumaStep;
  };
  for (const Case& c : {Case{1, 1, 1, 1.0}, Case{0, 0, 10, 2.99}, Case{0, 10, 0, 5.87}, Case{10, 0, 0, 1.14},
                        Case{10, 0, -10, 1.85}}) {
    zet::tool::LumaError error;
    error.add(source.data(), offsetBy(source, c.blue, c.green, c.red).data(), kWidth, kHeight);
    EXPECT_NEAR(*error.psnr(), 20 * std::log10(255.0 / c.lumaStep), 1e-9) << c.blue << " " << c.green << " " << c.red;
  }
  // One exact frame and one a step off in every channel: one mean over both.
  zet::tool::LumaError pooled;
  pooled.add(source.data(), source.data(), kWidth, kHeight);
  pooled.add(source.data(), offsetBy(source, 1, 1, 1).data(), kWidth, kHeight);
  EXPECT_NEAR(*pooled.psnr(), 10 * std::log10(255.0 * 255.0 * 2), 1e-9);
}

TEST(LumaError, IsEmptyWithoutPixelsAnd99DecibelsForIdenticalLuma) {
  zet::tool::LumaError error;
  EXPECT_FALSE(error.psnr());
  const Picture source = gradient();
  error.add(source.data(), source.data(), kWidth, kHeight);
  EXPECT_EQ(error.psnr(), 99.0);
}

TEST(LumaPsnr, ComparesTheMovieDecodedToRgbFrameByFrame) {
  zet::testing::TempDir folder;
  const std::string movie = folder.file("gradient.mvr");
  const Picture source = gradient();
  const std::uint32_t frames = 3;
  MovraMakeHandle handle = MovraMake(movie.c_str(), kWidth * 4, kWidth, kHeight, frames, 30, 0, 30, 1, 0, nullptr,
                                     8, nullptr);
  ASSERT_NE(handle, nullptr);
  for (std::uint32_t f = 0; f < frames; ++f) MovraMakePutVideo(handle, 20000, 40000, f == 0, source.data());
  ASSERT_GT(MovraMakeClose(handle, 0), 0u);

  std::uint32_t handedOut = 0;
  const auto psnr = zet::tool::lumaPsnr(movie, kWidth, kHeight, [&]() -> const std::uint8_t* {
    return handedOut < frames ? (++handedOut, source.data()) : nullptr;
  });
  ASSERT_TRUE(psnr);
  EXPECT_EQ(handedOut, frames);
  // A generous budget on a smooth picture: far above what a wrong channel
  // order or row pitch would give.
  EXPECT_GT(*psnr, 35.0);
  EXPECT_LT(*psnr, 99.0);
  EXPECT_FALSE(zet::tool::lumaPsnr(folder.file("missing.mvr"), kWidth, kHeight, [] { return nullptr; }));
}

}  // namespace
