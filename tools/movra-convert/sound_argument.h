// --sound "NAME SWITCHES": a source for sound input with its own switches
// (/S1000 /E5000 /T1 /R22050 ...), the name first, in double quotes when it
// holds blanks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zet::convert_tool {

struct SoundArgument {
  std::string name;
  std::uint32_t rate = 0, bits = 0, channels = 0, track = 0, rawFormat = 0, skip = 0;
  std::int32_t start = 0, end = 0;
};

// Empty when no name is given or something other than sound input's
// switches follows it.
std::optional<SoundArgument> readSoundArgument(const std::string& text);

}  // namespace zet::convert_tool
