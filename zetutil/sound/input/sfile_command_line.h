// The sound switches of a command line.
#pragma once

#include <cstdint>

namespace zet {

struct SoundSwitches {
  std::uint32_t* rate = nullptr;
  std::uint32_t* bits = nullptr;
  std::uint32_t* channels = nullptr;
  std::int32_t* start = nullptr;
  std::int32_t* end = nullptr;
  std::uint32_t* track = nullptr;
  std::uint32_t* rawFormat = nullptr;
  std::uint32_t* skip = nullptr;
};

// Takes each switch whose pointer is given out of `commandLine`.
void takeSoundSwitches(char* commandLine, const SoundSwitches& switches);

}  // namespace zet
