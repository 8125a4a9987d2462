// The tools' readers of outside files: movra-compress's YUV4MPEG2 and raw
// frame reader (ZET_TOOL_INPUT "y4m") and the WAV reader ("wav"). They read
// named files, so each input is handed over as an in-memory file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
  static const int file = memfd_create("fuzz-input", 0);
  if (file < 0 || ftruncate(file, 0) != 0 || lseek(file, 0, SEEK_SET) != 0) return 0;
  if (write(file, data, size) != static_cast<ssize_t>(size)) return 0;
  const std::string name = "/proc/self/fd/" + std::to_string(file);
  if (std::strcmp(ZET_TOOL_INPUT, "y4m") == 0) {
    readPictures(name);
  } else {
    readSound(name);
  }
  return 0;
}
