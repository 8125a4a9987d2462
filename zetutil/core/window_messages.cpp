/*
 * Sends a message over the platform's local channel to the peer named from the window pointer's
 * numeric value. A null window, missing data or data above the channel's limit gives 0 at once;
 * otherwise the data is copied, the answer awaited up to the timeout, and no answer is also 0.
 */
#include "zetutil/core/window_messages.h"

#include <optional>

#include "platform/local_channel.h"

namespace zet {

std::string windowPeerName(const void* window) {
  return "window-" + std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

std::intptr_t sendWindowMessage(const void* window, std::uint32_t message, std::uintptr_t sender,
                                std::uintptr_t value, std::uint32_t byteCount, const void* data) {
  if (!window || (byteCount > 0 && !data) || byteCount > platform::kLargestLocalMessageData) return 0;
  platform::LocalMessage sent{message, sender, value, {}};
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (byteCount > 0) sent.data.assign(bytes, bytes + byteCount);
  const std::optional<std::int64_t> answer =
      platform::sendLocalMessage(windowPeerName(window), sent, kWindowMessageTimeoutMilliseconds);
  return answer ? static_cast<std::intptr_t>(*answer) : 0;
}

}  // namespace zet
