/*
 * Finds the samples of a PCM WAV file. After checking the 12-byte RIFF/WAVE head, it walks the
 * chunk list: it seeks to each chunk, reads the 8-byte id and size, then jumps past the padded
 * body. A "fmt " chunk found on the way is decoded and kept. The first "data" chunk ends the walk
 * and gives the kept format, the data offset and the stated size. A short read, a failed seek, a
 * chunk head past the end of the file or an unreadable format gives no result.
 */
#include "zetutil/sound/input/wave_header.h"

#include <cstring>

#include "zetutil/core/bit_file.h"

namespace zet {
namespace {

constexpr std::uint32_t kPcmTag = 1;
constexpr std::uint32_t kFormatFieldBytes = 16;

std::uint32_t littleEndian(const std::uint8_t* bytes, unsigned count) {
  std::uint32_t value = 0;
  // Builds the value from the last byte down, so bytes 0x10 0x27 give 0x2710, which is 10000.
  for (unsigned i = count; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

bool readExactly(ZetFileRecord* file, std::uint8_t* destination, std::uint32_t count) {
  return fileGet(file, destination, count) == count;
}

}  // namespace

std::optional<WaveData> readWaveHeader(ZetFileRecord* file) {
  std::uint8_t riff[12];
  if (!readExactly(file, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  const std::uint64_t fileBytes = fileSize(file);
  std::uint64_t position = sizeof riff;
  std::optional<SoundFormat> format;
  for (;;) {
    std::uint8_t chunk[8];
    // Each pass moves forward at least 8 bytes, and a chunk head must fit before the end of the
    // file, so the walk always ends. The seek is checked by reading the position back.
    if (position + sizeof chunk > fileBytes || (fileSetPos(file, position), fileGetPos(file)) != position ||
        !readExactly(file, chunk, sizeof chunk)) {
      return std::nullopt;
    }
    const std::uint32_t size = littleEndian(chunk + 4, 4);
    const std::uint64_t data = position + sizeof chunk;
    if (std::memcmp(chunk, "data", 4) == 0) {
      // A "data" chunk that comes before any "fmt " chunk gives nothing, because its layout is not
      // yet known.
      if (!format) return std::nullopt;
      return WaveData{*format, data, size};
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      std::uint8_t fields[kFormatFieldBytes];
      if (size < kFormatFieldBytes || !readExactly(file, fields, sizeof fields)) return std::nullopt;
      // Format fields: tag at 0, channels at 2, rate at 4, bits per sample at 14. The byte rate
      // and block align between them are not used.
      const SoundFormat found{littleEndian(fields + 4, 4), littleEndian(fields + 14, 2), littleEndian(fields + 2, 2)};
      if (littleEndian(fields, 2) != kPcmTag || !found.isReadable()) return std::nullopt;
      // A later "fmt " chunk replaces an earlier one.
      format = found;
    }
    // Every chunk, "fmt " included, is padded to an even size.
    position = data + size + (size & 1u);
  }
}

}  // namespace zet
