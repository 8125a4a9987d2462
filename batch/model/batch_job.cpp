/*
 * Maps job states to the list file's words and back, by their position in one table.
 */
#include "batch/model/batch_job.h"

#include <array>

namespace batch {
namespace {

// The order must match JobState's, since both functions convert through the index.
constexpr std::array<const char*, 5> kStateNames{"waiting", "running", "done", "failed", "cancelled"};

}  // namespace

const char* jobStateName(JobState state) { return kStateNames[static_cast<std::size_t>(state)]; }

std::optional<JobState> jobStateNamed(const std::string& name) {
  for (std::size_t i = 0; i < kStateNames.size(); ++i) {
    if (name == kStateNames[i]) return static_cast<JobState>(i);
  }
  return std::nullopt;
}

}  // namespace batch
