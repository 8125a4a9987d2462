/*
 * Frames each chunk: beginChunk leaves a zero size word, finishChunk pads to four bytes and
 * patches the real size in, and patchWord returns the output to its end afterwards.
 */
#include "zetutil/sound/compressed/chunk_framing.h"

#include "zetutil/core/bit_file.h"

namespace zet::compressed {

std::uint64_t beginChunk(ZetFileRecord* output) {
  fileByteAlign(output);
  const std::uint64_t start = fileGetPos(output);
  filePut32(output, 0);
  return start;
}

std::uint32_t finishChunk(ZetFileRecord* output, std::uint64_t start) {
  fileByteAlign(output);
  while ((fileGetPos(output) - start) % 4) filePut8(output, 0);
  const auto size = static_cast<std::uint32_t>(fileGetPos(output) - start);
  patchWord(output, start, size);
  return size;
}

void patchWord(ZetFileRecord* output, std::uint64_t position, std::uint32_t value) {
  const std::uint64_t end = fileGetPos(output);
  fileSetPos(output, position);
  filePut32(output, value);
  fileSetPos(output, end);
}

}  // namespace zet::compressed
