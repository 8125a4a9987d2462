// The encoder's output, byte for byte, for a few fixed movies. Its choices
// are meant to change only when the coding rules do; work on how fast they
// are computed must leave every byte as it was. When a digest here changes
// on purpose, the commit says why and gives the new one.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "movramake.h"
#include "tools/sample-scene/sample_scene.h"
#include "tests/support/temp_dir.h"
#include "tests/movramake/test_movie.h"

namespace movra {
namespace {

std::uint64_t fnv1a(const std::vector<char>& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 0x100000001b3u;
  return hash;
}

struct DigestCase {
  const char* what;
  bool photograph;  // the panned photograph, or the drawn test scene
  std::uint32_t width, height, frames, pictureCode, window, keyInterval, frameBytes;
  std::uint64_t digest;
};

class OutputDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(OutputDigest, StaysByteForByteTheSame) {
  const DigestCase& movie = GetParam();
  std::optional<sample::Photograph> photo;
  if (movie.photograph) {
    photo = sample::loadPpm(sample::mediaFolder() + "/hubble_deep_field.ppm");
    ASSERT_TRUE(photo);
  }
  zet::testing::TempDir dir;
  const std::string name = dir.file("movie.mvr");
  MovraMakeSetMaxCPUs(2);
  MovraMakeHandle handle = MovraMake(name.c_str(), static_cast<int32_t>(movie.width * 4), movie.width, movie.height,
                                     movie.frames, movie.keyInterval, movie.pictureCode, 30, 1, 0, nullptr,
                                     movie.window, nullptr);
  ASSERT_NE(handle, nullptr);
  for (std::uint32_t f = 0; f < movie.frames; ++f) {
    const std::vector<std::uint8_t> picture =
        photo ? sample::panAndZoomFrame(*photo, movie.width, movie.height, f, movie.frames)
              : testing::scenePicture(movie.width, movie.height, f);
    MovraMakePutVideo(handle, movie.frameBytes, movie.frameBytes * 3, 0, picture.data());
  }
  ASSERT_GT(MovraMakeClose(handle, 0), 0u);
  std::ifstream file(name, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(fnv1a(bytes), movie.digest) << std::hex << "0x" << fnv1a(bytes) << ", " << std::dec << bytes.size()
                                        << " bytes";
}

INSTANTIATE_TEST_SUITE_P(
    Movies, OutputDigest,
    ::testing::Values(DigestCase{"photoLowRate", true, 320, 240, 10, 0, 4, 5, 2500, 0xafe4e91abc287c1au},
                      DigestCase{"photoHighRate", true, 320, 240, 6, 0, 3, 0, 20000, 0x462840e90cf66346u},
                      DigestCase{"sceneGreyAlpha", false, 64, 48, 5, 1100, 2, 3, 700, 0x05dfeac4c66ee1f2u},
                      DigestCase{"sceneScaleMode4", false, 50, 30, 4, 4, 2, 0, 400, 0xaeb3314c01338cd1u}),
    [](const ::testing::TestParamInfo<DigestCase>& movieInfo) { return std::string(movieInfo.param.what); });

}  // namespace
}  // namespace movra
