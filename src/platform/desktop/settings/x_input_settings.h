#pragma once

#include "platform/desktop/session_kind.h"
#include "platform/desktop/settings/file_settings.h"

#include <string>
#include <vector>

namespace zantor {

// The X server itself, where no desktop keeps the mouse's settings: the pointer speed is the
// libinput acceleration (-1…1 like GNOME's speed) of every mouse, set through its X input
// property with the xinput program. The X server has no wheel lines: they stay in the file.
class XInputSettings final : public FileSettings {
public:
    using FileSettings::FileSettings;

    // True on an X display with xinput installed.
    static bool available();

    Result<int> pointerSpeed() override;
    Status setPointerSpeed(int speed) override;
    // Kept in the file, and the debug log says that no program reads them there.
    Status setWheelLines(int lines) override;

private:
    // The ids of the pointers with a libinput acceleration that are no touchpads.
    Result<std::vector<std::string>> mice();
};

// Any other desktop, and a row without settings of its own: on X11 the X server's, through
// xinput; a Wayland compositor's place is not known.
SettingsChoice chooseXInputSettings(const SessionKind& session, const std::string& settingsFile);

} // namespace zantor
