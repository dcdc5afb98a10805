#pragma once

#include "platform/desktop/focus/focus_following.h"
#include "platform/desktop/focus/focus_source.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zantor {

// The focused window of an X11 desktop from _NET_ACTIVE_WINDOW on the root window, which the
// window manager keeps up to date; PropertyNotify wakes the fd only when a root property
// changes. Null without $DISPLAY (a Wayland session without XWayland, a console) or when the
// X server cannot be reached.
std::unique_ptr<FocusSource> openX11FocusFollower();

// `how` when the X follower opens, asked as listen asks it; else that only the running programs
// count, and why.
FocusFollowing describeX11Following(std::string how);

// A window from the bytes of its properties, as any client may have set them: WM_CLASS (the
// instance and the class, each ended by a NUL, the last NUL sometimes missing) and _NET_WM_PID
// (a 32-bit number; nullopt when the window has none).
FocusedWindow focusedWindowOf(std::string_view wmClass, std::optional<std::string_view> wmPid);

} // namespace zantor
