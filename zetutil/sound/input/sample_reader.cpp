/*
 * Reads source frames out of each sound's byte buffer, refilling it from state.source, and scales
 * 8-bit and 16-bit samples to the signed 16-bit range. position marks the next unread byte and
 * fill the end of the valid bytes. head.remaining counts source bytes not yet moved into the
 * buffer, so sourceEnded is set as soon as neither the buffer nor the source holds another whole
 * frame.
 */
#include "zetutil/sound/input/sample_reader.h"

#include <algorithm>
#include <cstring>

namespace zet {
namespace {

std::int32_t sampleAt(const std::uint8_t* bytes, std::uint32_t bits) {
  // Unsigned 8-bit samples are centred on 128: 0 becomes -32768 and 255 becomes 32512.
  if (bits == 8) return (static_cast<std::int32_t>(bytes[0]) - 128) * 256;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

// Refills the buffer until it holds a whole frame or the source has ended.
void refill(SFilePrivate& state, std::uint32_t block) {
  SFile& head = state.head;
  std::vector<std::uint8_t>& buffer = state.buffer;
  // The unread tail is moved to the front, so the whole free space can be filled.
  std::memmove(buffer.data(), buffer.data() + state.position, state.fill - state.position);
  state.fill -= state.position;
  state.position = 0;
  while (state.fill < block && head.remaining > 0) {
    const auto space = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(buffer.size() - state.fill, head.remaining));
    // Clamping to space keeps a read that reports too much from running past the buffer.
    const std::uint32_t got = std::min(state.source->read(buffer.data() + state.fill, space), space);
    // A source shorter than it said (a truncated file) ends here.
    if (got == 0) {
      head.remaining = 0;
      break;
    }
    state.fill += got;
    head.remaining -= got;
  }
}

}  // namespace

bool readSourceFrame(SFilePrivate& state, std::int32_t frame[2]) {
  const SFile& head = state.head;
  const std::uint32_t block = head.source_block;
  // The buffer is sized on the first read and always holds at least one frame.
  if (state.buffer.empty()) state.buffer.resize(std::max(state.source->bufferBytes(), block));
  state.hasRead = true;
  if (state.fill - state.position < block) refill(state, block);
  if (state.fill - state.position < block) {
    state.sourceEnded = true;
    return false;
  }
  const std::uint8_t* bytes = state.buffer.data() + state.position;
  const std::uint32_t sampleBytes = head.source_bits / 8;
  frame[0] = sampleAt(bytes, head.source_bits);
  frame[1] = head.source_channels == 2 ? sampleAt(bytes + sampleBytes, head.source_bits) : frame[0];
  state.position += block;
  // sourceEnded is set together with the last frame, so callers learn of the end without one more
  // read.
  if (state.fill - state.position < block && head.remaining < block) state.sourceEnded = true;
  return true;
}

}  // namespace zet
