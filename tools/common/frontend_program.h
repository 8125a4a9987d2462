// The start every program the front end runs shares: its command line read
// (names by position, then switches), --help shown in a window when the
// front end started it, --version, and usage errors said the same way.
#pragma once

#include <string>
#include <variant>

#include "tools/common/frontend_command_line.h"

namespace zet::tool {

struct FrontEndProgram {
  const char* name;   // "movra"
  const char* usage;  // what follows the name in the usage line: "IN OUT [switches]"
  const char* title;  // the window title of its help: "Movra Compressor"
  const char* help;
  NameRule names;
};

// "NAME: message" and the usage line on stderr; kUsage.
int usageError(const FrontEndProgram& program, const std::string& message);

// The command line of a program whose only long options are --help and
// --version, or the exit status once it is answered: help and version shown,
// or a usage error said (an unknown long option by its name, before the
// names are counted).
std::variant<FrontEndCommandLine, int> startFrontEndProgram(const FrontEndProgram& program, int argc, char** argv);

}  // namespace zet::tool
