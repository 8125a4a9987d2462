// The sound a compressed sound writer codes: the lead-in of silence, then
// the source, within the total, with the source restarted or the whole
// production started over where the writer asks for it. The counters live
// in the writer's public record, so a caller sees how far production got.
#pragma once

#include <cstdint>

#include "zetutil.h"
#include "zetutil/sound/compressed/sound_source.h"

namespace zet::compressed {

class SoundProducer {
 public:
  SoundProducer(CSFile& head, SoundSource& source) : head_(head), source_(source) {}

  // Fills `buffer` with up to `bytes` bytes (a whole number of sample
  // frames); the result is how many were produced. Whatever the source does
  // not fill holds silence.
  std::uint32_t produce(std::uint8_t* buffer, std::uint32_t bytes);

 private:
  bool startOver();
  bool restartSource();
  std::uint32_t readSource(std::uint8_t* buffer, std::uint32_t bytes);

  CSFile& head_;
  SoundSource& source_;
  // A source that gave nothing since its last reset is not reset again:
  // an empty sound would otherwise be restarted for ever.
  bool soundSinceReset_ = false;
};

}  // namespace zet::compressed
