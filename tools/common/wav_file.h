// PCM WAV files: the sound track movra-sample writes and movra-compress
// reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/common/input_file.h"

namespace zet::tool {

struct WavFormat {
  std::uint32_t sampleRate = 0;
  std::uint16_t channels = 1;
  std::uint16_t bits = 16;
};

// The RIFF header for `format` followed by `data` (interleaved samples as
// they are stored). False when the file cannot be written.
bool writeWav(const std::string& name, const WavFormat& format, std::string_view data);
// The 44 bytes before the samples of a data chunk of `dataBytes` bytes (an
// odd count is followed by one byte of padding).
std::string wavHeader(const WavFormat& format, std::uint32_t dataBytes);
// The whole file writeWav would write, for writers that keep it in memory.
std::string wavFileBytes(const WavFormat& format, std::string_view data);

// 16-bit samples as a WAV data chunk stores them (little-endian).
std::string littleEndianSamples(const std::vector<std::int16_t>& samples);

// Reads the samples of a 16-bit PCM WAV file.
class WavReader {
 public:
  // False with `error` naming the file and the reason when it is not a
  // 16-bit PCM WAV file.
  bool open(const std::string& name, std::string& error);

  const WavFormat& format() const { return format_; }
  // Bytes of samples the data chunk holds.
  std::uint64_t dataBytes() const { return dataBytes_; }
  // Up to `bytes` bytes of samples; fewer at the end of the data.
  std::uint32_t read(void* buffer, std::uint32_t bytes);

 private:
  InputFile file_;
  WavFormat format_;
  std::uint64_t dataBytes_ = 0;
  std::uint64_t left_ = 0;  // bytes of the data chunk not yet read
};

}  // namespace zet::tool
