#include "platform/interrupt.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace platform {
namespace {

// The handler may run on any thread at any moment: it writes one byte into
// a pipe, which is all an async-signal-safe handler can do to leave a mark
// that poll() sees.
int pressPipe[2] = {-1, -1};

extern "C" void recordPress(int) {
  const int savedError = errno;
  const char mark = 1;
  // A full pipe already holds more presses than anyone will answer.
  [[maybe_unused]] const ssize_t written = write(pressPipe[1], &mark, 1);
  errno = savedError;
}

std::mutex recordingMutex;
int recorders = 0;

bool makePipe() {
  if (pressPipe[0] >= 0) return true;
  return pipe2(pressPipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

void drainPipe() {
  char marks[64];
  while (read(pressPipe[0], marks, sizeof marks) > 0) {
  }
}

}  // namespace

bool startRecordingInterrupts() {
  std::lock_guard lock(recordingMutex);
  if (recorders > 0) {
    ++recorders;
    return true;
  }
  struct sigaction current {};
  if (sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
      (current.sa_flags & SA_SIGINFO) != 0 || !makePipe()) {
    return false;
  }
  drainPipe();
  struct sigaction recording {};
  recording.sa_handler = recordPress;
  sigemptyset(&recording.sa_mask);
  recording.sa_flags = SA_RESTART;
  if (sigaction(SIGINT, &recording, nullptr) != 0) return false;
  recorders = 1;
  return true;
}

void stopRecordingInterrupts() {
  std::lock_guard lock(recordingMutex);
  if (recorders == 0 || --recorders > 0) return;
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGINT, &standard, nullptr);
  drainPipe();
}

bool takeInterrupt() {
  if (pressPipe[0] < 0) return false;
  char mark = 0;
  return read(pressPipe[0], &mark, 1) == 1;
}

int interruptDescriptor() {
  std::lock_guard lock(recordingMutex);
  return recorders > 0 ? pressPipe[0] : -1;
}

}  // namespace platform
