// The front end's converter command line, "IN" "OUT" [switches], turned into
// the values movraconv hands to media input, sound input and media output.
// Nothing here opens a file: the plan is made, then run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "tools/common/frontend_command_line.h"
#include "tools/common/input_switches.h"

namespace movraconv {

// SFileOpen's arguments besides the name.
struct SoundOpen {
  std::uint32_t rate = 0, bits = 0, channels = 0;  // 0: the source's own
  std::int32_t start = 0, end = 0;                 // ms, or -n for frame n
  std::uint32_t track = 0;
  std::uint32_t rawFormat = 0;  // 0: the source's header says
  std::uint32_t skip = 0;       // bytes into a raw file
  bool operator==(const SoundOpen&) const = default;
};

struct Plan {
  std::string input, output;
  std::optional<std::int64_t> owner;
  bool overwrite = false;
  bool wave = false;  // OUT is ".wav": sound only, written by movraconv
  // Media input's values and open flags, the palette mode added for kinds
  // that take 8-bit frames only; empty for a ".wav" output.
  std::optional<zet::tool::InputSwitches> pictures;
  std::uint32_t openFlags = 0;
  // Empty without sound: /n-1, or an output that carries none (flic, stills).
  std::optional<SoundOpen> sound;
};

// The plan, or the usage error to print.
std::variant<Plan, std::string> planConversion(const zet::tool::FrontEndCommandLine& line);

}  // namespace movraconv
