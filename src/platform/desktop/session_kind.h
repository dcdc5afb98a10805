#pragma once

#include <functional>
#include <string>

namespace zantor {

// The desktop session the program runs in, as its environment tells it. What follows the
// focused window and where the pointer settings live depend on it, not on whether an X display
// happens to be reachable (sway and GNOME on Wayland have XWayland's).
struct SessionKind {
    enum class Desktop { Gnome, Plasma, Sway, Other };
    Desktop desktop = Desktop::Other;
    bool wayland = false;   // $WAYLAND_DISPLAY is set
    std::string swaySocket; // $SWAYSOCK on sway
    bool operator==(const SessionKind&) const = default;
};

using EnvironmentLookup = std::function<const char*(const char*)>;

// From XDG_CURRENT_DESKTOP (a colon-separated list: "ubuntu:GNOME", "KDE", "sway"),
// WAYLAND_DISPLAY and SWAYSOCK; `lookup` defaults to getenv.
SessionKind sessionKind(const EnvironmentLookup& lookup = {});

// "GNOME on Wayland", "sway", "KDE Plasma on X11", "another X11 desktop"…: for messages.
std::string describeSession(const SessionKind& session);

} // namespace zantor
