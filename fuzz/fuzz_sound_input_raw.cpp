// Sound input on arbitrary bytes as a raw sound file: the first eight bytes
// give the raw code and the skip, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_sound_input_read.h"
#include "zetutil.h"

namespace {

constexpr std::size_t kHeaderBytes = 8;

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeaderBytes) return 0;
  // A code of 0 would not ask for raw reading.
  const std::uint32_t rawFormat = littleEndian32(data) | 0x4;
  const std::uint32_t skip = littleEndian32(data + 4);
  const std::string name = zet::fuzzing::fuzzInputFile(data + kHeaderBytes, size - kHeaderBytes, ".pcm");
  if (name.empty()) return 0;
  const std::uint32_t outputRate = (skip >> 24) * 200;
  SFile* sound = SFileOpen(name.c_str(), outputRate, skip & 0x100 ? 8 : 16, skip & 0x200 ? 1 : 2,
                           static_cast<std::int32_t>(skip >> 26), static_cast<std::int32_t>(skip >> 20), 0, rawFormat,
                           skip & 0xFFFF, 0, zet::fuzzing::ignoreSoundMessage);
  if (!sound) return 0;
  zet::fuzzing::readSound(sound, 1 + (skip & 0x3FFF));
  SFileClose(sound);
  return 0;
}
