// Where a sound record's bytes come from: one reader per kind of source
// (WAV or raw file, house video track, AVI audio stream), all delivering
// source PCM in the record's `source_` format from the selected start on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "zetutil/sound/input/sound_format.h"

namespace zet {

class SoundSource {
 public:
  virtual ~SoundSource() = default;

  // Up to `bytes` bytes of sound; 0 once the source has nothing more,
  // which ends the sound whatever its stated length said.
  virtual std::uint32_t read(std::uint8_t* destination, std::uint32_t bytes) = 0;
  // Moves the selected start `bytes` (whole source frames) past the
  // sound's own start; reading and rewinding then begin there.
  virtual void skipStart(std::uint64_t bytes) = 0;
  // Back to the selected start.
  virtual void rewind() = 0;
  // The size of the record's sample buffer for this source.
  virtual std::uint32_t bufferBytes() const { return 16384; }
  // The video frame period in units of 10 microseconds, for sources that
  // have video: start and end frames count in it.
  virtual std::optional<std::uint64_t> framePeriod() const { return std::nullopt; }
};

// A source a reader accepted, with its format and the bytes of sound it states.
struct OpenedSound {
  std::unique_ptr<SoundSource> source;
  std::uint32_t type = 1;
  const char* typeName = "Wave";
  SoundFormat format;
  std::uint64_t bytes = 0;
};

}  // namespace zet
