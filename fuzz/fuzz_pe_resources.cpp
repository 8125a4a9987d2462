// Executables of any bytes: the movie offset and the strings of string block
// 1, read through the in-memory source so every read is bounds-checked by it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "zetutil/media/pe/pe_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::uint64_t> offset =
      zet::embeddedMovieOffset(zet::SpanByteSource(std::span<const std::uint8_t>(data, size)));
  if (offset && *offset >= size) __builtin_trap();
  const auto strings = zet::stringBlockOne(zet::SpanByteSource(std::span<const std::uint8_t>(data, size)));
  if (strings && strings->size() > 16) __builtin_trap();
  return 0;
}
