#pragma once

#include "platform/desktop/session_kind.h"
#include "platform/desktop/settings/kde_settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zantor {

// A mouse as KWin on Wayland lists it (org.kde.KWin /org/kde/KWin/InputDevice/SYSNAME).
struct KwinMouse {
    std::string sysName; // "event5"
    std::string name;
    std::uint32_t vendor = 0, product = 0;
    double acceleration = 0; // pointerAcceleration, -1…1
};

// KDE Plasma on Wayland keeps the pointer speed per device: kcminputrc
// [Libinput][VENDOR][PRODUCT][NAME] PointerAcceleration, which KWin reads at the device's
// arrival, and KWin's InputDevice D-Bus object, whose pointerAcceleration applies at once.
// Every mouse KWin lists is set (touchpads are left alone); the wheel lines stay kdeglobals'.
// Without a mouse the speed is kept in the file.
class PlasmaWaylandSettings final : public KdeSettings {
public:
    using KdeSettings::KdeSettings;

    Result<int> pointerSpeed() override;
    Status setPointerSpeed(int speed) override;
};

// KDE Plasma's row: kcminputrc per device and KWin on Wayland, [Mouse] on X11, where
// kwriteconfig6 or 5 is installed.
SettingsChoice choosePlasmaSettings(const SessionKind& session, const std::string& settingsFile);

// kcminputrc's groups for a mouse: {"Libinput", "1133", "49271", "NAME"}.
std::vector<std::string> kcminputGroupsOf(const KwinMouse& mouse);

} // namespace zantor
