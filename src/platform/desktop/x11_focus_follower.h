#pragma once

#include "platform/desktop/focus_source.h"

#include <memory>

namespace zantor {

// The focused window of an X11 desktop from _NET_ACTIVE_WINDOW on the root window, which the
// window manager keeps up to date; PropertyNotify wakes the fd only when a root property
// changes. Null without $DISPLAY (a Wayland session without XWayland, a console) or when the
// X server cannot be reached.
std::unique_ptr<FocusSource> openX11FocusFollower();

} // namespace zantor
