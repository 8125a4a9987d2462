/*
 * Prints JSON indented by two blanks with a closing newline; invalid UTF-8 is replaced rather than
 * throwing.
 */
#include "tools/common/json_text.h"

namespace zet::tool {

std::string jsonText(const Json& json) { return json.dump(2, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace zet::tool
