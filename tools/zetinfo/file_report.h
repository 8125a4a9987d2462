// What zetinfo tells about a file: what media input sees, what sound input
// sees and, for house video, what the reader finds in its tables.
#pragma once

#include <optional>
#include <string>

#include "tools/common/json_text.h"

namespace zet::info {

using zet::tool::Json;

// One object: media input's record fields (absent when media input opens
// nothing), "size" (file bytes), "sound" ({"rate", "bits", "channels",
// "bytes"} or null) and, for house video, "movra".
// Empty when nothing reads the file.
std::optional<Json> readFileReport(const std::string& name);

// The report of the file `name` as the lines a person reads.
std::string reportText(const std::string& name, const Json& report);

}  // namespace zet::info
