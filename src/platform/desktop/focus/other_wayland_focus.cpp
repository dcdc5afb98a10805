/*
 * Fallback row for Wayland compositors. Opening tries the wlr toplevel list first and falls back
 * to the X follower when that gives nothing. Describing makes the same choice by asking whether
 * the compositor offers the toplevels.
 */
#include "platform/desktop/focus/other_wayland_focus.h"

#include "platform/desktop/focus/wlr_focus.h"
#include "platform/desktop/focus/x11_focus_follower.h"

namespace zantor {
namespace {

std::unique_ptr<FocusSource> openOnOtherWayland(const SessionKind& /*session*/,
                                                const std::vector<std::string>& /*dataRoots*/) {
    if (auto wlr = openWlrFocus())
        return wlr;
    return openX11FocusFollower();
}

FocusFollowing describeOnOtherWayland(const SessionKind& /*session*/,
                                      const std::vector<std::string>& /*dataRoots*/) {
    if (offersWlrToplevels())
        return {"the compositor's toplevel list (wlr-foreign-toplevel-management)", {}};
    return describeX11Following("X11 windows only (this Wayland desktop does not say which of its "
                                "own windows has the focus)");
}

} // namespace

// check is null, so checkFocusFollowing derives the check from this row's description.
const DesktopFocus kOtherWaylandFocus{openOnOtherWayland, describeOnOtherWayland, nullptr};

} // namespace zantor
