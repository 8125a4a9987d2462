// The front end's mixer command line, "VIDEO[|OFFSET]" "SOUND" "OUT"
// [switches], turned into the values movramix hands to sound input and to
// MovraMix. Nothing here opens a file: the plan is made, then run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "tools/common/frontend_command_line.h"

namespace movra::mixer {

// SFileOpen's arguments besides the name: always 16-bit, since the encoder
// takes 16-bit samples whatever the track declares.
struct SoundOpen {
  std::uint32_t rate = 0, channels = 0;  // 0: the sound's own
  std::int32_t start = 0, end = 0;       // milliseconds; end 0: to the end
  std::uint32_t track = 0;               // the source's sound track
  std::uint32_t rawFormat = 0;           // headerless: (type - 1) + 8 x rate
  std::uint32_t skip = 0;                // bytes skipped into a headerless file
  bool operator==(const SoundOpen&) const = default;
};

// MovraMix's arguments 3 to 6 and the one track descriptor's values.
struct MixCall {
  std::uint32_t offset = 0;                           // where the movie starts inside VIDEO
  std::uint32_t rateDividend = 0, rateDivider = 0;    // both 0: the input's rate stays
  std::int32_t delay = 0;                             // positive: frame + 1; negative: -milliseconds
  std::uint32_t trackId = 0;
  std::uint32_t soundCode = 4;                        // codec and quality
  std::uint32_t announcedBits = 0;                    // the track's declared bits; 0: the sound's own
  bool operator==(const MixCall&) const = default;
};

struct Plan {
  std::string video, output;
  std::optional<std::string> sound;  // empty for "-": the track is removed
  std::optional<std::int64_t> owner;
  bool overwrite = false;
  bool loop = false;                 // repeat the sound until the video ends
  SoundOpen soundOpen;
  MixCall mix;
};

// The plan, or the usage error to print.
std::variant<Plan, std::string> planMix(const zet::tool::FrontEndCommandLine& line);

}  // namespace movra::mixer
