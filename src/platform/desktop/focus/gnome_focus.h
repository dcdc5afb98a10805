#pragma once

#include "platform/desktop/focus/focus_source.h"

#include <memory>
#include <string>

namespace zantor {

// The GNOME Shell extension that reports the focused window to the focus service; the user
// enables it once, as GNOME wants for every extension.
inline constexpr const char* kGnomeExtensionUuid = "zantor-focus@zantor.github.io";

// The focus service heard only from GNOME Shell. Null without a session bus or with the
// service taken by another program.
std::unique_ptr<FocusSource> openGnomeFocus();

struct GnomeExtensionState {
    bool installed = false; // in a gnome-shell/extensions folder of the XDG data folders
    bool enabled = false;   // in org.gnome.shell enabled-extensions, user extensions allowed
    // What the user should do, empty when nothing: for the dialog and zantorctl auto list.
    std::string advice;
};

// Asks gsettings; `enabledList` and `userExtensionsDisabled` are the two keys' texts for tests
// (as gsettings prints them), read from gsettings when not given.
GnomeExtensionState gnomeExtensionState();
GnomeExtensionState gnomeExtensionState(const std::string& enabledList,
                                        const std::string& userExtensionsDisabled, bool installed);

} // namespace zantor
