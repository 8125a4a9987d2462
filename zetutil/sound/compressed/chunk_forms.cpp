/*
 * Writes one chunk of sound in one of three forms, each framed by beginChunk and finishChunk on
 * the output held in the writer's state. Uncompressed and difference chunks pull up to the
 * requested bytes through the producer into the shared buffer and code them in one pass. Transform
 * chunks fill the encoder's own input window block by block. The running transform totals in
 * WriterState last across calls, so the final chunk can drain the overlap the encoder holds back.
 */
#include "zetutil/sound/compressed/chunk_forms.h"

#include <algorithm>
#include <cstdint>

#include "movramake/sound/sound_encoder.h"
#include "zetutil/core/bit_file.h"
#include "zetutil/sound/compressed/chunk_framing.h"
#include "zetutil/sound/compressed/difference_coding.h"

namespace zet::compressed {

namespace {

// Grows the buffer to fit but never shrinks it, so one allocation serves later chunks of the same
// or smaller size; the count returned may be less than asked, and is 0 once the sound has run out.
std::uint32_t produceIntoBuffer(WriterState& state, std::uint32_t bytes) {
  state.buffer.resize(std::max<std::size_t>(state.buffer.size(), bytes));
  return state.producer->produce(state.buffer.data(), bytes);
}

// Every one of the four owned trees must exist here, which setUpCoding ensures for writers that
// are neither raw nor transform-coded.
std::array<HuffTree*, 4> treeHeads(WriterState& state) {
  std::array<HuffTree*, 4> heads{};
  for (std::size_t t = 0; t < heads.size(); ++t) heads[t] = &state.trees[t]->head;
  return heads;
}

}  // namespace

ChunkResult writeUncompressedChunk(WriterState& state, std::uint32_t bytes) {
  const std::uint32_t produced = produceIntoBuffer(state, bytes);
  // No sound came: the result is empty and nothing has touched the output.
  if (!produced) return {};
  ZetFileRecord* output = state.head.output;
  const std::uint64_t start = beginChunk(output);
  filePut(output, state.buffer.data(), produced);
  return {finishChunk(output, start), produced};
}

ChunkResult writeDifferenceChunk(WriterState& state, std::uint32_t bytes) {
  const std::uint32_t produced = produceIntoBuffer(state, bytes);
  if (!produced) return {};
  const SoundFormat format = state.source->format();
  // Anything other than 2 channels is coded as mono, and anything other than 16 bits as 8-bit
  // samples.
  const DifferenceLayout layout{format.channels == 2, format.bits == 16,
                                {state.head.delta_mask, state.head.error_limit}};
  const ChosenDifferences chosen = chooseDifferences(state.buffer.data(), produced, layout);
  ZetFileRecord* output = state.head.output;
  const std::uint64_t start = beginChunk(output);
  filePut32(output, produced);
  // The stream goes out through the trees' own output, set by setCompressedSoundOutput, so it
  // follows the decoded-size word.
  writeDifferenceStream(treeHeads(state), chosen, layout);
  return {finishChunk(output, start), produced};
}

ChunkResult writeTransformChunk(WriterState& state, std::uint32_t bytes) {
  movra::MovraSoundEncoder* encoder = state.encoder.get();
  ZetFileRecord* output = state.head.output;
  std::uint64_t start = 0;
  bool begun = false;
  // 64 bits: started over, a request near 2^32 ends a block beyond it.
  std::uint64_t consumed = 0;
  std::uint64_t decoded = 0;
  const auto writeBlock = [&](std::uint32_t delivered) {
    // The frame goes out only once there is sound to put in it.
    if (!begun) {
      start = beginChunk(output);
      // Placeholder for the decoded size, patched at start + 4 once all blocks are written.
      filePut32(output, 0);
      begun = true;
    }
    // The decoded count is returned so that the drain loop below can stop when a block yields
    // nothing.
    const movra::SoundCodedBlock block = movra::encodeSoundBlock(encoder, delivered, state.head.level);
    filePut(output, block.bytes, block.size);
    state.transformConsumed += delivered;
    state.transformDecoded += block.decodedBytes;
    consumed += delivered;
    decoded += block.decodedBytes;
    return block.decodedBytes;
  };
  // Each pass offers a whole encoder window, so a chunk can take in up to one window more than
  // `bytes`.
  while (consumed < bytes) {
    const movra::SoundInputWindow window = movra::soundEncoderInputWindow(encoder);
    const std::uint32_t produced = state.producer->produce(window.buffer, window.bytes);
    if (produced) writeBlock(produced);
    // A full window means more sound may follow.
    if (produced == window.bytes) continue;
    // The sound has ended: the overlap the encoder holds back goes out in
    // blocks of no new sound, so that every byte taken in is decoded.
    while (state.transformDecoded < state.transformConsumed && writeBlock(0)) {
    }
    break;
  }
  // Nothing was delivered in this call, so no frame was begun and the caller gets an empty result.
  if (!begun) return {};
  const std::uint32_t size = finishChunk(output, start);
  // Clamped for the 32-bit field; the 64-bit counters themselves stay exact.
  const auto decodedSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(decoded, UINT32_MAX));
  patchWord(output, start + 4, decodedSize);
  return {size, decodedSize};
}

}  // namespace zet::compressed
