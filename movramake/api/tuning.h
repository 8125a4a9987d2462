// The process-wide choice between the encoder's two sets of decisions, read
// by each encoder when it is created. The text mode makes exactly the
// decisions the format's description lays down, byte for byte; the tuned
// mode may decide anything else that still makes a valid file (intake
// rounding, frame budgets, squared-error choices) at a chosen effort.
#pragma once

#include <cstdint>

namespace movra {

// Effort levels of the tuned mode: 1 is the fastest, kMaxTuningEffort the
// most thorough; a requested effort of 0 means kDefaultTuningEffort.
inline constexpr std::uint32_t kMaxTuningEffort = 4;
inline constexpr std::uint32_t kDefaultTuningEffort = 2;

struct Tuning {
  bool tuned = false;
  std::uint32_t effort = 0;  // 1 .. kMaxTuningEffort in tuned mode, 0 in the text mode
};

// The setting word: bits 0..7 the mode (0 text, 1 tuned), bits 8..15 the
// effort. Other bits are ignored.
Tuning decodeTuning(std::uint32_t setting);

// The current setting, as MovraMakeSetTuning last accepted it.
Tuning currentTuning();

// Accepts a setting whose mode is 0 or 1 (an unknown mode only reads it),
// with the effort clamped to kMaxTuningEffort, and returns the setting word
// before the call.
std::uint32_t setTuning(std::uint32_t setting);

}  // namespace movra
