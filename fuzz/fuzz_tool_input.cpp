// The tools' readers of outside files: movra-compress's YUV4MPEG2 and raw
// frame reader (ZET_TOOL_INPUT "y4m") and the WAV reader ("wav"). They read
// named files, so each input is handed over as an in-memory file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "tools/common/wav_file.h"
#include "tools/movra-compress/picture_source.h"

namespace {

void readPictures(const std::string& name) {
  std::string error;
  const movra::compress::RawFormat raw{16, 8, {25, 1}};
  auto pictures = movra::compress::openPictureSource(name, raw, error);
  if (!pictures) return;
  std::vector<std::uint8_t> pixels;
  for (int frame = 0; frame < 4 && pictures->next(pixels); ++frame) {
  }
}

void readSound(const std::string& name) {
  std::string error;
  zet::tool::WavReader wav;
  if (!wav.open(name, error)) return;
  std::uint8_t buffer[4096];
  while (wav.read(buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = zet::fuzzing::fuzzInputFile(data, size);
  if (name.empty()) return 0;
  if (std::strcmp(ZET_TOOL_INPUT, "y4m") == 0) {
    readPictures(name);
  } else {
    readSound(name);
  }
  return 0;
}
