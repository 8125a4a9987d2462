/*
 * Tells whether a graphical display can be reached by connecting to the server's socket, not only
 * by reading the variables. When QT_QPA_PLATFORM is set, it decides which of the Wayland and X11
 * checks run and in what order. Any other platform it names counts as reachable without a check.
 * Local servers are tried through path or abstract Unix sockets, and a remote X server is tried on
 * each resolved address with a bounded wait.
 */
#include "platform/display.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {
namespace {

// How long a display server over the network may take to answer.
constexpr int kNetworkConnectMilliseconds = 3000;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Owns a descriptor and closes it on every return path; copying is refused so that it is never
// closed twice.
class Socket {
 public:
  explicit Socket(int descriptor) : descriptor_(descriptor) {}
  ~Socket() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// A name starting with '@' is in the abstract namespace of local sockets.
bool localSocketAccepts(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (name.empty() || name.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.data(), name.size());
  // For the abstract namespace the '@' becomes a leading NUL.
  if (name.front() == '@') address.sun_path[0] = '\0';
  const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // The length counts only the name bytes, with no terminator, since an abstract name would
  // otherwise gain a trailing NUL.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
  return socket.get() >= 0 && connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

bool networkSocketAccepts(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool accepted = false;
  for (const addrinfo* candidate = found; candidate && !accepted; candidate = candidate->ai_next) {
    const Socket socket(::socket(candidate->ai_family, candidate->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                                 candidate->ai_protocol));
    if (socket.get() < 0) continue;
    if (connect(socket.get(), candidate->ai_addr, candidate->ai_addrlen) == 0) {
      accepted = true;
    } else if (errno == EINPROGRESS) {
      pollfd waiting{socket.get(), POLLOUT, 0};
      int error = 0;
      socklen_t size = sizeof error;
      accepted = poll(&waiting, 1, kNetworkConnectMilliseconds) == 1 &&
                 getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
  }
  freeaddrinfo(found);
  return accepted;
}

// DISPLAY is [host]:number[.screen]; without a host (or with "unix") the
// server listens on a local socket, which Linux also offers in the abstract
// namespace.
bool x11Reachable() {
  const std::string display = environment("DISPLAY");
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  const std::string rest = display.substr(colon + 1);
  const std::string number = rest.substr(0, rest.find('.'));
  // At most five digits keeps stoi from overflowing; "host:10.0" ends up at port 6010.
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 5) {
    return false;
  }
  if (host.empty() || host == "unix") {
    const std::string socketName = "/tmp/.X11-unix/X" + number;
    // The abstract socket is tried before the file in /tmp.
    return localSocketAccepts("@" + socketName) || localSocketAccepts(socketName);
  }
  return networkSocketAccepts(host, 6000 + std::stoi(number));
}

bool waylandReachable() {
  std::string name = environment("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  if (name.front() != '/') {
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    name = runtime + "/" + name;
  }
  return localSocketAccepts(name);
}

}  // namespace

bool displayReachable() {
  // QT_QPA_PLATFORM lists platforms to try, separated by ';', each with
  // options after a ':'.
  const std::string platforms = environment("QT_QPA_PLATFORM");
  if (platforms.empty()) return waylandReachable() || x11Reachable();
  std::string_view rest = platforms;
  while (!rest.empty()) {
    const std::string_view entry = rest.substr(0, rest.find(';'));
    // When the rest holds no ';', min keeps the removal within the string.
    rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    const std::string_view platform = entry.substr(0, entry.find(':'));
    if (platform == "xcb") {
      if (x11Reachable()) return true;
    } else if (platform.substr(0, 7) == "wayland") {
      if (waylandReachable()) return true;
    } else if (!platform.empty()) {
      // Any other named platform, such as offscreen, is taken as reachable; empty entries are
      // skipped.
      return true;
    }
  }
  return false;
}

}  // namespace platform
