/*
 * Holds the start shared by the front end's programs. It reads argv into a FrontEndCommandLine,
 * answers --help and --version itself, and turns each command-line problem into a usage message
 * with kUsage. The caller runs its job only when the variant holds the command line; an int is the
 * exit status to return.
 */
#include "tools/common/frontend_program.h"

#include <cstdio>
#include <vector>

#include "tools/common/exit_status.h"
#include "tools/common/status_session.h"

namespace zet::tool {

int usageError(const FrontEndProgram& program, const std::string& message) {
  std::fprintf(stderr, "%s: %s\nUsage: %s %s (%s --help lists them)\n", program.name, message.c_str(), program.name,
               program.usage, program.name);
  return kUsage;
}

std::variant<FrontEndCommandLine, int> startFrontEndProgram(const FrontEndProgram& program, int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Checked before the names are counted, so the user is told about the unknown option rather than
  // a missing name.
  if (const auto option = unknownLongOption(arguments)) return usageError(program, "unknown option " + *option);
  auto read = readFrontEndCommandLine(arguments, program.names);
  if (const auto* error = std::get_if<std::string>(&read)) return usageError(program, *error);
  FrontEndCommandLine& line = std::get<FrontEndCommandLine>(read);
  if (line.help) {
    showHelp(program.help, program.title, line.owner.has_value());
    return kFinished;
  }
  if (line.version) {
    std::printf("%s 1.0\n", program.name);
    return kFinished;
  }
  return std::move(line);
}

}  // namespace zet::tool
