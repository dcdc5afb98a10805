#pragma once

#include "platform/desktop/session_kind.h"
#include "platform/desktop/settings/file_settings.h"

namespace zantor {

// GNOME keeps the mouse speed in gsettings (org.gnome.desktop.peripherals.mouse speed, -1…1),
// which mutter applies on Wayland and X11 alike. GNOME has no wheel lines: those stay in the
// file.
class GnomeSettings final : public FileSettings {
public:
    using FileSettings::FileSettings;

    // True with the gsettings program installed.
    static bool available();

    Result<int> pointerSpeed() override;
    Status setPointerSpeed(int speed) override;
};

// GNOME's row: gsettings where it is installed.
SettingsChoice chooseGnomeSettings(const SessionKind& session, const std::string& settingsFile);

} // namespace zantor
