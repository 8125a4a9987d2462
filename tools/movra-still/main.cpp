// movra-still: probes, decodes and encodes still pictures with zetutil's
// still-image codecs.
#include <CLI/CLI.hpp>

#include "tools/common/tool_main.h"
#include "tools/movra-still/commands.h"

namespace {

using namespace zet::still_tool;

// One line per verb.
constexpr AddVerb kVerbs[] = {
    addProbeVerb,
    addDecodeVerb,
    addEncodeVerb,
    addFlicVerbs,
};

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("movra-still", [&] {
    CLI::App app{"movra-still: still pictures through zetutil's still-image codecs"};
    app.require_subcommand(1);
    int status = kDone;
    for (const AddVerb addVerb : kVerbs) addVerb(app, status);
    try {
      app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
      const int helpStatus = app.exit(error);
      return error.get_exit_code() == 0 ? helpStatus : kCommandLine;
    }
    return status;
  });
}
