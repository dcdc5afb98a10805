#include "platform/desktop/focus/session_focus.h"

#include "platform/desktop/focus/focus_opening.h"
#include "platform/desktop/focus/gnome_focus.h"
#include "platform/desktop/focus/kwin_focus.h"
#include "platform/desktop/focus/sway_focus.h"
#include "platform/desktop/focus/wlr_focus.h"
#include "platform/desktop/focus/x11_focus_follower.h"

namespace zantor {

std::string kwinFocusScript(const std::string& dataRoot) {
    return dataRoot + "/kwin/zantor-focus.js";
}

namespace {

std::unique_ptr<FocusSource> openFocusNow(const SessionKind& session, const std::string& dataRoot) {
    if (!session.wayland)
        return openX11FocusFollower();
    switch (session.desktop) {
    case SessionKind::Desktop::Sway:
        return openSwayFocus(session.swaySocket);
    case SessionKind::Desktop::Plasma:
        return openKwinFocus(kwinFocusScript(dataRoot));
    case SessionKind::Desktop::Gnome:
        return openGnomeFocus();
    case SessionKind::Desktop::Other:
        // Another wlroots compositor (sway too, when its socket is not known).
        if (auto wlr = openWlrFocus())
            return wlr;
        break;
    }
    return openX11FocusFollower();
}

} // namespace

std::unique_ptr<FocusSource> openSessionFocus(const SessionKind& session,
                                              const std::string& dataRoot) {
    return std::make_unique<FocusOpening>(
        [session, dataRoot] { return openFocusNow(session, dataRoot); });
}

FocusFollowing describeFocusFollowing(const SessionKind& session) {
    if (!session.wayland)
        return {"the X11 active window", {}};
    switch (session.desktop) {
    case SessionKind::Desktop::Sway:
        return {"sway's window events", {}};
    case SessionKind::Desktop::Plasma:
        return {"a KWin script the program loads", {}};
    case SessionKind::Desktop::Gnome: {
        GnomeExtensionState state = gnomeExtensionState();
        return {state.enabled ? "the GNOME Shell extension " + std::string(kGnomeExtensionUuid)
                              : "running programs only (the GNOME Shell extension is off)",
                std::move(state.advice)};
    }
    case SessionKind::Desktop::Other:
        if (offersWlrToplevels())
            return {"the compositor's toplevel list (wlr-foreign-toplevel-management)", {}};
        break;
    }
    return {"X11 windows only (this Wayland desktop does not say which of its own windows has "
            "the focus)",
            {}};
}

} // namespace zantor
