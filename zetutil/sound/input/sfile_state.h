// The sound record with its working state. The exported `SFile` head comes
// first; `head.internal` points back at the whole.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "zetutil.h"
#include "zetutil/sound/input/sound_format.h"
#include "zetutil/sound/input/sound_source.h"

namespace zet {

class SoundList;

// Running state of the rate converter. Counters are 64-bit: rate x frames
// read passes 32 bits within a second at 44.1 kHz.
struct RateConverterState {
  std::uint64_t inputFrames = 0;   // input frames read (less the one primed ahead when upsampling)
  std::uint64_t outputFrames = 0;  // output frames made
  bool primed = false;             // upsampling holds its first input frame
  bool inputEnded = false;         // upsampling read the last input frame
  std::uint64_t outputTarget = 0;  // upsampling's output length once the input ended
  std::int32_t held[2] = {0, 0};
  std::int32_t running[2] = {0, 0};  // interpolated value x 1024
  std::int32_t step[2] = {0, 0};
};

}  // namespace zet

// Global scope, so that the exported head's `internal` names it.
struct SFilePrivate {
  SFile head{};
  SFileCallback callback = nullptr;
  std::unique_ptr<zet::SoundSource> source;
  std::unique_ptr<zet::SoundList> list;

  // The sample buffer: bytes [position, fill) are read but not yet used.
  std::vector<std::uint8_t> buffer;
  std::uint32_t fill = 0;
  std::uint32_t position = 0;
  bool hasRead = false;      // the sample reader ran since open or reset
  bool sourceEnded = false;  // the sample reader delivered its last frame

  zet::RateConverterState converter;

  zet::SoundFormat sourceFormat() const { return {head.source_rate, head.source_bits, head.source_channels}; }
  zet::SoundFormat outputFormat() const { return {head.rate, head.bits, head.channels}; }

  SFilePrivate();
  ~SFilePrivate();
};

namespace zet {
using ::SFilePrivate;
}  // namespace zet
