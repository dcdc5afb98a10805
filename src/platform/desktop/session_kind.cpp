#include "platform/desktop/session_kind.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace zantor {
namespace {

struct DesktopName {
    std::string_view name; // one entry of XDG_CURRENT_DESKTOP
    SessionKind::Desktop desktop;
};

constexpr std::array kDesktopNames{
    DesktopName{"GNOME", SessionKind::Desktop::Gnome},
    DesktopName{"KDE", SessionKind::Desktop::Plasma},
    DesktopName{"sway", SessionKind::Desktop::Sway},
};

std::string_view text(const char* value) {
    return value ? std::string_view(value) : std::string_view();
}

} // namespace

SessionKind sessionKind(const EnvironmentLookup& lookup) {
    const auto get = [&](const char* name) {
        return text(lookup ? lookup(name) : std::getenv(name));
    };
    SessionKind session;
    session.wayland = !get("WAYLAND_DISPLAY").empty();
    std::string_view desktops = get("XDG_CURRENT_DESKTOP");
    while (session.desktop == SessionKind::Desktop::Other && !desktops.empty()) {
        const auto colon = desktops.find(':');
        const std::string_view entry = desktops.substr(0, colon);
        for (const DesktopName& known : kDesktopNames)
            if (entry == known.name)
                session.desktop = known.desktop;
        desktops =
            colon == std::string_view::npos ? std::string_view() : desktops.substr(colon + 1);
    }
    // sway sets no XDG_CURRENT_DESKTOP itself; its socket is what every sway session has.
    const std::string_view sway = get("SWAYSOCK");
    if (!sway.empty() && session.desktop == SessionKind::Desktop::Other)
        session.desktop = SessionKind::Desktop::Sway;
    if (session.desktop == SessionKind::Desktop::Sway)
        session.swaySocket = std::string(sway);
    return session;
}

std::string describeSession(const SessionKind& session) {
    std::string name;
    switch (session.desktop) {
    case SessionKind::Desktop::Gnome:
        name = "GNOME";
        break;
    case SessionKind::Desktop::Plasma:
        name = "KDE Plasma";
        break;
    case SessionKind::Desktop::Sway:
        return "sway";
    case SessionKind::Desktop::Other:
        name = "another desktop";
        break;
    }
    return name + (session.wayland ? " on Wayland" : " on X11");
}

} // namespace zantor
