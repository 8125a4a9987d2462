/*
 * Joins switch words with single blanks and tells whether a switch reader left only blanks.
 */
#include "tools/movra-sound/sound_switches.h"

namespace zet::sound_tool {

std::string joinSwitches(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

bool onlyBlanksLeft(const char* line) {
  for (; *line; ++line) {
    // Control bytes count as blanks.
    if (static_cast<unsigned char>(*line) > ' ') return false;
  }
  return true;
}

}  // namespace zet::sound_tool
