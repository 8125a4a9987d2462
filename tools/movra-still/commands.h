// The verbs of movra-still. Each adds its subcommand to the application;
// the subcommand's callback runs the verb and leaves the exit status in
// `status`.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/common/exit_status.h"

namespace zet::still_tool {

inline constexpr int kDone = tool::kFinished;
inline constexpr int kFileProblem = tool::kFailed;  // anything about the files; the reason goes to stderr
inline constexpr int kCommandLine = tool::kUsage;   // what CLI11 reports for a bad command line

using AddVerb = void (*)(CLI::App& app, int& status);

void addProbeVerb(CLI::App& app, int& status);
void addDecodeVerb(CLI::App& app, int& status);
void addEncodeVerb(CLI::App& app, int& status);
// flic-info, flic-decode and flic-encode.
void addFlicVerbs(CLI::App& app, int& status);

// Prints "movra-still: NAME: REASON" to stderr and returns kFileProblem.
int fileProblem(const std::string& name, const std::string& reason);

}  // namespace zet::still_tool
