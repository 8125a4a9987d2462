// The house video file MovraMix rewrites, read and checked whole before
// anything is copied: header, track tables, frame index, and every packet's
// sound parts inside its packet.
#pragma once

#include <cstdint>
#include <vector>

#include "zetutil/core/bit_file.h"
#include "zetutil/movra/format/movra_header.h"

namespace movra {

struct MixInput {
  ZetFileRecord* file = nullptr;
  std::uint64_t base = 0;  // where the movie starts in the file
  zet::MovraHeader header;
  std::vector<std::uint32_t> bufferSizes, formats, ids;
  std::vector<std::uint32_t> index;  // index_frames + 1 entries

  std::uint32_t frames() const { return header.frames; }
  std::uint32_t tracks() const { return header.tracks; }
  std::uint32_t rateNum() const { return header.rate_num; }
  std::uint32_t rateDiv() const { return header.rate_div; }
  std::uint32_t packetStart(std::uint32_t frame) const { return index[frame] & ~zet::kKeyFrameBit; }
  std::uint32_t packetBytes(std::uint32_t frame) const { return packetStart(frame + 1) - packetStart(frame); }
};

enum class MixInputResult { kReady, kCannotOpen, kNotMovra, kDamaged };

// On kReady the caller owns input.file.
MixInputResult openMixInput(const char* name, std::uint32_t offset, MixInput& input);

// Reads frame `frame`'s packet; false on a short read.
bool readPacket(MixInput& input, std::uint32_t frame, std::vector<std::uint8_t>& packet);

}  // namespace movra
