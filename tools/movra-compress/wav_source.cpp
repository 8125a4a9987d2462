/*
 * Reads a RIFF WAVE file's chunk list and then hands out the bytes of its data chunk. open must
 * succeed before read: it checks the header, takes channels and rate from a 16-bit PCM fmt chunk,
 * and stops with the file at the first byte of the data chunk and left_ holding that chunk's size.
 * read then draws left_ down. The destructor closes the file whether open succeeded or not.
 */
#include "tools/movra-compress/wav_source.h"

#include <algorithm>
#include <cstring>

namespace movra::compress {
namespace {

// Builds the value from the last byte down, so bytes {0x10, 0x27} with count 2 give 0x2710, 10000.
std::uint32_t littleEndian(const unsigned char* bytes, unsigned count) {
  std::uint32_t value = 0;
  for (unsigned i = count; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

WavSource::~WavSource() {
  if (file_) std::fclose(file_);
}

bool WavSource::open(const std::string& name, std::string& error) {
  file_ = std::fopen(name.c_str(), "rb");
  unsigned char riff[12];
  // A file that cannot be opened gets the same message as one whose first 12 bytes are not "RIFF",
  // a size and "WAVE".
  if (!file_ || std::fread(riff, 1, 12, file_) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    error = "not a WAV file: " + name;
    return false;
  }
  bool haveFormat = false;
  unsigned char chunk[8];
  // Each chunk starts with an 8-byte header: a four-letter id, then its little-endian size.
  while (std::fread(chunk, 1, 8, file_) == 8) {
    const std::uint32_t size = littleEndian(chunk + 4, 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      unsigned char format[16];
      if (std::fread(format, 1, 16, file_) != 16) break;
      // Format tag 1 at offset 0 is PCM, and bits per sample sit at offset 14; anything other than
      // tag 1 with 16 bits is refused.
      if (littleEndian(format, 2) != 1 || littleEndian(format + 14, 2) != 16) {
        error = "the WAV file is not 16-bit PCM";
        return false;
      }
      channels_ = littleEndian(format + 2, 2);
      sampleRate_ = littleEndian(format + 4, 4);
      haveFormat = true;
      // Skips the rest of the fmt chunk and the pad byte of an odd size: size 17 skips 1 + 1 = 2
      // bytes.
      std::fseek(file_, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR);
    } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
      left_ = size;
      return true;
    } else {
      std::fseek(file_, static_cast<long>(size + (size & 1)), SEEK_CUR);
    }
  }
  error = "the WAV file has no sound data";
  return false;
}

std::uint32_t WavSource::read(void* buffer, std::uint32_t bytes) {
  // Caps the request at what is left of the data chunk, so chunks after it are never read as
  // sound: 4096 wanted with 100 left reads 100.
  const auto wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, left_));
  const std::size_t got = std::fread(buffer, 1, wanted, file_);
  left_ -= got;
  return static_cast<std::uint32_t>(got);
}

}  // namespace movra::compress
