// The RIFF WAVE header: where a PCM WAV file's samples are and how they
// are laid out.
#pragma once

#include <cstdint>
#include <optional>

#include "zetutil/sound/input/sound_format.h"

struct ZetFileRecord;

namespace zet {

struct WaveData {
  SoundFormat format;
  std::uint64_t start = 0;  // file offset of the first sample byte
  std::uint64_t bytes = 0;  // size the "data" chunk states
};

// Reads "RIFF", a size (not checked: writers get it wrong), "WAVE", then
// chunks up to "data", each padded to an even size. Empty unless a "fmt "
// chunk of at least 16 bytes describing readable PCM (tag 1, 8 or 16 bits,
// one or two channels, a rate) comes before "data". Leaves `file` anywhere.
std::optional<WaveData> readWaveHeader(ZetFileRecord* file);

}  // namespace zet
