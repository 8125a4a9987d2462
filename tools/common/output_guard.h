// The one rule for every file a tool writes: an output never replaces one of
// the tool's inputs, and an existing file is replaced only when the user
// said so (--overwrite, or Yes to the question on a terminal).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zet::tool {

// Empty when `output` may be written; otherwise the reason, naming the file.
// Inputs count as the same file whatever their spelling (links, "./", other
// relative paths): the files themselves are compared. Without `overwrite`
// an existing output is refused, unless standard input is a terminal and
// the user answers Yes ("No" is the default).
std::optional<std::string> refuseOutput(const std::string& output, const std::vector<std::string>& inputs,
                                        bool overwrite);

}  // namespace zet::tool
