#include "tools/zetinfo/info_plan.h"

#include "tools/common/frontend_command_line.h"

namespace zet::info {

std::variant<InfoPlan, std::string> planInfo(std::span<const std::string> arguments) {
  // An unknown option is named before a missing name is: "zetinfo --jsn"
  // is a misspelling, not a file information request without a file.
  for (const std::string& word : arguments) {
    if (word.starts_with("--") && word != "--json" && word != "--help" && word != "--version") {
      return "unknown option " + word;
    }
  }
  auto read = zet::tool::readFrontEndCommandLine(arguments, {.count = 1});
  if (const std::string* error = std::get_if<std::string>(&read)) return *error;
  const zet::tool::FrontEndCommandLine& line = std::get<zet::tool::FrontEndCommandLine>(read);
  InfoPlan plan;
  plan.owner = line.owner;
  plan.help = line.help;
  plan.version = line.version;
  if (plan.help || plan.version) return plan;
  plan.json = !line.longOptions.empty();  // only --json is left
  if (line.quickPlay) return std::string("unknown switch /!");
  if (const std::string left = zet::tool::leftoverSwitches(line.switches); !left.empty()) {
    return "unknown switch or second name " + left;
  }
  plan.name = line.names.front();
  return plan;
}

}  // namespace zet::info
