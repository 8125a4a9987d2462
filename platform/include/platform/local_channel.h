// Messages between the toolkit's processes of one user, in place of the
// window messages the tools once sent each other: a peer listens under a
// name on a Unix socket in a folder only that user can enter, a sender
// connects, hands over one message and waits a bounded time for the peer's
// one answer. A name nobody listens under is no error: the message is
// simply not taken, as a message to a closed window would not be.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct LocalMessage {
  std::uint32_t message = 0;  // what it asks, numbered as the window message it stands for
  std::uint64_t sender = 0;   // the sending window's handle or process id
  std::uint64_t value = 0;    // the message's value (a copy-data message's data value)
  std::vector<std::uint8_t> data;
};

// The most data one message carries; a sender's larger message is refused
// and a peer drops a connection that announces more.
inline constexpr std::uint32_t kLargestLocalMessageData = 1 << 20;

// The folder of the sockets: $XDG_RUNTIME_DIR/zet-video-tools, or, when that
// variable is unset, zet-video-tools-UID in the temporary folder. Made with
// mode 0700 when missing; refused (nothing, with the reason) when it belongs
// to another user, is not a folder or others may enter it.
std::optional<std::string> localChannelFolder(std::string& reason);

// Sends the message to the peer listening under `peer` and returns its
// answer, or nothing when no peer listens there or none answers within
// `timeoutMilliseconds`.
std::optional<std::int64_t> sendLocalMessage(const std::string& peer, const LocalMessage& message,
                                             int timeoutMilliseconds);

// One peer's listening end. The socket is removed when it is destroyed.
class LocalChannelListener {
 public:
  using Answer = std::function<std::int64_t(const LocalMessage&)>;

  // Listens under `peer`; a socket left by a peer that died is taken over,
  // a live peer under the same name makes it fail with the reason.
  static std::unique_ptr<LocalChannelListener> listen(const std::string& peer, std::string& reason);
  ~LocalChannelListener();
  LocalChannelListener(const LocalChannelListener&) = delete;
  LocalChannelListener& operator=(const LocalChannelListener&) = delete;

  // Readable when a sender waits: for a caller's event loop.
  int descriptor() const { return socket_; }

  // Answers every sender waiting now, each message through `answer`;
  // returns at once when none waits. A sender that sends nothing whole
  // within `timeoutMilliseconds`, or too much, is dropped unanswered.
  void serve(const Answer& answer, int timeoutMilliseconds = 1000);

 private:
  LocalChannelListener(int socket, std::string path) : socket_(socket), path_(std::move(path)) {}

  int socket_;
  std::string path_;
};

}  // namespace platform
