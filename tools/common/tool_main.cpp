#include "tools/common/tool_main.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <new>

#include "tools/common/exit_status.h"

namespace zet::tool {
namespace {

std::string toolName = "tool";

void printLine(const std::string& message) { std::fprintf(stderr, "%s: %s\n", toolName.c_str(), message.c_str()); }

int usageError(const std::string& message) {
  printLine(message);
  std::fprintf(stderr, "Run %s --help for the options.\n", toolName.c_str());
  return kUsage;
}

// kUsage after naming the first argument nothing took, if any.
std::optional<int> refuseExtras(const CLI::App& app) {
  const std::vector<std::string> extras = app.remaining(true);
  if (extras.empty()) return std::nullopt;
  const std::string& first = extras.front();
  if (first.size() > 1 && first[0] == '-') return usageError("unknown option " + first);
  const bool commandExpected = !app.get_subcommands({}).empty() && app.get_subcommands().empty();
  return usageError((commandExpected ? "unknown command " : "unexpected argument ") + first);
}

}  // namespace

int runTool(const char* name, const std::function<int()>& body) {
  toolName = name;
  int status = kFailed;
  try {
    status = body();
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) return fail("cannot write to standard output");
  return status;
}

int fail(const std::string& message) {
  printLine(message);
  return kFailed;
}

void note(const std::string& message) { printLine(message); }

std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv) {
  // Extras are collected rather than refused so that the message can name
  // the first one the way a user typed it.
  app.allow_extras();
  app.footer(kExitStatusHelp);
  for (CLI::App* command : app.get_subcommands({})) {
    command->allow_extras();
    command->footer(kExitStatusHelp);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return kFinished;
  } catch (const CLI::CallForAllHelp&) {
    std::fputs(app.help("", CLI::AppFormatMode::All).c_str(), stdout);
    return kFinished;
  } catch (const CLI::ParseError& error) {
    // A misspelt option is what makes a required argument look missing, so
    // it is named first.
    if (const std::optional<int> status = refuseExtras(app)) return status;
    return usageError(error.what());
  }
  return refuseExtras(app);
}

}  // namespace zet::tool
