// Runs a piece of a test in a forked child whose address space is capped,
// so that a test can show that code stays within a memory budget (and that
// an allocation the cap refuses is handled) without risking the test
// process. The child's result is its exit status.
//
// AddressSanitizer reserves terabytes of address space for its shadow, so
// under it the cap cannot be set; the body then runs in the child without
// one and the test still checks what the body checks.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <functional>

namespace zet::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeCapped = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCanBeCapped = false;
#else
inline constexpr bool kAddressSpaceCanBeCapped = true;
#endif
#else
inline constexpr bool kAddressSpaceCanBeCapped = true;
#endif

// The body's result (0 for success), or 128 + the signal that ended the
// child, or -1 when no child could be started.
inline int runWithAddressSpaceCap(std::uint64_t bytes, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (kAddressSpaceCanBeCapped) {
      const rlimit cap{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
      if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(125);
    }
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// The body's result, run in a forked child whose files may not grow past
// `bytes` (a write beyond that fails instead of raising SIGXFSZ), as on a
// full disk; 128 + the signal that ended the child, or -1 when no child
// could be started.
inline int runWithFileSizeCap(std::uint64_t bytes, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit cap{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(125);
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

}  // namespace zet::testing
