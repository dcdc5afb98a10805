#pragma once

#include "platform/desktop/desktop.h"
#include "platform/desktop/session_kind.h"
#include "platform/desktop/settings/desktop_settings.h"

#include <span>

namespace zantor {

// The desktops the program knows, one row each (desktop_table.cpp). The rows point at their
// focus sources and settings backends: what links this links those, and the libraries they use.
std::span<const Desktop> knownDesktops();

// The desktop login, as the environment tells it (`lookup` defaults to getenv), among the known
// desktops; and the known desktop with that XDG_CURRENT_DESKTOP word.
SessionKind sessionKind(const EnvironmentLookup& lookup = {});
const Desktop* desktopNamed(std::string_view entry);

// Where the desktop of this session keeps the pointer speed and wheel lines (see
// makeSessionDesktopSettings): GNOME's gsettings, KDE Plasma's kcminputrc and kdeglobals, sway's
// IPC, or on another X desktop the X server's libinput acceleration of the mice. What none of these
// keeps goes to a per-user file that other tools can read. `describeOut`, when given, receives
// which, and why.
std::unique_ptr<DesktopSettings> makeDesktopSettings(const std::string& settingsFile,
                                                     std::string* describeOut = nullptr);

} // namespace zantor
