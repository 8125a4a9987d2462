/*
 * Writes and reads plain PCM WAV files. The writer builds a 44-byte RIFF header with a 16-byte fmt
 * chunk and a data chunk, pads odd data to an even length and writes the file in one piece. The
 * reader walks the chunks after the RIFF/WAVE prelude and accepts only 16-bit PCM, mono or stereo,
 * from the fmt chunk. It stops at the first data chunk that follows the fmt chunk. After that,
 * read hands out no more than that chunk's bytes.
 */
#include "tools/common/wav_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zet::tool {
namespace {

std::uint32_t littleEndian(const unsigned char* bytes, unsigned count) {
  std::uint32_t value = 0;
  // Counts down from the last byte so that it ends up highest: bytes 0x44 0xAC 0x00 0x00 give
  // 44100.
  for (unsigned i = count; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

void putLittleEndian(std::string& out, std::uint32_t value, unsigned count) {
  for (unsigned i = 0; i < count; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

std::string wavHeader(const WavFormat& format, std::uint32_t dataBytes) {
  // Bytes per sample frame: 16-bit stereo gives 2 x 2 = 4; 8 bits round up to 1 byte and 12 bits
  // to 2.
  const unsigned blockAlign = format.channels * ((format.bits + 7u) / 8u);
  std::string header = "RIFF";
  // The RIFF size counts everything after its own 8 bytes: the 36 header bytes plus the data and
  // its pad byte, so 1001 data bytes give 1038.
  putLittleEndian(header, 36 + dataBytes + (dataBytes & 1), 4);
  header += "WAVEfmt ";
  putLittleEndian(header, 16, 4);
  putLittleEndian(header, 1, 2);  // PCM
  putLittleEndian(header, format.channels, 2);
  putLittleEndian(header, format.sampleRate, 4);
  // The byte rate is samples per second times the block align: 44100 Hz, 16-bit stereo gives
  // 176400.
  putLittleEndian(header, format.sampleRate * blockAlign, 4);
  putLittleEndian(header, blockAlign, 2);
  putLittleEndian(header, format.bits, 2);
  header += "data";
  // The data chunk's size leaves out the pad byte, which is counted only in the RIFF size.
  putLittleEndian(header, dataBytes, 4);
  return header;
}

std::string wavFileBytes(const WavFormat& format, std::string_view data) {
  const auto dataBytes = static_cast<std::uint32_t>(data.size());
  std::string file = wavHeader(format, dataBytes);
  file += data;
  if (dataBytes & 1) file += '\0';  // chunks are padded to an even length
  return file;
}

bool writeWav(const std::string& name, const WavFormat& format, std::string_view data) {
  const std::string bytes = wavFileBytes(format, data);
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose runs even when the write fell short, so the handle is released either way; both must
  // succeed for true.
  return std::fclose(file) == 0 && written;
}

std::string littleEndianSamples(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  bytes.reserve(samples.size() * 2);
  // Each sample's two's-complement bits are written low byte first, so -2 becomes FE FF.
  for (const std::int16_t sample : samples) putLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
  return bytes;
}

bool WavReader::open(const std::string& name, std::string& error) {
  file_ = openInputFile(name, error);
  if (!file_) return false;
  std::FILE* file = file_.get();
  unsigned char riff[12];
  // The first 12 bytes must be "RIFF", a size that is not checked, then "WAVE".
  if (std::fread(riff, 1, 12, file) != 12 || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0) {
    error = name + " is not a WAV file";
    return false;
  }
  bool haveFormat = false;
  unsigned char chunk[8];
  while (std::fread(chunk, 1, 8, file) == 8) {
    const std::uint32_t size = littleEndian(chunk + 4, 4);
    // A fmt chunk shorter than 16 bytes falls through and is skipped like an unknown chunk.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      unsigned char fields[16];
      if (std::fread(fields, 1, 16, file) != 16) break;
      format_.channels = static_cast<std::uint16_t>(littleEndian(fields + 2, 2));
      format_.sampleRate = littleEndian(fields + 4, 4);
      format_.bits = static_cast<std::uint16_t>(littleEndian(fields + 14, 2));
      // Format tag 1 is PCM; an 8-bit or float file stops here, with its bit count and tag named.
      if (littleEndian(fields, 2) != 1 || format_.bits != 16) {
        error = name + " is not 16-bit PCM sound (" + std::to_string(format_.bits) +
                "-bit, format " + std::to_string(littleEndian(fields, 2)) + "); 16-bit PCM is read";
        return false;
      }
      if (format_.channels < 1 || format_.channels > 2 || format_.sampleRate == 0) {
        error = name + " has " + std::to_string(format_.channels) + " channels at " +
                std::to_string(format_.sampleRate) + " Hz; mono or stereo sound is read";
        return false;
      }
      haveFormat = true;
      // Skips any fmt extension past the 16 bytes read, plus the pad byte of an odd-sized chunk.
      std::fseek(file, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR);
    } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
      // The file is left at the first data byte, and left_ counts down as read consumes the data.
      dataBytes_ = left_ = size;
      return true;
    } else {
      // Unknown chunks, and a data chunk met before any fmt chunk, are skipped together with their
      // pad byte.
      std::fseek(file, static_cast<long>(size + (size & 1)), SEEK_CUR);
    }
  }
  // Reached at the end of the file, or when a fmt chunk's 16 bytes could not be read.
  error = name + " holds no sound data";
  return false;
}

std::uint32_t WavReader::read(void* buffer, std::uint32_t bytes) {
  // Never reads past the data chunk, so trailing chunks are not returned as sound; read returns 0
  // once left_ is 0.
  const auto wanted = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, left_));
  const std::size_t got = std::fread(buffer, 1, wanted, file_.get());
  left_ -= got;
  return static_cast<std::uint32_t>(got);
}

}  // namespace zet::tool
