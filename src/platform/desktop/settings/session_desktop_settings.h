#pragma once

#include "platform/desktop/session_kind.h"
#include "platform/desktop/settings/desktop_settings.h"

#include <memory>
#include <string>

namespace zantor {

// Where this session's desktop keeps the pointer speed and wheel lines, as its row chooses:
// GNOME's gsettings (Wayland and X11), KDE Plasma's kcminputrc (per device and through KWin on
// Wayland, [Mouse] on X11), sway's IPC, or the X server's libinput acceleration on another X11
// desktop. When none applies, the per-user file keeps both and the debug log says why.
// `describeOut`, when given, receives "sway IPC", "the per-user file (…why…)" and the like.
std::unique_ptr<DesktopSettings> makeSessionDesktopSettings(const SessionKind& session,
                                                            const std::string& settingsFile,
                                                            std::string* describeOut = nullptr);

} // namespace zantor
