// The verbs of movra-still. Each adds its subcommand and the work to run
// when that subcommand was chosen; the work runs only once the whole
// command line was read, so that a misspelt option never follows a file
// already written.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/exit_status.h"

namespace zet::still_tool {

inline constexpr int kDone = tool::kFinished;
inline constexpr int kFileProblem = tool::kFailed;  // anything about the files; the reason goes to stderr

struct Verb {
  CLI::App* command;
  std::function<int()> run;  // returns the exit status
};

using AddVerbs = void (*)(CLI::App& app, std::vector<Verb>& verbs);

void addProbeVerb(CLI::App& app, std::vector<Verb>& verbs);
void addDecodeVerb(CLI::App& app, std::vector<Verb>& verbs);
void addEncodeVerb(CLI::App& app, std::vector<Verb>& verbs);
// flic-info, flic-decode and flic-encode.
void addFlicVerbs(CLI::App& app, std::vector<Verb>& verbs);

// Prints "movra-still: NAME: REASON" to stderr and returns kFileProblem.
int fileProblem(const std::string& name, const std::string& reason);

// Prints the reason `output` may not be written, if any, and returns
// kFileProblem then.
std::optional<int> refuseStillOutput(const std::string& output, const std::vector<std::string>& inputs,
                                     bool overwrite);

// The --overwrite flag of a verb that writes files.
void addOverwriteFlag(CLI::App& verb, bool& overwrite);

}  // namespace zet::still_tool
