// Opening a sound record: the readers tried in turn, the start and end,
// the output format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zetutil/sound/input/sfile_state.h"

namespace zet {

struct SoundRequest {
  SoundFormat output;  // 0 (or a bit size other than 8 and 16) keeps the source's
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::uint32_t track = 0;
  std::uint32_t rawFormat = 0;
  std::uint64_t skip = 0;
  SFileCallback callback = nullptr;
  // The lists this open is nested in, outermost first.
  std::vector<std::string> listChain;
};

inline constexpr const char* kErrorOpeningSound = "Error opening the audio input file.";

// Null on failure, after telling `request.callback`.
SFilePrivate* openSound(const char* name, const SoundRequest& request);
void closeSound(SFilePrivate* state);
void resetSound(SFilePrivate& state);

void reportSound(const SFilePrivate& state, std::uint32_t level, const char* text);

// value x numerator / denominator in 64 bits, saturated rather than wrapped.
std::uint64_t scaleSaturated(std::uint64_t value, std::uint64_t numerator, std::uint64_t denominator);

}  // namespace zet
