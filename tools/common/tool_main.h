// The frame around a tool's work: its name in every message, out-of-memory
// and standard-output failures turned into an error status, and the one way
// the command line is read.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace zet::tool {

// Runs `body` and returns its exit status. A std::bad_alloc escaping `body`
// (whose destructors have removed its temporary files by then) becomes
// "TOOL: out of memory" and kFailed; so does standard output that cannot
// take what was printed (a full disk, /dev/full).
int runTool(const char* name, const std::function<int()>& body);

// Prints "TOOL: message" on stderr and returns kFailed.
int fail(const std::string& message);
// Prints "TOOL: message" on stderr (a note that does not stop the job).
void note(const std::string& message);

// Reads the command line into `app`. Empty when the tool should go on;
// otherwise the exit status: kFinished after --help, kUsage after naming
// what is wrong ("unknown option --data-rat", the option and its value).
std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace zet::tool
