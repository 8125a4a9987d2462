// movra-still: probes, decodes and encodes still pictures with zetutil's
// still-image codecs.
#include <CLI/CLI.hpp>

#include "tools/common/tool_main.h"
#include "tools/movra-still/commands.h"

namespace {

using namespace zet::still_tool;

// One line per verb.
constexpr AddVerbs kVerbs[] = {
    addProbeVerb,
    addDecodeVerb,
    addEncodeVerb,
    addFlicVerbs,
};

int still(int argc, char** argv) {
  CLI::App app{"Probes, decodes and encodes still pictures and flic animations.", "movra-still"};
  app.require_subcommand(1);
  std::vector<Verb> verbs;
  for (const AddVerbs addVerbs : kVerbs) addVerbs(app, verbs);
  if (const std::optional<int> status = zet::tool::parseCommandLine(app, argc, argv)) return *status;
  for (const Verb& verb : verbs) {
    if (verb.command->parsed()) return verb.run();
  }
  return zet::tool::kUsage;  // require_subcommand makes parsing fail first
}

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("movra-still", [&] { return still(argc, argv); });
}
