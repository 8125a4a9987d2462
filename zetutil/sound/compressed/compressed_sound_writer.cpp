/*
 * Opens, feeds and closes a compressed sound writer. Opening fixes the lead-in and total byte
 * counts from the source's format, picks raw, difference or transform coding, and sets up the
 * trees or the encoder. setCompressedSoundOutput must attach an output before putCompressedSound
 * writes anything; until then a put returns 0. Each put writes one chunk and adds its sizes to the
 * head's running totals. The CSFile handed out is the head inside a CSFilePrivate, so close
 * deletes the whole state through head.internal.
 */
#include "zetutil/sound/compressed/compressed_sound_writer.h"

#include <algorithm>
#include <new>

#include "movramake/sound/sound_encoder.h"
#include "zetutil/core/bit_file.h"
#include "zetutil/sound/compressed/chunk_forms.h"
#include "zetutil/sound/compressed/compression_level.h"

namespace zet::compressed {

namespace {

// A code of 100 or more asks for the transform codec; the remainder modulo 100 is the level.
constexpr std::uint32_t kTransformCode = 100;
// The transform codec is tuned for speech and music bands from 16 kHz up;
// its format word holds rates up to 65535 Hz.
constexpr std::uint32_t kTransformLowestRate = 16000;
constexpr std::uint32_t kTransformHighestRate = 65535;
// Four bytes of unsigned 8-bit silence; 16-bit silence is zero.
constexpr std::uint32_t kSilence8Bit = 0x80808080;

// Milliseconds of sound in bytes, rounded up to whole sample frames; 64-bit,
// since an hour at 48 kHz stereo passes 2^32 on the way.
std::uint64_t bytesForMilliseconds(std::uint64_t milliseconds, const SoundFormat& format) {
  // Example: 1 ms at 22050 Hz is 22.05 frames, rounded up to 23; in 16-bit stereo that is 23 × 4 =
  // 92 bytes.
  const std::uint64_t frames = (milliseconds * format.rate + 999) / 1000;
  return frames * format.frameBytes();
}

bool usesTransform(const WriterSettings& settings, const SoundFormat& format) {
  // Raw output never uses the transform; otherwise only 16-bit mono or stereo inside the codec's
  // rate range does, and everything else falls back to difference coding.
  return settings.code >= kTransformCode && !settings.raw && format.bits == 16 &&
         format.rate >= kTransformLowestRate && format.rate <= kTransformHighestRate &&
         (format.channels == 1 || format.channels == 2);
}

using OwnedWriter = std::unique_ptr<CSFilePrivate>;

bool setUpCoding(CSFilePrivate& state, const WriterSettings& settings, const SoundFormat& format) {
  if (usesTransform(settings, format)) {
    // The state owns the encoder and the head only borrows it; a null encoder fails the open.
    state.encoder.reset(movra::createSoundEncoder(format.rate, format.channels, true));
    state.head.encoder = state.encoder.get();
    return state.encoder != nullptr;
  }
  // If one tree fails to open, the trees already made are freed along with the state when the open
  // returns null.
  for (std::size_t t = 0; t < state.trees.size(); ++t) {
    HuffTree* tree = openHuffTree(true);
    if (!tree) return false;
    state.trees[t].reset(tree->internal);
    state.head.trees[t] = tree;
  }
  // The mask and limit for the level are stored in the head, where writeDifferenceChunk reads them
  // for every chunk.
  const LossySettings lossy = lossySettings(state.head.level, format.bits == 16);
  state.head.delta_mask = lossy.deltaMask;
  state.head.error_limit = lossy.errorLimit;
  return true;
}

}  // namespace

void SoundEncoderDeleter::operator()(movra::MovraSoundEncoder* encoder) const noexcept {
  movra::releaseSoundEncoder(encoder);
}

CSFile* openCompressedSound(std::unique_ptr<SoundSource> source, SFile* record, const WriterSettings& settings) {
  const SoundFormat format = source->format();
  // A zero frame size would divide by zero below and in every put.
  if (format.frameBytes() == 0) return nullptr;
  const std::uint64_t lead = bytesForMilliseconds(settings.leadMilliseconds, format);
  // Without a set total, the source's length is cut to whole frames and the lead-in is added; 1003
  // bytes of 16-bit stereo count as 1000.
  const std::uint64_t total = settings.totalMilliseconds ? bytesForMilliseconds(settings.totalMilliseconds, format)
                                                         : lead + source->length() / format.frameBytes() * format.frameBytes();
  if (lead > UINT32_MAX || total > UINT32_MAX) return nullptr;

  // A failed allocation yields null instead of throwing.
  OwnedWriter state(new (std::nothrow) CSFilePrivate);
  if (!state) return nullptr;
  CSFile& head = state->head;
  head.internal = state.get();
  head.source = record;
  // Example: code 104 gives level 4.
  head.level = settings.code % 100;
  head.raw = settings.raw;
  head.silence = format.bits == 16 ? 0 : kSilence8Bit;
  head.lead_left = head.lead_bytes = static_cast<std::uint32_t>(lead);
  head.total_left = head.total_bytes = static_cast<std::uint32_t>(total);
  head.restart_source = settings.restartSource;
  head.start_over = settings.startOver;
  // Raw writers need neither trees nor an encoder.
  if (!settings.raw && !setUpCoding(*state, settings, format)) return nullptr;
  state->source = std::move(source);
  // The producer is built from the head and the source now held by the state, so the source is
  // moved in first.
  state->producer = std::make_unique<SoundProducer>(head, *state->source);
  // The caller receives the head; head.internal leads back to the full state.
  return &state.release()->head;
}

void setCompressedSoundOutput(CSFile* file, ZetFileRecord* output) noexcept {
  file->output = output;
  // Only trees that exist get the output; raw and transform writers leave every slot null.
  for (HuffTree* tree : file->trees) {
    if (tree) setHuffOutput(tree, output);
  }
}

std::uint32_t putCompressedSound(CSFile* file, std::uint32_t bytes) {
  WriterState& state = *file->internal;
  if (!file->output) return 0;
  const std::uint32_t frameBytes = state.source->format().frameBytes();
  // Rounds down to whole frames, which the open guaranteed are nonzero in size; 1001 bytes of
  // 16-bit stereo become 1000.
  bytes -= bytes % frameBytes;
  // Unless starting over, a put never asks for more than is left of the total.
  if (!file->start_over) bytes = std::min(bytes, file->total_left);
  if (!bytes) return 0;
  // Raw takes precedence; a writer with an encoder uses transform coding, and every other writer
  // uses difference coding.
  const ChunkResult chunk = file->raw       ? writeUncompressedChunk(state, bytes)
                            : state.encoder ? writeTransformChunk(state, bytes)
                                            : writeDifferenceChunk(state, bytes);
  // An empty chunk or a failed write reports 0 and leaves the totals unchanged.
  if (!chunk.size || fileWriteFailed(file->output)) return 0;
  file->last_decoded = chunk.decoded;
  file->last_chunk = chunk.size;
  file->total_decoded += chunk.decoded;
  file->total_written += chunk.size;
  return chunk.size;
}

// Frees the source, producer, encoder, trees and buffer together; the head pointer is invalid
// afterwards.
void closeCompressedSound(CSFile* file) noexcept { delete file->internal; }

}  // namespace zet::compressed
