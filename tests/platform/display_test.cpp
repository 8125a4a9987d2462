/*
 * Checks displayReachable against environments built around two real listening sockets: an
 * X11-style one in the abstract namespace and a Wayland-style one in a temporary folder.
 * ListeningSocket binds and listens in its constructor and closes on destruction, so the servers
 * answer only while the test runs. Each table case sets QT_QPA_PLATFORM, DISPLAY and
 * WAYLAND_DISPLAY, with XDG_RUNTIME_DIR pointing at the temporary folder. It then compares the
 * result with the expected answer.
 */
#include "platform/display.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

// A local socket that accepts connections while it lives; a name starting
// with '@' is in the abstract namespace.
class ListeningSocket {
 public:
  // The address length counts the name's bytes but no terminator. For an abstract name the leading
  // '@' is replaced by the NUL byte that marks that namespace, so "@x" binds the abstract name x.
  explicit ListeningSocket(const std::string& name) : descriptor_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.data(), name.size());
    if (name.front() == '@') address.sun_path[0] = '\0';
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    // A backlog of 4 is enough here. A failed bind or listen leaves listening_ false, which the
    // test asserts against.
    listening_ = bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                 listen(descriptor_, 4) == 0;
  }
  ~ListeningSocket() { close(descriptor_); }
  bool listening() const { return listening_; }

 private:
  int descriptor_;
  bool listening_ = false;
};

struct DisplayEnvironment {
  std::optional<std::string> qpaPlatform;
  std::optional<std::string> display;
  std::optional<std::string> waylandDisplay;
  bool reachable;
};

TEST(Display, IsReachableWhenTheToolkitNeedsNoServerOrTheNamedServerAnswers) {
  const zet::testing::TempDir dir;
  // A display number of this process, so that parallel runs do not meet.
  const std::string number = std::to_string(50000 + getpid() % 10000);
  // The name matches the X11 socket of display number: for example, pid 123456 gives 53456 and the
  // socket @/tmp/.X11-unix/X53456.
  const ListeningSocket x11("@/tmp/.X11-unix/X" + number);
  const ListeningSocket wayland(dir.file("wayland-test"));
  ASSERT_TRUE(x11.listening());
  ASSERT_TRUE(wayland.listening());
  // The next number over, for example 53457, has no socket, so a display naming it cannot be
  // reached.
  const std::string silent = std::to_string(50000 + (getpid() + 1) % 10000);

  // The cases show that offscreen needs no server and a forced xcb ignores a Wayland name. Options
  // after "xcb:" keep the platform. A relative Wayland name resolves under XDG_RUNTIME_DIR while
  // an absolute one is used as is. A DISPLAY without a number is unreachable.
  const DisplayEnvironment cases[] = {
      {"offscreen", std::nullopt, std::nullopt, true},
      {"wayland;minimal", std::nullopt, std::nullopt, true},
      {"xcb", std::nullopt, std::nullopt, false},
      {std::nullopt, std::nullopt, std::nullopt, false},
      {std::nullopt, ":" + number, std::nullopt, true},
      {std::nullopt, "unix:" + number + ".0", std::nullopt, true},
      {"xcb:nograb", ":" + number, std::nullopt, true},
      {std::nullopt, ":" + silent, std::nullopt, false},
      {std::nullopt, "no-display-number", std::nullopt, false},
      {std::nullopt, std::nullopt, dir.file("wayland-test"), true},
      {std::nullopt, std::nullopt, "wayland-test", true},
      {"xcb", std::nullopt, "wayland-test", false},
      {std::nullopt, std::nullopt, "wayland-missing", false},
  };
  for (const DisplayEnvironment& c : cases) {
    testing::ScopedEnvironment environment;
    environment.set("QT_QPA_PLATFORM", c.qpaPlatform);
    environment.set("DISPLAY", c.display);
    environment.set("WAYLAND_DISPLAY", c.waylandDisplay);
    environment.set("XDG_RUNTIME_DIR", dir.path().string());
    EXPECT_EQ(displayReachable(), c.reachable) << c.qpaPlatform.value_or("-") << " " << c.display.value_or("-")
                                               << " " << c.waylandDisplay.value_or("-");
  }
}

}  // namespace
}  // namespace platform
