/*
 * Carries one request and one 64-bit answer between programs of the same user, over Unix stream
 * sockets named after a peer inside a private per-user folder. sendLocalMessage resolves the
 * peer's socket path through localChannelFolder, connects with retries, writes a WireHeader and
 * then the data, and waits for the answer. LocalChannelListener::listen binds that path, replacing
 * a socket file left by a dead listener, and serve accepts each queued connection, reads the same
 * header and data, calls the answer callback and writes its result back. Every socket here is
 * non-blocking, so reads and writes go through helpers that poll until one shared deadline.
 */
#include "platform/local_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// On the wire: the message number, sender, value and data size in this
// machine's byte order (both ends run on it), then the data; the answer is
// one 64-bit value.
struct WireHeader {
  // The struct goes out as its raw sizeof bytes, so sender and listener must be built with this
  // same layout.
  std::uint32_t message;
  std::uint32_t dataBytes;
  std::uint64_t sender;
  std::uint64_t value;
};

// Owns one file descriptor and closes it when destroyed; a negative value means none, so a failed
// socket() or accept4() result can be wrapped directly.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Hands the descriptor to the caller and leaves -1 behind, so the destructor no longer closes
  // it.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Rounds up, so 0.2 ms left gives 1 and poll still waits a little; a passed deadline gives 0,
// which callers also read as expired.
int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// True once poll reports the descriptor ready, which includes error or hangup that the next send
// or recv then reports; false on timeout or a poll error other than EINTR, which restarts with the
// time still left.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, millisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of a SIGPIPE; partial sends
// advance the pointer and loop.
bool sendAll(int fd, const void* bytes, std::size_t count, Clock::time_point deadline) {
  const auto* at = static_cast<const std::uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t sent = send(fd, at, count, MSG_NOSIGNAL);
    if (sent > 0) {
      at += sent;
      count -= static_cast<std::size_t>(sent);
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && errno == EAGAIN) {
      if (!waitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// A zero return from recv means the peer closed before sending all count bytes.
bool receiveAll(int fd, void* bytes, std::size_t count, Clock::time_point deadline) {
  auto* at = static_cast<std::uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t got = recv(fd, at, count, 0);
    if (got > 0) {
      at += got;
      count -= static_cast<std::size_t>(got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && errno == EAGAIN) {
      if (!waitFor(fd, POLLIN, deadline)) return false;
    } else {
      return false;  // the other end closed, or failed
    }
  }
  return true;
}

// A peer's name is one entry of the folder.
bool validPeerName(const std::string& peer) {
  // Rejects names that would leave the folder or name it, and embedded NULs, which would cut the
  // path short in sun_path.
  return !peer.empty() && peer != "." && peer != ".." && peer.find('/') == std::string::npos &&
         peer.find('\0') == std::string::npos;
}

std::optional<sockaddr_un> socketAddress(const std::string& peer, std::string& reason) {
  if (!validPeerName(peer)) {
    reason = "'" + peer + "' is not a name a program can listen under";
    return std::nullopt;
  }
  const std::optional<std::string> folder = localChannelFolder(reason);
  if (!folder) return std::nullopt;
  const std::string path = *folder + "/" + peer;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL, hence >=.
  if (path.size() >= sizeof address.sun_path) {
    reason = path + ": the name is too long for a socket";
    return std::nullopt;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

int newSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

bool connectTo(int fd, const sockaddr_un& address) {
  return connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace

// Prefers XDG_RUNTIME_DIR, which is already per user; otherwise TMPDIR or /tmp, with the effective
// user id in the folder name so users do not share it. An existing folder passes mkdir and is
// checked below.
std::optional<std::string> localChannelFolder(std::string& reason) {
  std::string folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) {
    folder = std::string(runtime) + "/zet-video-tools";
  } else {
    const char* temporary = std::getenv("TMPDIR");
    folder = std::string(temporary && *temporary ? temporary : "/tmp") + "/zet-video-tools-" +
             std::to_string(geteuid());
  }
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    reason = folder + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Another user could otherwise make the folder first and read or answer
  // what our programs send each other.
  struct stat facts {};
  // lstat does not follow a symbolic link, so a link placed at this path fails the folder test.
  if (lstat(folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode)) {
    reason = folder + ": not a folder";
    return std::nullopt;
  }
  if (facts.st_uid != geteuid()) {
    reason = folder + ": belongs to another user";
    return std::nullopt;
  }
  // 077 covers the group and other permission bits; e.g. mode 0750 is refused.
  if ((facts.st_mode & 077) != 0) {
    reason = folder + ": other users may enter it";
    return std::nullopt;
  }
  return folder;
}

std::optional<std::int64_t> sendLocalMessage(const std::string& peer, const LocalMessage& message,
                                             int timeoutMilliseconds) {
  if (message.data.size() > kLargestLocalMessageData) return std::nullopt;
  std::string reason;
  const std::optional<sockaddr_un> address = socketAddress(peer, reason);
  if (!address) return std::nullopt;
  // One deadline covers connecting, sending and waiting for the answer together.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  Descriptor connection(newSocket());
  if (connection.get() < 0) return std::nullopt;
  // A listener whose queue is full refuses with EAGAIN until it serves.
  while (!connectTo(connection.get(), *address)) {
    // Other errors, such as no socket file for the peer, end at once; EAGAIN and EINTR retry every
    // 5 ms until the deadline.
    if ((errno != EAGAIN && errno != EINTR) || millisecondsLeft(deadline) == 0) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const WireHeader header{message.message, static_cast<std::uint32_t>(message.data.size()), message.sender,
                          message.value};
  std::int64_t answer = 0;
  // Header, then data, then the answer; any failure returns nothing and the Descriptor closes the
  // connection.
  if (!sendAll(connection.get(), &header, sizeof header, deadline) ||
      !sendAll(connection.get(), message.data.data(), message.data.size(), deadline) ||
      !receiveAll(connection.get(), &answer, sizeof answer, deadline)) {
    return std::nullopt;
  }
  return answer;
}

std::unique_ptr<LocalChannelListener> LocalChannelListener::listen(const std::string& peer, std::string& reason) {
  const std::optional<sockaddr_un> address = socketAddress(peer, reason);
  if (!address) return nullptr;
  Descriptor listening(newSocket());
  if (listening.get() < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  const auto* raw = reinterpret_cast<const sockaddr*>(&*address);
  // EADDRINUSE means a file already exists at the path, live or stale.
  if (bind(listening.get(), raw, sizeof *address) != 0) {
    if (errno != EADDRINUSE) {
      reason = std::string(address->sun_path) + ": " + std::strerror(errno);
      return nullptr;
    }
    // The socket stays behind when its peer dies; only a live one answers.
    Descriptor probe(newSocket());
    // A connect that succeeds means a live listener; any other outcome treats the file as stale.
    if (probe.get() >= 0 && connectTo(probe.get(), *address)) {
      reason = std::string(address->sun_path) + ": another program listens under this name";
      return nullptr;
    }
    unlink(address->sun_path);
    if (bind(listening.get(), raw, sizeof *address) != 0) {
      reason = std::string(address->sun_path) + ": " + std::strerror(errno);
      return nullptr;
    }
  }
  // A backlog of 16; connectors beyond it get EAGAIN, which sendLocalMessage retries.
  if (::listen(listening.get(), 16) != 0) {
    reason = std::string(address->sun_path) + ": " + std::strerror(errno);
    // The file was just bound by this call, so it is removed rather than left stale.
    unlink(address->sun_path);
    return nullptr;
  }
  // The listener now owns the descriptor and the path; its destructor closes one and unlinks the
  // other.
  return std::unique_ptr<LocalChannelListener>(new LocalChannelListener(listening.release(), address->sun_path));
}

LocalChannelListener::~LocalChannelListener() {
  close(socket_);
  unlink(path_.c_str());
}

// Serves the connections already queued, one at a time, and returns once accept4 finds none
// waiting; each connection gets its own deadline.
void LocalChannelListener::serve(const Answer& answer, int timeoutMilliseconds) {
  for (;;) {
    Descriptor connection(accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (connection.get() < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none waits (EAGAIN), or the socket failed
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    WireHeader header{};
    // A short header or oversized data drops the connection without a reply, and the sender then
    // returns nothing.
    if (!receiveAll(connection.get(), &header, sizeof header, deadline) ||
        header.dataBytes > kLargestLocalMessageData) {
      continue;
    }
    LocalMessage message{header.message, header.sender, header.value, std::vector<std::uint8_t>(header.dataBytes)};
    if (!receiveAll(connection.get(), message.data.data(), message.data.size(), deadline)) continue;
    const std::int64_t reply = answer(message);
    // A failed reply is ignored; the connection closes at the end of this iteration either way.
    sendAll(connection.get(), &reply, sizeof reply, deadline);
  }
}

}  // namespace platform
