#include "zetutil/sound/input/sfile_get.h"

#include <cstdio>

#include "zetutil/sound/input/rate_converter.h"
#include "zetutil/sound/input/sfile_list.h"

namespace zet {
namespace {

void reportProgress(const SFilePrivate& state) {
  const SFile& head = state.head;
  // An empty sound is all done.
  const std::uint64_t done = head.length == 0 ? 100 : (head.length - head.remaining) * 100 / head.length;
  char text[64];
  std::snprintf(text, sizeof text, "Processing sound data (%i%%)...", static_cast<int>(done));
  // A list never reads samples itself, so it always reports at level 1.
  reportSound(state, state.list || !state.hasRead ? 1 : 0, text);
}

}  // namespace

std::uint32_t getSound(SFilePrivate& state, std::uint8_t* buffer, std::uint32_t bytes) {
  reportProgress(state);
  const SFile& head = state.head;
  bytes -= bytes % head.block;
  if (state.list) return getFromSoundList(state, buffer, bytes);
  return convertSound(state, buffer, bytes);
}

}  // namespace zet
