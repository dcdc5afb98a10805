/*
 * Chooses how the session's focus is followed and routes opening, describing and checking through
 * that choice. X11 always gets the X follower. Wayland gets the desktop's row, or
 * kOtherWaylandFocus when the row has no focus way. openSessionFocus hands FocusOpening two
 * lambdas: the first opens, and optionally describes, on the opening's thread, and the second
 * passes both results to `settled`.
 */
#include "platform/desktop/focus/session_focus.h"

#include "platform/desktop/focus/other_wayland_focus.h"
#include "platform/desktop/focus/x11_focus_follower.h"

namespace zantor {
namespace {

// On Wayland: the desktop's own way, or what any other compositor gets.
const DesktopFocus& waylandFocusOf(const SessionKind& session) {
    // session.desktop is dereferenced, so it must be non-null for Wayland sessions.
    return session.desktop->focus ? *session.desktop->focus : kOtherWaylandFocus;
}

// On X11 every window manager keeps _NET_ACTIVE_WINDOW.
std::unique_ptr<FocusSource> openFocusNow(const SessionKind& session,
                                          const std::vector<std::string>& dataRoots) {
    if (!session.wayland)
        return openX11FocusFollower();
    return waylandFocusOf(session).open(session, dataRoots);
}

} // namespace

std::unique_ptr<FocusSource> openSessionFocus(const SessionKind& session,
                                              const std::vector<std::string>& dataRoots,
                                              FocusSettled settled) {
    // Described on the opening's thread too: asking the desktop takes its time.
    auto described = std::make_shared<FocusFollowing>();
    const bool describe = bool(settled);
    return std::make_unique<FocusOpening>(
        [session, dataRoots, described, describe] {
            std::unique_ptr<FocusSource> source = openFocusNow(session, dataRoots);
            if (describe)
                *described = source ? describeFocusFollowing(session, dataRoots)
                                    : FocusFollowing{kNoFocusSource, {}};
            return source;
        },
        [settled = std::move(settled), described](const FocusSource* opened) {
            if (settled)
                settled(opened, *described);
        });
}

FocusFollowing describeFocusFollowing(const SessionKind& session,
                                      const std::vector<std::string>& dataRoots) {
    if (!session.wayland)
        return describeX11Following("the X11 active window");
    return waylandFocusOf(session).describe(session, dataRoots);
}

FocusCheck checkFocusFollowing(const SessionKind& session,
                               const std::vector<std::string>& dataRoots, int timeoutMs) {
    // Without a check of its own, a way works when it names a source and gives no advice. Example:
    // "the X11 active window" with empty advice gives working true and that text alone.
    if (session.wayland && waylandFocusOf(session).check)
        return waylandFocusOf(session).check(session, dataRoots, timeoutMs);
    const FocusFollowing described = describeFocusFollowing(session, dataRoots);
    const bool working = described.how != kNoFocusSource && described.advice.empty();
    return {working, described.how + (described.advice.empty() ? "" : ": " + described.advice), {}};
}

} // namespace zantor
