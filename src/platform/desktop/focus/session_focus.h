#pragma once

#include "platform/desktop/focus/focus_following.h"
#include "platform/desktop/focus/focus_opening.h"
#include "platform/desktop/focus/focus_source.h"
#include "platform/desktop/session_kind.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zantor {

// What follows the focused window in this session: on X11 the X follower; on Wayland what the
// desktop's row opens (sway's IPC, KWin's script found in kwin/ of the first of `dataRoots` that
// has it readable, GNOME Shell's extension; on another compositor its toplevel list where it
// offers wlr-foreign-toplevel-management, else the X follower, which sees XWayland's windows
// only). Opened on a thread of its own (FocusOpening): a desktop that never answers leaves the
// caller free, and only the running programs count. `settled` is told, on the caller's thread,
// what the opening gave once it is known, with what follows the focus and what the user should
// do (asked on the opening's thread).
using FocusSettled = std::function<void(const FocusSource* opened, const FocusFollowing& how)>;
std::unique_ptr<FocusSource> openSessionFocus(const SessionKind& session,
                                              const std::vector<std::string>& dataRoots,
                                              FocusSettled settled = {});

// For the dialog and zantorctl auto list; asks GNOME Shell and gsettings on GNOME (bounded, yet
// seconds), and on Plasma whether the KWin script is there and KWin has run it when this process
// tried.
FocusFollowing describeFocusFollowing(const SessionKind& session,
                                      const std::vector<std::string>& dataRoots);

// For the doctor: whether the focus is followed and answers, each bus call waiting at most
// `timeoutMs`.
FocusCheck checkFocusFollowing(const SessionKind& session,
                               const std::vector<std::string>& dataRoots, int timeoutMs);

} // namespace zantor
