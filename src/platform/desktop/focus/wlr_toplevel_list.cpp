/*
 * Keeps each toplevel by its proxy id, staging app_id and the activated flag until done applies
 * them, and stamps each activation with a running count of dones so focused() can pick the
 * toplevel activated last.
 */
#include "platform/desktop/focus/wlr_toplevel_list.h"

#include <wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>

#include <algorithm>

namespace zantor {

void WlrToplevelList::created(Id id) {
    // try_emplace leaves an existing entry untouched if the same id is announced twice.
    toplevels_.try_emplace(id);
}

// Events for a toplevel never announced (or already closed) are dropped.
void WlrToplevelList::appId(Id id, std::string_view appId) {
    if (const auto it = toplevels_.find(id); it != toplevels_.end())
        it->second.pendingAppId = appId;
}

void WlrToplevelList::state(Id id, std::span<const std::uint32_t> states) {
    if (const auto it = toplevels_.find(id); it != toplevels_.end())
        it->second.pendingActivated =
            std::find(states.begin(), states.end(),
                      ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) != states.end();
}

void WlrToplevelList::done(Id id) {
    const auto it = toplevels_.find(id);
    if (it == toplevels_.end())
        return;
    Toplevel& toplevel = it->second;
    toplevel.appId = toplevel.pendingAppId;
    // The stamp moves only when activation newly starts. Example: A is activated at done 3, then B
    // at done 5 while A has not yet said it lost focus; focused() picks B. B repeating "activated"
    // keeps its stamp 5.
    if (toplevel.pendingActivated && !toplevel.activated)
        toplevel.activatedAt = ++dones_;
    toplevel.activated = toplevel.pendingActivated;
}

void WlrToplevelList::closed(Id id) {
    toplevels_.erase(id);
}

std::optional<FocusedWindow> WlrToplevelList::focused() const {
    const Toplevel* latest = nullptr;
    for (const auto& [id, toplevel] : toplevels_)
        if (toplevel.activated && (!latest || toplevel.activatedAt > latest->activatedAt))
            latest = &toplevel;
    // An activated toplevel without an app_id gives nullopt rather than falling back to another
    // activated one.
    if (!latest || latest->appId.empty())
        return std::nullopt;
    return FocusedWindow{{}, latest->appId, 0};
}

} // namespace zantor
