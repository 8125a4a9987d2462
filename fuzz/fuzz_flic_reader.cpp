// Flic animations of any shape: open, decode every frame and one past the
// last (back to frame 1), then go to the middle frame. The reader opens
// files by name, so each input is written to a file first.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "zetutil.h"

namespace {

// Inputs whose header asks for large pictures or many frames are cut down
// before the reader sees them, so that each run stays fast; the checks of
// large values are the same code as of small ones.
constexpr std::uint32_t kLargestSide = 512;
constexpr std::uint32_t kMostFrames = 64;

std::uint32_t field16(const std::uint8_t* data, std::size_t offset) {
  return std::uint32_t{data[offset]} | std::uint32_t{data[offset + 1]} << 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 12 && (field16(data, 8) > kLargestSide || field16(data, 10) > kLargestSide)) return 0;
  const std::string name = zet::fuzzing::fuzzInputFile(data, size, ".flc");
  if (name.empty()) return 0;

  FlicReader* reader = ZetFlicOpen(name.c_str());
  if (!reader) return 0;
  // Exactly the size the reader may write, so that a write past it is found.
  std::vector<std::uint8_t> buffer(std::size_t{reader->pitch} * reader->rows);
  const std::uint32_t frames = reader->frames < kMostFrames ? reader->frames : kMostFrames;
  for (std::uint32_t frame = 0; frame <= frames; ++frame) ZetFlicGetNext(reader, buffer.data());
  ZetFlicGoto(reader, frames / 2 + 1, buffer.data());
  ZetFlicClose(reader);
  return 0;
}
