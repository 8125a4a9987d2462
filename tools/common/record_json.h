// The open record of media input and the callback's messages as JSON,
// shared by the tools that show what media input sees.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/json_text.h"
#include "zetutil.h"

namespace zet::tool {

// Every callback call, in order: its level and text.
using Messages = std::vector<std::pair<std::uint32_t, std::string>>;

// The public fields of the record in their order, without the frame and
// the palettes.
void addRecordFields(Json& out, const GFile& file);

Json messagesJson(const Messages& messages);

}  // namespace zet::tool
