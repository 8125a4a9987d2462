/*
 * Starts a program as a child process in its own process group, with standard input from /dev/null
 * and both standard output and standard error going into one pipe that the parent reads without
 * blocking. The argument and environment arrays and the processor set are all built before the
 * fork, so the child only has to make system calls before exec. A second close-on-exec pipe tells
 * the parent how the start went: end of file means exec succeeded, and a ChildFailure record means
 * changing folder or exec failed. After start, takeOutput drains the pipe, exitStatus polls and
 * caches the result, and kill or the destructor ends the whole group.
 */
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/child_process.h"
#include "platform/posix/child_signals.h"

extern char** environ;

namespace platform {
namespace {

// What the child writes back through the close-on-exec pipe when it cannot
// go on; an exec that succeeds closes the pipe without a word.
struct ChildFailure {
  // Which step failed, so that the parent can name either the folder or the program in its
  // message.
  enum Step : int { ChangeFolder, Exec } step;
  int error;
};

std::string reasonOf(int error) { return std::error_code(error, std::generic_category()).message(); }

// The environment with the options' variables set, made before the fork:
// the child may only call async-signal-safe functions, and allocating is
// not one.
std::vector<std::string> childEnvironment(const ChildOptions& options) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    // A variable named in the options drops the inherited entry of that name; setting LANG removes
    // the inherited LANG=... and appends the new one at the end.
    for (const auto& [setName, value] : options.environment) replaced = replaced || setName == name;
    if (!replaced) variables.push_back(text);
  }
  for (const auto& [name, value] : options.environment) variables.push_back(name + "=" + value);
  return variables;
}

// Picks processorCount of the processors this process may run on, starting at firstProcessor and
// wrapping around. With usable {0,2,4,6}, a count of 2 and a first of 3, this gives 6 and 0. There
// is no restriction when the count is 0, when the mask cannot be read, or when the count covers
// every usable processor.
std::optional<cpu_set_t> processorsFor(const ChildOptions& options) {
  if (options.processorCount == 0) return std::nullopt;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return std::nullopt;
  std::vector<int> usable;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) usable.push_back(cpu);
  }
  if (usable.empty() || options.processorCount >= usable.size()) return std::nullopt;
  cpu_set_t chosen;
  CPU_ZERO(&chosen);
  for (unsigned i = 0; i < options.processorCount; ++i) {
    CPU_SET(usable[(options.firstProcessor + i) % usable.size()], &chosen);
  }
  return chosen;
}

// The pointers point into the strings' own buffers, so the strings must outlive the array and stay
// unchanged. The array ends in the null that execve expects.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

[[noreturn]] void reportAndExit(int pipeFd, ChildFailure::Step step) {
  const ChildFailure failure{step, errno};
  [[maybe_unused]] const ssize_t written = write(pipeFd, &failure, sizeof failure);
  // 127 is the status the parent reaps and then discards, since the record it reads carries the
  // reason.
  _exit(127);
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const ChildOptions& options, std::string& error) {
  if (options.arguments.empty()) {
    error = "no program named";
    return nullptr;
  }
  std::vector<std::string> arguments = options.arguments;
  std::vector<std::string> environment = childEnvironment(options);
  const std::vector<char*> argv = pointersTo(arguments);
  const std::vector<char*> envp = pointersTo(environment);
  const std::optional<cpu_set_t> processors = processorsFor(options);
  const char* folder = options.workingFolder.empty() ? nullptr : options.workingFolder.c_str();

  int outputFds[2];
  int failureFds[2];
  if (pipe2(outputFds, O_CLOEXEC) != 0) {
    error = "cannot make a pipe: " + reasonOf(errno);
    return nullptr;
  }
  if (pipe2(failureFds, O_CLOEXEC) != 0) {
    error = "cannot make a pipe: " + reasonOf(errno);
    close(outputFds[0]);
    close(outputFds[1]);
    return nullptr;
  }
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    restoreChildSignals();
    const int nullInput = open("/dev/null", O_RDONLY);
    if (nullInput >= 0) dup2(nullInput, STDIN_FILENO);
    dup2(outputFds[1], STDOUT_FILENO);
    dup2(outputFds[1], STDERR_FILENO);
    if (processors) sched_setaffinity(0, sizeof *processors, &*processors);
    if (folder && chdir(folder) != 0) reportAndExit(failureFds[1], ChildFailure::ChangeFolder);
    execve(argv[0], argv.data(), envp.data());
    reportAndExit(failureFds[1], ChildFailure::Exec);
  }
  // errno is saved here because the close calls below may overwrite it.
  const int forkError = errno;
  close(outputFds[1]);
  close(failureFds[1]);
  if (child < 0) {
    close(outputFds[0]);
    close(failureFds[0]);
    error = "cannot start " + arguments.front() + ": " + reasonOf(forkError);
    return nullptr;
  }
  // Set from both sides, so that a kill right after the start already
  // reaches the group.
  setpgid(child, child);
  ChildFailure failure{};
  ssize_t got;
  // The parent's write end is already closed, so this read returns once the child's copy closes:
  // at a successful exec through close-on-exec, or when the child exits after writing its record.
  do {
    got = read(failureFds[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  close(failureFds[0]);
  // A full record means the child failed and has exited. It is reaped here so that it does not
  // linger as a zombie.
  if (got == static_cast<ssize_t>(sizeof failure)) {
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(outputFds[0]);
    error = failure.step == ChildFailure::ChangeFolder
                ? "cannot enter the folder " + options.workingFolder + ": " + reasonOf(failure.error)
                : "cannot start " + arguments.front() + ": " + reasonOf(failure.error);
    return nullptr;
  }
  // The read end is made non-blocking so that takeOutput returns only what is already waiting.
  fcntl(outputFds[0], F_SETFL, fcntl(outputFds[0], F_GETFL) | O_NONBLOCK);
  return std::unique_ptr<ChildProcess>(new ChildProcess(child, outputFds[0]));
}

ChildProcess::~ChildProcess() {
  if (!exitStatus_) {
    kill();
    while (waitpid(static_cast<pid_t>(process_), nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  close(output_);
}

std::string ChildProcess::takeOutput() {
  std::string taken;
  char buffer[4096];
  for (;;) {
    // The loop stops at end of file or at any error other than EINTR, including EAGAIN when
    // nothing more is waiting.
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got > 0) {
      taken.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return taken;
  }
}

std::optional<int> ChildProcess::exitStatus() {
  if (exitStatus_) return exitStatus_;
  int status = 0;
  pid_t ended;
  do {
    ended = waitpid(static_cast<pid_t>(process_), &status, WNOHANG);
  } while (ended < 0 && errno == EINTR);
  if (ended != static_cast<pid_t>(process_)) return std::nullopt;
  // A normal exit gives its code, and a signal gives 128 plus its number; SIGKILL (9) gives 137.
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return exitStatus_;
}

void ChildProcess::kill() {
  if (exitStatus_) return;
  ::kill(-static_cast<pid_t>(process_), SIGKILL);
}

}  // namespace platform
