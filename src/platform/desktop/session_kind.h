#pragma once

#include "platform/desktop/desktop.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace zantor {

// Any desktop without a row of its own: no XDG_CURRENT_DESKTOP word, no focus or settings way
// of its own, and it does not minimise on Wayland.
const Desktop& otherDesktop();

// The desktop login the program runs in, as its environment tells it. What follows the focused
// window and where the pointer settings live depend on it, not on whether an X display happens
// to be reachable (sway and GNOME on Wayland have XWayland's).
struct SessionKind {
    const Desktop* desktop = &otherDesktop(); // never null
    bool wayland = false;                     // $WAYLAND_DISPLAY is set
    std::string socket; // the desktop's IPC socket, from its socketVariable ($SWAYSOCK)
    bool operator==(const SessionKind&) const = default;
};

using EnvironmentLookup = std::function<const char*(const char*)>;

// From XDG_CURRENT_DESKTOP (a colon-separated list: "ubuntu:GNOME", "KDE", "sway": its first
// entry that a row of `known` has), else the socket variable of a row (SWAYSOCK), and
// WAYLAND_DISPLAY; `lookup` defaults to getenv.
SessionKind sessionKind(const EnvironmentLookup& lookup, std::span<const Desktop> known);

// The row of `known` that has `entry` among its XDG_CURRENT_DESKTOP words; null when none.
const Desktop* desktopNamed(std::string_view entry, std::span<const Desktop> known);

// "GNOME on Wayland", "sway", "KDE Plasma on X11", "another desktop on X11"…: for messages.
std::string describeSession(const SessionKind& session);

// Whether a window the program minimises still has a way back (a task bar, a task switcher):
// X11 window managers all minimise; on Wayland (`waylandWindow`: the window is a Wayland
// client, not XWayland's) only the desktops whose row says so.
bool minimisesWindows(const SessionKind& session, bool waylandWindow);

} // namespace zantor
