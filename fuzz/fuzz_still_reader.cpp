// One still-image format's probe and reader on arbitrary bytes. Each target
// is built with ZET_STILL_FORMAT naming its format ("bmp", "pcx", "tga").
// A read that succeeds must deliver the picture its probe described.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "zetutil/media/still/still_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zet::still::StillFormat* format = zet::still::stillFormatNamed(ZET_STILL_FORMAT);
  if (format == nullptr) std::abort();
  const std::span<const std::uint8_t> file(data, size);
  zet::still::StillProbe probe;
  if (format->probe(file, probe) != 0) return 0;
  zet::still::ImageDescriptor image, alpha;
  if (format->read(file, image, &alpha) != 0) return 0;
  if (image.width() != probe.width || image.height() != probe.height || image.bits() != probe.bits ||
      image.pixels.size() < image.pitch * image.height()) {
    std::abort();
  }
  if (probe.alpha && (alpha.width() != probe.width || alpha.height() != probe.height)) std::abort();
  return 0;
}
