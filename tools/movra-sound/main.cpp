// movra-sound: sound input and the compressed sound writer from the command
// line.
//
//   movra-sound info SOURCE [SWITCHES...]
//   movra-sound get SOURCE OUT.pcm [--request BYTES] [--reset] [SWITCHES...]
//   movra-sound compress SOURCE OUT [--put BYTES] [--puts N] [--restart] [--start-over]
//                        [--lead MS] [--total MS] [SWITCHES...]
//
// SWITCHES are joined by single blanks and read by the command's switch
// reader. Each sub-command lives in its own file and is listed in kCommands.
#include <CLI/CLI.hpp>

#include <vector>

#include "tools/common/exit_status.h"
#include "tools/common/tool_main.h"
#include "tools/movra-sound/compress_command.h"
#include "tools/movra-sound/sound_input_command.h"

namespace {

using namespace zet::sound_tool;

using AddCommand = Command (*)(CLI::App&);
constexpr AddCommand kCommands[] = {addInfoCommand, addGetCommand, addCompressCommand};

int sound(int argc, char** argv) {
  CLI::App app{"Reads sound through sound input: shows its record, writes it as PCM or as compressed sound chunks.", "movra-sound"};
  app.get_formatter()->column_width(30);
  app.require_subcommand(1);
  std::vector<Command> commands;
  for (const AddCommand add : kCommands) commands.push_back(add(app));
  if (const std::optional<int> status = zet::tool::parseCommandLine(app, argc, argv)) return *status;
  for (const Command& command : commands) {
    if (command.app->parsed()) return command.run();
  }
  return zet::tool::kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("movra-sound", [&] { return sound(argc, argv); });
}
