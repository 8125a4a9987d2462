#include "movramake/ratecontrol/global_shift.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace movra {
namespace {

// A textured plane seen through a window that moves by (dx, dy): the
// later view shows at (x, y) what the earlier one showed at (x + dx, y + dy).
TEST(GlobalShift, FindsThePanOfAWindowOverATexture) {
  constexpr std::uint32_t kWidth = 96, kHeight = 64, kMargin = 24;
  // A hash of the position: no row or column sum repeats another's.
  const auto texture = [](std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12;
    return static_cast<std::uint8_t>(h);
  };
  const auto view = [&](int left, int top) {
    std::vector<std::uint8_t> plane(kWidth * kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y) {
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        plane[y * kWidth + x] = texture(static_cast<std::uint32_t>(static_cast<int>(x + kMargin) + left),
                                        static_cast<std::uint32_t>(static_cast<int>(y + kMargin) + top));
      }
    }
    return plane;
  };
  struct Case {
    int dx, dy;
  };
  for (const Case c : {Case{0, 0}, Case{3, 0}, Case{-5, 2}, Case{0, -7}, Case{12, 9}}) {
    const std::vector<std::uint8_t> before = view(0, 0), after = view(c.dx, c.dy);
    const PlaneShift shift = findGlobalShift(after.data(), before.data(), kWidth, kHeight);
    EXPECT_EQ(shift.dx, c.dx) << c.dx << ", " << c.dy;
    EXPECT_EQ(shift.dy, c.dy) << c.dx << ", " << c.dy;
  }
}

}  // namespace
}  // namespace movra
