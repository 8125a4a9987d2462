// Sound input on arbitrary bytes as a WAV file: the header walk, then
// reading in the source's own format and converted to another rate, size
// and channel count, with a start and an end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_sound_input_read.h"
#include "zetutil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name = zet::fuzzing::fuzzInputFile(data, size, ".wav");
  if (name.empty()) return 0;
  if (SFile* sound = SFileOpen(name.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, zet::fuzzing::ignoreSoundMessage)) {
    zet::fuzzing::readSound(sound, 4096);
    SFileClose(sound);
  }
  // The last bytes choose the conversion, so that the header stays intact.
  const std::uint8_t choice = size > 0 ? data[size - 1] : 0;
  const std::uint32_t rates[] = {8000, 11025, 22050, 44100, 48000, 96000, 1, 65535};
  if (SFile* sound = SFileOpen(name.c_str(), rates[choice & 7], choice & 8 ? 8 : 16, choice & 16 ? 1 : 2,
                               (choice >> 5) * 7, (choice >> 5) * 13, 0, 0, 0, 0, nullptr)) {
    zet::fuzzing::readSound(sound, 1 + choice * 3);
    SFileClose(sound);
  }
  return 0;
}
