#pragma once

#include <vector>

namespace zantor {

// The processes that show a top-level window on the X11 desktop: the _NET_WM_PID of the window
// manager's client list, or of the root's children where no window manager keeps one. Empty
// without $DISPLAY or an X server.
std::vector<int> x11WindowPids();

} // namespace zantor
