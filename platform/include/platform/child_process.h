// A program run as this process's child with its output captured: the batch
// editor's jobs. The child runs in a process group of its own, so that ending
// it ends whatever it started too, reads nothing (standard input is the null
// device) and writes both output streams into one pipe that this process
// drains without ever waiting on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct ChildOptions {
  // The program's full path first, then its arguments.
  std::vector<std::string> arguments;
  // Empty keeps this process's current folder.
  std::string workingFolder;
  // Variables set (or replaced) in the child's copy of the environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // Caps the processors the child may run on to `processorCount` of the ones
  // this process may use, counted from `firstProcessor` and wrapping round;
  // 0 leaves them all. A program that sizes its thread pool by the
  // processors it may use is thereby capped too.
  unsigned firstProcessor = 0;
  unsigned processorCount = 0;
};

class ChildProcess {
 public:
  // Nothing, with the reason, when the folder cannot be entered or the
  // program cannot be run.
  static std::unique_ptr<ChildProcess> start(const ChildOptions& options, std::string& error);
  // A child still running is killed (with its group) and reaped.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // What the child wrote since the last call; empty when nothing waits.
  std::string takeOutput();
  // The exit status once the child has ended (a child ended by a signal
  // gives 128 + the signal's number, as a shell reports it); nothing while
  // it runs.
  std::optional<int> exitStatus();
  // Ends the child's whole process group at once.
  void kill();

  std::int64_t id() const { return process_; }

 private:
  ChildProcess(std::int64_t process, int output) : process_(process), output_(output) {}

  std::int64_t process_;
  int output_;
  std::optional<int> exitStatus_;
};

}  // namespace platform
