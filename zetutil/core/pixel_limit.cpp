#include "zetutil/core/pixel_limit.h"

#include <atomic>

namespace zet {
namespace {

std::atomic<std::uint64_t> limit{kDefaultPixelLimit};

}  // namespace

std::uint64_t pixelLimit() { return limit.load(std::memory_order_relaxed); }

void setPixelLimit(std::uint64_t pixels) {
  limit.store(pixels == 0 ? kDefaultPixelLimit : pixels, std::memory_order_relaxed);
}

bool pixelsWithinLimit(std::uint64_t width, std::uint64_t height) {
  // Both sides come from 32-bit fields, so the product cannot wrap.
  return width <= 0xFFFFFFFF && height <= 0xFFFFFFFF && width * height <= pixelLimit();
}

}  // namespace zet
