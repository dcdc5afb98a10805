/*
 * Builds the DesktopSettings for a session from the chooser on its desktop's row, or from xinput's
 * chooser when the row has none. When the chooser returns no settings, a FileSettings on the same
 * file takes over, and the reason given is wrapped into the description. The choice is logged at
 * debug and optionally handed to the caller.
 */
#include "platform/desktop/settings/session_desktop_settings.h"

#include "platform/desktop/settings/file_settings.h"
#include "platform/desktop/settings/x_input_settings.h"
#include "platform/log.h"

namespace zantor {

std::unique_ptr<DesktopSettings> makeSessionDesktopSettings(const SessionKind& session,
                                                            const std::string& settingsFile,
                                                            std::string* describeOut) {
    // A desktop without a way of its own is treated as any other: xinput on X11.
    const auto choose =
        session.desktop->settings ? session.desktop->settings : chooseXInputSettings;
    SettingsChoice choice = choose(session, settingsFile);
    // The reason is kept inside the new text. For example, sway without a socket gives "the
    // per-user file PATH only (SWAYSOCK is not set)".
    if (!choice.settings) {
        choice.settings = std::make_unique<FileSettings>(settingsFile);
        choice.where = "the per-user file " + settingsFile + " only (" + choice.where + ")";
    }
    // The log must come before the move into describeOut, which empties choice.where.
    logDebug("pointer settings on %s: %s", describeSession(session).c_str(), choice.where.c_str());
    if (describeOut)
        *describeOut = std::move(choice.where);
    return std::move(choice.settings);
}

} // namespace zantor
