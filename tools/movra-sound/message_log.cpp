/*
 * Keeps every message sent through recordMessage in one process-wide list, in arrival order, and
 * turns it into a JSON array of [level, text] pairs.
 */
#include "tools/movra-sound/message_log.h"

#include <string>
#include <utility>
#include <vector>

#include "zetutil.h"

namespace zet::sound_tool {

namespace {

std::vector<std::pair<std::uint32_t, std::string>>& messages() {
  static std::vector<std::pair<std::uint32_t, std::string>> recorded;
  return recorded;
}

}  // namespace

std::uint8_t ZET_CALL recordMessage(const char* text, std::uint32_t level) {
  // A null text is kept as an empty string.
  messages().emplace_back(level, text ? text : "");
  return 0;
}

nlohmann::json recordedMessages() {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [level, text] : messages()) list.push_back(nlohmann::json::array({level, text}));
  return list;
}

}  // namespace zet::sound_tool
