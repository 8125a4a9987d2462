// The JSON the tools print: fields in the order they were added, two-blank
// indents, one object per output.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace zet::tool {

using Json = nlohmann::ordered_json;

// `json` indented by two blanks with a closing line break. File names are
// bytes; one that is not UTF-8 keeps its bytes as escapes rather than
// stopping the output.
std::string jsonText(const Json& json);

}  // namespace zet::tool
