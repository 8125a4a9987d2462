// movra-sound compress: a source through the compressed sound writer into
// a file of chunks.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/movra-sound/command.h"

namespace zet::sound_tool {

Command addCompressCommand(CLI::App& app);

}  // namespace zet::sound_tool
