// The open record of media input and the callback's messages as JSON.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "zetutil.h"

namespace zet::frames_tool {

using Json = nlohmann::ordered_json;

// Every callback call, in order: its level and text.
using Messages = std::vector<std::pair<std::uint32_t, std::string>>;

// The public fields of the record in their order, without the frame and
// the palettes.
void addRecordFields(Json& out, const GFile& file);

Json messagesJson(const Messages& messages);

}  // namespace zet::frames_tool
