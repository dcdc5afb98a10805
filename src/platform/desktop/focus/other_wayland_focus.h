#pragma once

#include "platform/desktop/desktop.h"

namespace zantor {

// What a Wayland compositor without a row, or whose row has no focus way of its own, gets: its
// toplevel list where it offers wlr-foreign-toplevel-management (sway too, when its socket is
// not known), else the X follower, which sees XWayland's windows only.
extern const DesktopFocus kOtherWaylandFocus;

} // namespace zantor
