// The compressed sound writer's record: the public head the caller reads,
// with the source, the trees or the transform encoder and the chunk buffer
// behind it, in one C++ object so that close and a failed open free
// everything through destructors.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "zetutil.h"
#include "zetutil/sound/compressed/sound_production.h"
#include "zetutil/sound/compressed/sound_source.h"
#include "zetutil/sound/huffman/huffman_tree.h"

namespace movra {
struct MovraSoundEncoder;
}

namespace zet::compressed {

struct WriterSettings {
  // The level is the code modulo 100; 100 or more asks for the transform
  // codec.
  std::uint32_t code = 0;
  bool restartSource = false;
  bool startOver = false;
  std::uint32_t leadMilliseconds = 0;
  // 0: the source's own length (after the lead-in).
  std::uint32_t totalMilliseconds = 0;
  // Uncompressed chunks.
  bool raw = false;
};

struct SoundEncoderDeleter {
  void operator()(movra::MovraSoundEncoder* encoder) const noexcept;
};

struct WriterState {
  WriterState() = default;
  WriterState(const WriterState&) = delete;
  WriterState& operator=(const WriterState&) = delete;

  CSFile head{};
  std::unique_ptr<SoundSource> source;
  std::unique_ptr<SoundProducer> producer;
  std::unique_ptr<movra::MovraSoundEncoder, SoundEncoderDeleter> encoder;
  std::array<OwnedHuffTree, 4> trees;
  std::vector<std::uint8_t> buffer;
  // Bytes the transform encoder took in and the bytes its blocks yield.
  std::uint64_t transformConsumed = 0;
  std::uint64_t transformDecoded = 0;
};

// Null when memory runs out or the lead-in or the total exceed 2^32 - 1
// bytes. `record` is sound input's record behind `source` (null for other
// sources): the head shows it.
CSFile* openCompressedSound(std::unique_ptr<SoundSource> source, SFile* record, const WriterSettings& settings);
void setCompressedSoundOutput(CSFile* file, ZetFileRecord* output) noexcept;
// The chunk's size in bytes; 0 when no sound was left or a write failed.
std::uint32_t putCompressedSound(CSFile* file, std::uint32_t bytes);
void closeCompressedSound(CSFile* file) noexcept;

}  // namespace zet::compressed

struct CSFilePrivate : zet::compressed::WriterState {};
