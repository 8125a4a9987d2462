// Messages to windows of other processes. A window value that no window of
// this process registered may name a peer of the platform's local channel:
// the program that owns window value V listens under "window-V" (the front
// end gives its tools its process id as their owner window), and a message
// to it is sent there. A value nobody listens under drops the message, as
// a message to a window that no longer exists would be dropped.
#pragma once

#include <cstdint>
#include <string>

namespace zet {

inline constexpr std::uint32_t kCopyDataMessage = 0x004A;
inline constexpr std::uint32_t kRestoreNotice = 0x0900;

// How long a sender waits for the other program's answer.
inline constexpr int kWindowMessageTimeoutMilliseconds = 1000;

std::string windowPeerName(const void* window);

// The answer of the program behind `window`, or 0 when none listens or
// answers in time.
std::intptr_t sendWindowMessage(const void* window, std::uint32_t message, std::uintptr_t sender,
                                std::uintptr_t value, std::uint32_t byteCount, const void* data);

}  // namespace zet
