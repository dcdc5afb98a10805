/*
 * Works out which desktop the program runs in from environment variables, matched against a table
 * of known rows, and derives the message text and the minimise answer from the row found.
 * sessionKind tries the XDG_CURRENT_DESKTOP entries first, then each row's socket variable. It
 * falls back to the shared otherDesktop row, so a SessionKind's desktop is never null.
 */
#include "platform/desktop/session_kind.h"

#include "platform/text.h"

#include <cstdlib>
#include <string_view>

namespace zantor {
namespace {

// Empty xdgWords mean desktopNamed never returns this row, and a null socketVariable means
// sessionKind reads no socket for it.
constexpr Desktop kOtherDesktop{.name = "another desktop",
                                .xdgWords = {},
                                .socketVariable = nullptr,
                                .waylandOnly = false,
                                .minimisesOnWayland = false,
                                .focus = nullptr,
                                .settings = nullptr};

} // namespace

const Desktop& otherDesktop() {
    return kOtherDesktop;
}

const Desktop* desktopNamed(std::string_view entry, std::span<const Desktop> known) {
    if (entry.empty())
        return nullptr;
    for (const Desktop& desktop : known)
        for (std::string_view words = desktop.xdgWords; !words.empty();)
            if (nextListEntry(words, ':') == entry)
                return &desktop;
    return nullptr;
}

SessionKind sessionKind(const EnvironmentLookup& lookup, std::span<const Desktop> known) {
    const auto get = [&](const char* name) {
        const char* value = lookup ? lookup(name) : std::getenv(name);
        return value ? std::string_view(value) : std::string_view();
    };
    SessionKind session;
    session.wayland = !get("WAYLAND_DISPLAY").empty();
    const Desktop* found = nullptr;
    // For "ubuntu:GNOME", "ubuntu" is tried against every row before "GNOME" is; the first entry
    // that matches any row wins. An empty entry, as in "a::b", matches nothing.
    for (std::string_view entries = get("XDG_CURRENT_DESKTOP"); !found && !entries.empty();)
        found = desktopNamed(nextListEntry(entries, ':'), known);
    // A desktop that sets no XDG_CURRENT_DESKTOP itself is known by its socket; one left in the
    // environment of another desktop's login does not count.
    for (const Desktop& desktop : known)
        if (!found && desktop.socketVariable && !get(desktop.socketVariable).empty())
            found = &desktop;
    if (found)
        session.desktop = found;
    // When a row is found by XDG_CURRENT_DESKTOP but its socket variable is unset, `socket` stays
    // empty.
    if (session.desktop->socketVariable)
        session.socket = std::string(get(session.desktop->socketVariable));
    return session;
}

std::string describeSession(const SessionKind& session) {
    const std::string name(session.desktop->name);
    if (session.desktop->waylandOnly)
        return name;
    // A waylandOnly row gives just its name ("sway"); any other row gets the display kind, e.g.
    // "another desktop on X11".
    return name + (session.wayland ? " on Wayland" : " on X11");
}

bool minimisesWindows(const SessionKind& session, bool waylandWindow) {
    // A window that is not a Wayland client gets true for every desktop; a Wayland window depends
    // on the row alone.
    return !waylandWindow || session.desktop->minimisesOnWayland;
}

} // namespace zantor
