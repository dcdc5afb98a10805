/*
 * Holds the table of known desktops and thin wrappers that pass it to the table-taking sessionKind
 * and desktopNamed, so callers never name the table. makeDesktopSettings picks the settings
 * backend from the session as the environment tells it.
 */
#include "platform/desktop/desktop_table.h"

#include "platform/desktop/focus/gnome_focus.h"
#include "platform/desktop/focus/kwin_focus.h"
#include "platform/desktop/focus/sway_focus.h"
#include "platform/desktop/settings/gnome_settings.h"
#include "platform/desktop/settings/plasma_wayland_settings.h"
#include "platform/desktop/settings/session_desktop_settings.h"
#include "platform/desktop/settings/sway_settings.h"

#include <array>

namespace zantor {
namespace {

// clang-format off
constexpr std::array kDesktops{
    Desktop{.name = "GNOME", .xdgWords = "GNOME", .socketVariable = nullptr,
            .waylandOnly = false, .minimisesOnWayland = true,
            .focus = &kGnomeShellFocus, .settings = chooseGnomeSettings},
    Desktop{.name = "KDE Plasma", .xdgWords = "KDE", .socketVariable = nullptr,
            .waylandOnly = false, .minimisesOnWayland = true,
            .focus = &kKwinScriptFocus, .settings = choosePlasmaSettings},
    // sway and the other wlroots compositors ignore a request to minimise.
    Desktop{.name = "sway", .xdgWords = "sway", .socketVariable = "SWAYSOCK",
            .waylandOnly = true, .minimisesOnWayland = false,
            .focus = &kSwayIpcFocus, .settings = chooseSwaySettings},
};
// clang-format on

} // namespace

// The rows are static and constexpr, so the span stays valid for the whole program.
std::span<const Desktop> knownDesktops() {
    return kDesktops;
}

SessionKind sessionKind(const EnvironmentLookup& lookup) {
    return sessionKind(lookup, knownDesktops());
}

const Desktop* desktopNamed(std::string_view entry) {
    return desktopNamed(entry, knownDesktops());
}

// describeOut is passed through as given; null means no description is wanted.
std::unique_ptr<DesktopSettings> makeDesktopSettings(const std::string& settingsFile,
                                                     std::string* describeOut) {
    // The session is read from the environment anew on each call.
    return makeSessionDesktopSettings(sessionKind(), settingsFile, describeOut);
}

} // namespace zantor
