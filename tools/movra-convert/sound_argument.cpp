/*
 * Splits a --sound argument into a file name and the text after it. SFileCommandLine reads that
 * text as sound input's switches straight into the SoundArgument fields, and anything
 * leftoverSwitches finds unread makes the whole argument invalid.
 */
#include "tools/movra-convert/sound_argument.h"

#include <vector>

#include "tools/common/frontend_command_line.h"
#include "zetutil.h"

namespace zet::convert_tool {

std::optional<SoundArgument> readSoundArgument(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  SoundArgument sound;
  std::size_t rest;
  if (text[first] == '"') {
    const std::size_t closing = text.find('"', first + 1);
    if (closing == std::string::npos) return std::nullopt;
    sound.name = text.substr(first + 1, closing - first - 1);
    rest = closing + 1;
  } else {
    // An unquoted name ends at the first blank: "a.wav /R22050" gives the name "a.wav", with the
    // switches from offset 5.
    rest = std::min(text.find(' ', first), text.size());
    sound.name = text.substr(first, rest - first);
  }
  if (sound.name.empty()) return std::nullopt;
  // A null-terminated, writable copy of the switches, because SFileCommandLine takes a char
  // pointer.
  std::vector<char> line(text.begin() + static_cast<std::ptrdiff_t>(rest), text.end());
  line.push_back('\0');
  SFileCommandLine(line.data(), &sound.rate, &sound.bits, &sound.channels, &sound.start, &sound.end, &sound.track,
                   &sound.rawFormat, &sound.skip);
  if (!tool::leftoverSwitches(line.data()).empty()) return std::nullopt;
  return sound;
}

}  // namespace zet::convert_tool
