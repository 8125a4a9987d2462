// Where the nine value buffers of the plane decoder sit inside the one piece
// the reader reserves for them, and how many values each can hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "zetutil/movra/format/bundle_order.h"

namespace zet {

struct ValueBufferLayout {
  explicit ValueBufferLayout(std::uint32_t lumaPitch);

  std::array<std::size_t, kBundleCount> offset{};    // bytes from the piece's start
  std::array<std::size_t, kBundleCount> capacity{};  // values, not bytes
  std::size_t totalBytes = 0;
};

}  // namespace zet
