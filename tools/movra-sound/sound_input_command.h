// movra-sound info and get: a source opened through sound input, its record
// shown, or its sound written to a file.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/movra-sound/command.h"

namespace zet::sound_tool {

Command addInfoCommand(CLI::App& app);
Command addGetCommand(CLI::App& app);

}  // namespace zet::sound_tool
