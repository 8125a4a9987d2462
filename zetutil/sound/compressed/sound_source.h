// Where the compressed sound writer takes its sound from: plain interleaved
// PCM in one fixed format (16-bit signed or 8-bit unsigned, left first).
// Sound input's record is the source in use; tests plug in sound made in
// memory.
#pragma once

#include <cstdint>

namespace zet::compressed {

struct SoundFormat {
  std::uint32_t rate = 0;
  std::uint32_t bits = 0;
  std::uint32_t channels = 0;

  std::uint32_t frameBytes() const { return channels * bits / 8; }
};

class SoundSource {
 public:
  virtual ~SoundSource() = default;
  virtual SoundFormat format() const = 0;
  // Bytes of the whole sound as selected, in this format.
  virtual std::uint64_t length() const = 0;
  // Up to `bytes` bytes (a whole number of sample frames); fewer at the end.
  virtual std::uint32_t read(std::uint8_t* buffer, std::uint32_t bytes) = 0;
  virtual bool atEnd() const = 0;
  // Back to the start of the selected sound.
  virtual void reset() = 0;
};

}  // namespace zet::compressed
