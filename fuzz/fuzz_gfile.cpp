// Media input on arbitrary bytes: detection by content, then every frame
// GFileGet delivers (a few at most), a reset and one more.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "zetutil.h"

namespace {

// Pictures this large decode too slowly to fuzz well; the readers' own
// limits are fuzzed by their own targets.
constexpr std::uint64_t kLargestFuzzedPicture = 1 << 20;
constexpr int kFramesPerInput = 6;

std::uint8_t ZET_CALL ignore(const char*, std::uint32_t) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An extension the detection does not add to, so every reader sees the bytes.
  const std::string name = zet::fuzzing::fuzzInputFile(data, size, ".dat");
  if (name.empty()) return 0;
  GFile* file = GFileOpen(name.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 256, 0, 0, 0, nullptr, nullptr,
                          ignore);
  if (!file) return 0;
  if (std::uint64_t{file->source_width} * file->source_height <= kLargestFuzzedPicture) {
    for (int i = 0; i < kFramesPerInput && !file->last_frame; ++i) GFileGet(file, 0, 0, 0, 100, 1.0f, 0);
    GFileReset(file);
    GFileGet(file, 1, 0x32003200, 20, 120, 0.5f, 8);
  }
  GFileClose(file);
  return 0;
}
