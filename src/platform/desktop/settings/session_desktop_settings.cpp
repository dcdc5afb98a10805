#include "platform/desktop/settings/session_desktop_settings.h"

#include "platform/desktop/settings/gnome_settings.h"
#include "platform/desktop/settings/kde_settings.h"
#include "platform/desktop/settings/plasma_wayland_settings.h"
#include "platform/desktop/settings/sway_settings.h"
#include "platform/desktop/settings/x_input_settings.h"
#include "platform/log.h"

namespace zantor {

std::unique_ptr<DesktopSettings> makeSessionDesktopSettings(const SessionKind& session,
                                                            const std::string& settingsFile,
                                                            std::string* describeOut) {
    using Desktop = SessionKind::Desktop;
    const auto chosen = [&](std::unique_ptr<DesktopSettings> settings, std::string what) {
        logDebug("pointer settings on %s: %s", describeSession(session).c_str(), what.c_str());
        if (describeOut)
            *describeOut = std::move(what);
        return settings;
    };
    std::string why;
    switch (session.desktop) {
    case Desktop::Gnome:
        if (GnomeSettings::available())
            return chosen(std::make_unique<GnomeSettings>(settingsFile), "GNOME's gsettings");
        why = "gsettings is not installed";
        break;
    case Desktop::Plasma:
        if (std::string version; KdeSettings::available(version)) {
            if (session.wayland)
                return chosen(std::make_unique<PlasmaWaylandSettings>(settingsFile, version),
                              "kcminputrc per device and KWin's input devices");
            return chosen(std::make_unique<KdeSettings>(settingsFile, version), "kcminputrc");
        }
        why = "neither kwriteconfig6 nor kwriteconfig5 is installed";
        break;
    case Desktop::Sway:
        if (!session.swaySocket.empty())
            return chosen(std::make_unique<SwaySettings>(settingsFile, session.swaySocket),
                          "sway IPC");
        why = "SWAYSOCK is not set";
        break;
    case Desktop::Other:
        if (session.wayland)
            why = "this Wayland desktop has no known place for them";
        else if (XInputSettings::available())
            return chosen(std::make_unique<XInputSettings>(settingsFile), "xinput");
        else
            why = "no X display or no xinput";
        break;
    }
    return chosen(std::make_unique<FileSettings>(settingsFile),
                  "the per-user file " + settingsFile + " only (" + why + ")");
}

} // namespace zantor
