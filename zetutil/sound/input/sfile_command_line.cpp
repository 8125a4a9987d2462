#include "zetutil/sound/input/sfile_command_line.h"

#include "zetutil/core/switch_helpers.h"

namespace zet {
namespace {

// A raw type without /D is read at this rate.
constexpr std::int32_t kDefaultRawRate = 11025;
constexpr std::int32_t kLastRawType = 5;

template <typename Value>
void take(char* commandLine, std::uint8_t letter, Value* out) {
  if (out) *out = static_cast<Value>(takeSwitchNumber(commandLine, letter, 0));
}

}  // namespace

void takeSoundSwitches(char* commandLine, const SoundSwitches& switches) {
  take(commandLine, 'R', switches.rate);
  take(commandLine, 'C', switches.channels);
  take(commandLine, 'B', switches.bits);
  take(commandLine, 'S', switches.start);
  take(commandLine, 'E', switches.end);
  take(commandLine, 'T', switches.track);
  // /Y: 1 8-bit mono, 2 8-bit stereo, 3 16-bit mono, 4 16-bit stereo, 5 as 1;
  // the code keeps stereo in bit 0, 16-bit in bit 1 and the rate above bit 2.
  // /D and /K belong to a raw type: without one they are not read.
  const std::int32_t type = switches.rawFormat ? takeSwitchNumber(commandLine, 'Y', 0) : 0;
  if (type < 1 || type > kLastRawType) {
    if (switches.rawFormat) *switches.rawFormat = 0;
    if (switches.skip) *switches.skip = 0;
    return;
  }
  const std::int32_t rate = takeSwitchNumber(commandLine, 'D', kDefaultRawRate);
  *switches.rawFormat = static_cast<std::uint32_t>(type - 1) + 8u * static_cast<std::uint32_t>(rate);
  take(commandLine, 'K', switches.skip);
}

}  // namespace zet
