// The signal state a started program begins with: nothing blocked and the
// default actions for the signals our programs catch or ignore, since an
// exec keeps both the mask and ignored signals. Calls only async-signal-safe
// functions, for use between fork and exec.
#pragma once

#include <signal.h>

namespace platform {

inline void restoreChildSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &defaultAction, nullptr);
  sigaction(SIGINT, &defaultAction, nullptr);
  sigaction(SIGTERM, &defaultAction, nullptr);
}

}  // namespace platform
