// How every verb reports a file problem and guards the files it writes.
#include "tools/common/output_guard.h"
#include "tools/common/tool_main.h"
#include "tools/movra-still/commands.h"

namespace zet::still_tool {

int fileProblem(const std::string& name, const std::string& reason) { return tool::fail(name + ": " + reason); }

std::optional<int> refuseStillOutput(const std::string& output, const std::vector<std::string>& inputs,
                                     bool overwrite) {
  if (const auto refusal = tool::refuseOutput(output, inputs, overwrite)) return tool::fail(*refusal);
  return std::nullopt;
}

void addOverwriteFlag(CLI::App& verb, bool& overwrite) {
  verb.add_flag("--overwrite", overwrite, "replace an output file that exists");
}

}  // namespace zet::still_tool
