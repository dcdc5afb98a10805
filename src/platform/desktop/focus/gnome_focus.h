#pragma once

#include "platform/desktop/desktop.h"
#include "platform/desktop/focus/focus_source.h"

#include <memory>
#include <string>

struct DBusMessage;

namespace zantor {

// The GNOME Shell extension that reports the focused window to the focus service; the user
// enables it once, as GNOME wants for every extension.
inline constexpr const char* kGnomeExtensionUuid = "zantor-focus@zantor.github.io";

// The focus service heard only from GNOME Shell. Null without a session bus or with the
// service taken by another program.
std::unique_ptr<FocusSource> openGnomeFocus();

// GNOME's row: the extension's reports to the focus service, once the user enables it.
extern const DesktopFocus kGnomeShellFocus;

// What the running GNOME Shell says of the extension (org.gnome.Shell.Extensions
// GetExtensionInfo): the settings say only what the user asked for, not what the Shell runs.
struct ShellExtensionInfo {
    bool answered = false; // the Shell answered in time
    std::string why;       // why it did not
    bool known = false;    // it has loaded the extension (an empty answer: it has not)
    int state = 0;     // the Shell's ExtensionState: 1 running, 2 off, 3 error, 4 out of date…
    std::string error; // the Shell's account of an error
};
inline constexpr int kShellExtensionRunning = 1;

// Asks the Shell on the session bus, waiting at most `timeoutMs` for it: call it off the loop.
ShellExtensionInfo askShellAboutExtension(int timeoutMs = 1000);
// The Shell's answer, a{sv}: its state and error; not answered for another signature.
ShellExtensionInfo shellExtensionInfoOf(DBusMessage* reply);

struct GnomeExtensionState {
    bool installed = false; // in a gnome-shell/extensions folder of the XDG data folders
    bool enabled = false;   // GNOME Shell runs it now
    // What the user should do, empty when nothing: for the dialog, zantorctl auto list, --trace.
    std::string advice;
};

// Asks GNOME Shell, and gsettings for the advice; bounded by their deadlines, yet seconds.
GnomeExtensionState gnomeExtensionState();
// From what the Shell said, and the two keys' texts (as gsettings prints them): only a running
// extension is on.
GnomeExtensionState gnomeExtensionState(const ShellExtensionInfo& shell,
                                        const std::string& enabledList,
                                        const std::string& userExtensionsDisabled, bool installed);

} // namespace zantor
