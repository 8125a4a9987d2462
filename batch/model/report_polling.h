// How a runner waits for its jobs' reports: it looks at them every few
// milliseconds, short next to any job's start, so that a slot that frees up
// is filled again at once.
#pragma once

#include <cstdint>
#include <vector>

#include "batch/model/job_runner.h"
#include "platform/clock.h"

namespace batch {

// The reports `collect` gives, as soon as it gives some or once
// `timeoutMilliseconds` have passed.
template <typename Collect>
std::vector<RunnerReport> pollReports(int timeoutMilliseconds, Collect collect) {
  constexpr std::uint32_t kPollMilliseconds = 5;
  const std::uint32_t start = platform::systemTickMilliseconds();
  for (;;) {
    std::vector<RunnerReport> reports = collect();
    if (!reports.empty()) return reports;
    if (static_cast<int>(platform::systemTickMilliseconds() - start) >= timeoutMilliseconds) return reports;
    platform::sleepMilliseconds(kPollMilliseconds);
  }
}

}  // namespace batch
