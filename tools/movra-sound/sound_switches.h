// The SWITCHES of a movra-sound command line, joined by single blanks into
// the one line the switch readers take apart.
#pragma once

#include <string>
#include <vector>

namespace zet::sound_tool {

std::string joinSwitches(const std::vector<std::string>& words);

// True when only blanks are left once every switch was read.
bool onlyBlanksLeft(const char* line);

}  // namespace zet::sound_tool
