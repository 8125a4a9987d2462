// One job of the batch queue: a command text of the toolkit's programs, the
// folder it runs in, and where it stands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace batch {

enum class JobState { Waiting, Running, Done, Failed, Cancelled };

// "waiting", "running", "done", "failed", "cancelled": the words the list
// file and the terminal view use.
const char* jobStateName(JobState state);
std::optional<JobState> jobStateNamed(const std::string& name);

struct BatchJob {
  std::uint64_t id = 0;     // unique within one run of the editor
  std::string folder;       // from the "cd" text before it
  std::string command;      // the text as it was queued
  std::optional<std::string> output;  // the full path it writes, when it writes one
  JobState state = JobState::Waiting;
  std::string host;         // where it runs or ran
  int exitStatus = 0;       // of a finished job
  std::vector<std::string> outputTail;  // the last lines it wrote
  std::optional<double> progress;       // 0..1, of a running job whose tool said how far it is
  std::string progressText;             // the tool's last status line
  bool cancelRequested = false;         // a running job being ended
};

}  // namespace batch
