#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// Declared where they belong (focus/, settings/, session_kind.h): the row only points at them.
class FocusSource;
struct FocusFollowing;
struct FocusCheck;
struct SettingsChoice;
struct SessionKind;

// How a desktop's compositor tells which window has the focus, on Wayland (on X11 every window
// manager keeps _NET_ACTIVE_WINDOW): each focus source exports one.
struct DesktopFocus {
    // Opens what follows the focus; null when nothing does. May wait on the desktop, bounded.
    std::unique_ptr<FocusSource> (*open)(const SessionKind& session,
                                         const std::vector<std::string>& dataRoots);
    // What follows it and what the user should do, for auto list and the Game profiles dialog.
    FocusFollowing (*describe)(const SessionKind& session,
                               const std::vector<std::string>& dataRoots);
    // The doctor's closer look, each bus call waiting at most `timeoutMs`; null: as described.
    FocusCheck (*check)(const SessionKind& session, const std::vector<std::string>& dataRoots,
                        int timeoutMs);
};

// One desktop: everything that differs by desktop is read from its row.
struct Desktop {
    std::string_view name; // for messages: "GNOME", "KDE Plasma"
    // Its entries of XDG_CURRENT_DESKTOP, colon-separated as there ("KDE"); empty for none.
    std::string_view xdgWords;
    // An environment entry naming its IPC socket, which every login of it has: it says the
    // desktop where XDG_CURRENT_DESKTOP does not (sway sets none). Null for none.
    const char* socketVariable = nullptr;
    bool waylandOnly = false; // its name says the display server ("sway", not "sway on Wayland")
    // Its compositor minimises a window, and a task bar or switcher brings it back. On X11 every
    // window manager does.
    bool minimisesOnWayland = false;
    // Null for either of these two: what any other desktop gets (another compositor's toplevel
    // list, else XWayland's windows; xinput on X11, else the per-user file).
    const DesktopFocus* focus = nullptr;
    // Where its pointer speed and wheel lines go; none (and why) leaves them to the per-user file.
    SettingsChoice (*settings)(const SessionKind& session,
                               const std::string& settingsFile) = nullptr;
};

} // namespace zantor
