// zet-status-demo: shows zetutil's status window counting through a number
// of steps, then waits on "&Done" like any tool that closes it with
// StatusClose(1). Each step is also written to standard output, so that a
// script can tell how far the window has got.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "zetutil.h"

namespace {

void ZET_CALL onCancel() { std::puts("cancelled"); }

int usage(std::FILE* out, int result) {
  std::fputs(
      "Usage: zet-status-demo [STEPS [MILLISECONDS]]\n"
      "\n"
      "Opens a status window titled \"Compressing\" over \"demo.mvr\", shows\n"
      "\"Frame N of STEPS\" for each step (default 40 steps of 100 ms), then\n"
      "closes it with the final report and waits for \"&Done\".\n",
      out);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return usage(stdout, 0);
  if (argc > 3) return usage(stderr, 2);
  const int steps = argc > 1 ? std::atoi(argv[1]) : 40;
  const int milliseconds = argc > 2 ? std::atoi(argv[2]) : 100;
  if (steps < 1 || milliseconds < 0) return usage(stderr, 2);

  StatusInit(nullptr, nullptr, 0);
  StatusOpen("Compressing", "demo.mvr", onCancel);
  for (int step = 1; step <= steps && !StatusCheck(); ++step) {
    StatusSet(("Frame " + std::to_string(step) + " of " + std::to_string(steps)).c_str());
    std::printf("step %d\n", step);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
  std::puts("closing");
  std::fflush(stdout);
  StatusClose(1);
  return 0;
}
