#include "zetutil/movra/plane/value_buffer_layout.h"

namespace zet {

namespace {

std::size_t valueBytes(BundleKind bundle) {
  return bundle == kIntraDcBundle || bundle == kInterDcBundle ? 2 : 1;
}

// Each buffer holds one batch: at most 511 values plus one block row's
// worth, since a batch is closed at the end of the first row that brings it
// to 512. Sizes are rounded up to whole 4-byte words so that every buffer
// stays aligned for its values.
std::size_t bufferBytes(BundleKind bundle, std::size_t blocksPerRow) {
  const std::size_t values = kBatchCloseValues + bundleValuesPerRow(bundle, blocksPerRow);
  return (values * valueBytes(bundle) + 3) & ~std::size_t{3};
}

}  // namespace

ValueBufferLayout::ValueBufferLayout(std::uint32_t lumaPitch) {
  const std::size_t blocksPerRow = lumaPitch / 8;
  for (std::size_t i = 0; i < kBundleCount; ++i) {
    const auto bundle = static_cast<BundleKind>(i);
    const std::size_t bytes = bufferBytes(bundle, blocksPerRow);
    offset[i] = totalBytes;
    capacity[i] = bytes / valueBytes(bundle);
    totalBytes += bytes;
  }
}

}  // namespace zet
