// Whether windows can be shown. The window toolkit ends the process when it
// cannot reach the display server it was told to use, so a program that can
// also work without windows asks first.
#pragma once

namespace platform {

// True when the toolkit draws without a display server (QT_QPA_PLATFORM
// names such a platform, like "offscreen"), or when the Wayland or X11
// server that the environment names accepts a connection.
bool displayReachable();

}  // namespace platform
