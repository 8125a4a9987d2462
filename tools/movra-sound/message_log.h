// The messages sound input and the compressed sound writer send during a
// command, recorded in order as [level, "text"].
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

#include "zetutil.h"

namespace zet::sound_tool {

// The callback every open of the tool passes.
std::uint8_t ZET_CALL recordMessage(const char* text, std::uint32_t level);

nlohmann::json recordedMessages();

}  // namespace zet::sound_tool
