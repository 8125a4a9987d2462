// The queue on a terminal (`zetbatch --cli` and `zetbatch run`): a line for
// each job that ends (a failed one with its exit status and the last lines
// it wrote), and one progress line per running job, redrawn in place on a
// terminal and written at most once a second per job elsewhere, so that
// logs stay short.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "batch/model/batch_queue.h"

namespace batch {

class TerminalQueueView {
 public:
  TerminalQueueView(BatchQueue& queue, std::FILE* out, bool redrawInPlace);

  // Brings the progress lines up to date; the owner's loop calls it.
  void refresh();
  // Says why a text was not queued.
  void refusal(const std::string& message);

 private:
  using Clock = std::chrono::steady_clock;

  void jobChanged(std::uint64_t id);
  void eraseProgressLines();
  std::string progressLine(const BatchJob& job) const;

  BatchQueue& queue_;
  std::FILE* out_;
  bool redrawInPlace_;
  int linesShown_ = 0;
  Clock::time_point lastRedraw_{};
  std::map<std::uint64_t, Clock::time_point> lastWritten_;
};

}  // namespace batch
