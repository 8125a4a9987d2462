/*
 * De-noises a frame by handing each middle row, with the rows above and below it, to the shared
 * median kernel. Frames under 3 pixels in either direction have no full neighbourhood and are
 * copied whole; otherwise the top and bottom rows and each middle row's outer pixels are copied
 * unchanged.
 */
#include "zetutil/media/input/pipeline/median_denoise.h"

#include <cstddef>
#include <cstring>

#include "zetutil/media/input/dsp/median_kernels.h"

namespace zet {

void medianDenoise(const std::uint32_t* source, std::uint32_t* destination, std::uint32_t width,
                   std::uint32_t height) {
  const std::size_t rowBytes = 4 * std::size_t{width};
  const auto* in = reinterpret_cast<const std::uint8_t*>(source);
  auto* out = reinterpret_cast<std::uint8_t*>(destination);
  if (width < 3 || height < 3) {
    std::memcpy(out, in, rowBytes * height);
    return;
  }
  std::memcpy(out, in, rowBytes);
  std::memcpy(out + (height - 1) * rowBytes, in + (height - 1) * rowBytes, rowBytes);
  const MedianKernels& kernels = medianKernels();
  for (std::uint32_t y = 1; y + 1 < height; ++y) {
    const std::uint8_t* row = in + y * rowBytes;
    std::uint8_t* target = out + y * rowBytes;
    std::memcpy(target, row, 4);
    std::memcpy(target + rowBytes - 4, row + rowBytes - 4, 4);
    kernels.medianRow(row - rowBytes, row, row + rowBytes, target, rowBytes);
  }
}

}  // namespace zet
