// AVI files of any shape: open, decode every frame (a few at most) and the
// first one again, which makes run-length streams go back to their key
// frame, and read a little sound from the start and from the middle. The
// reader opens files by name, so each input is written to a file first.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "zetutil/media/avi/avi_reader.h"

namespace {

// Frames decoded per input, so that each run stays fast; the checks of
// many frames are the same code as of a few.
constexpr std::uint32_t kMostFrames = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = zet::fuzzing::fuzzInputFile(data, size);
  if (name.empty()) return 0;
  std::unique_ptr<zet::avi::AviReader> reader;
  std::string reason;
  zet::avi::AviReader::open(name.c_str(), reader, reason);
  if (!reader) return 0;

  const std::uint32_t frames = reader->frameCount() < kMostFrames ? reader->frameCount() : kMostFrames;
  for (std::uint32_t frame = 0; frame < frames; ++frame) {
    if (!reader->decodeFrame(frame)) continue;
    const zet::still::ImageDescriptor& picture = reader->picture();
    if (picture.pixels.size() < picture.pitch * picture.height()) __builtin_trap();
  }
  reader->decodeFrame(0);
  std::array<std::uint8_t, 256> sound{};
  reader->readSound(0, sound);
  if (const std::uint32_t sampleBytes = reader->audio() ? reader->audio()->sampleBytes() : 1; sampleBytes != 0) {
    reader->readSound(reader->soundBytes() / sampleBytes / 2, sound);
  }
  return 0;
}
