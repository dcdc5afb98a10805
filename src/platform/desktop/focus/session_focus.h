#pragma once

#include "platform/desktop/focus/focus_source.h"
#include "platform/desktop/session_kind.h"

#include <memory>
#include <string>

namespace zantor {

// What follows the focused window in this session: on X11 the X follower; on Wayland sway's
// IPC, KWin's script (found in `dataRoot`/kwin) or GNOME Shell's extension; on another Wayland
// compositor its toplevel list where it offers wlr-foreign-toplevel-management, else the X
// follower, which sees XWayland's windows only. Opened on a thread of its own (FocusOpening):
// a desktop that never answers leaves the caller free, and only the running programs count.
std::unique_ptr<FocusSource> openSessionFocus(const SessionKind& session,
                                              const std::string& dataRoot);

// The KWin script's path under the read-only data.
std::string kwinFocusScript(const std::string& dataRoot);

struct FocusFollowing {
    std::string how;    // "sway's window events", …
    std::string advice; // what the user should do, empty when nothing
};

// For the dialog and zantorctl auto list; asks gsettings on GNOME.
FocusFollowing describeFocusFollowing(const SessionKind& session);

} // namespace zantor
