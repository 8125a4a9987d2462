// Wall-clock and process CPU seconds of the timed parts of a benchmark run,
// so work between them (copying pictures out, reading a file) stays out.
#pragma once

#include <chrono>
#include <ctime>

namespace movra::bench {

class RunClock {
 public:
  void start() {
    wallStart_ = std::chrono::steady_clock::now();
    cpuStart_ = std::clock();
  }
  void stop() {
    wall_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    cpu_ += static_cast<double>(std::clock() - cpuStart_) / CLOCKS_PER_SEC;
  }
  double wallSeconds() const { return wall_; }
  // Every thread of the process, while the timed parts ran.
  double cpuSeconds() const { return cpu_; }

 private:
  std::chrono::steady_clock::time_point wallStart_;
  std::clock_t cpuStart_ = 0;
  double wall_ = 0, cpu_ = 0;
};

}  // namespace movra::bench
