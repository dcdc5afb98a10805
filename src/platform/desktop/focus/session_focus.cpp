#include "platform/desktop/focus/session_focus.h"

#include "platform/desktop/focus/focus_opening.h"
#include "platform/desktop/focus/gnome_focus.h"
#include "platform/desktop/focus/kwin_focus.h"
#include "platform/desktop/focus/sway_focus.h"
#include "platform/desktop/focus/wlr_focus.h"
#include "platform/desktop/focus/x11_focus_follower.h"
#include "platform/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace zantor {
namespace {

// What the X follower gives, asked as listen asks it: without a display that answers there is
// nothing to follow, and only the running programs count.
FocusFollowing x11Following(std::string how) {
    if (openX11FocusFollower())
        return {std::move(how), {}};
    const char* display = std::getenv("DISPLAY");
    return {kNoFocusSource,
            display && *display
                ? "the display " + std::string(display) +
                      " does not answer; a program that runs switches its configuration, the "
                      "focused window does not"
                : "this session has no display; a program that runs switches its "
                  "configuration, the focused window does not"};
}

// Opens and holds at least one byte: what KWin needs to run it.
bool readableScript(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char byte = 0;
    const bool read = ::read(fd, &byte, 1) == 1;
    ::close(fd);
    return read;
}

std::string joined(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders)
        text += (text.empty() ? "" : " and ") + folder;
    return text;
}

} // namespace

std::optional<std::string> kwinFocusScript(const std::vector<std::string>& dataRoots) {
    for (const std::string& root : dataRoots) {
        const std::string path = root + "/kwin/zantor-focus.js";
        if (readableScript(path))
            return path;
        logDebug("focus on KDE Plasma: no readable script %s", path.c_str());
    }
    return std::nullopt;
}

namespace {

std::unique_ptr<FocusSource> openFocusNow(const SessionKind& session,
                                          const std::vector<std::string>& dataRoots) {
    if (!session.wayland)
        return openX11FocusFollower();
    switch (session.desktop) {
    case SessionKind::Desktop::Sway:
        return openSwayFocus(session.swaySocket);
    case SessionKind::Desktop::Plasma:
        if (const auto script = kwinFocusScript(dataRoots))
            return openKwinFocus(*script);
        return nullptr;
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
        return x11Following("the X11 active window");
    switch (session.desktop) {
    case SessionKind::Desktop::Sway:
        return {"sway's window events", {}};
    case SessionKind::Desktop::Plasma:
        if (!kwinFocusScript(dataRoots))
            return {kNoFocusSource, "the KWin script kwin/zantor-focus.js is missing or unreadable "
                                    "in " +
                                        joined(dataRoots)};
        if (kwinFocusScriptRefused())
            return {kNoFocusSource, "KWin did not run the script kwin/zantor-focus.js"};
        return {"a KWin script the program loads", {}};
    case SessionKind::Desktop::Gnome: {
        GnomeExtensionState state = gnomeExtensionState();
        return {state.enabled ? "the GNOME Shell extension " + std::string(kGnomeExtensionUuid)
                              : "running programs only (GNOME Shell does not run the extension)",
                std::move(state.advice)};
    }
    case SessionKind::Desktop::Other:
        if (offersWlrToplevels())
            return {"the compositor's toplevel list (wlr-foreign-toplevel-management)", {}};
        break;
    }
    return x11Following("X11 windows only (this Wayland desktop does not say which of its own "
                        "windows has the focus)");
}

} // namespace zantor
