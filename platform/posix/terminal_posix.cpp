#include "platform/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/interrupt.h"

namespace platform {

bool standardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

int standardErrorColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

// Reads byte by byte from the descriptor, below stdio's buffer, so that no
// typed-ahead answer is swallowed into a buffer this function never sees
// again.
LineRead readLineOrInterrupt(std::string& line) {
  line.clear();
  for (;;) {
    pollfd waiting[2] = {{STDIN_FILENO, POLLIN, 0}, {interruptDescriptor(), POLLIN, 0}};
    const nfds_t count = waiting[1].fd >= 0 ? 2 : 1;
    if (poll(waiting, count, -1) < 0) {
      if (errno == EINTR) continue;
      return LineRead::Ended;
    }
    if (count == 2 && (waiting[1].revents & POLLIN) != 0) return LineRead::Interrupted;
    if (waiting[0].revents == 0) continue;
    char byte = 0;
    const ssize_t got = read(STDIN_FILENO, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return LineRead::Ended;
    if (byte == '\n') return LineRead::Line;
    if (byte != '\r') line.push_back(byte);
  }
}

}  // namespace platform
