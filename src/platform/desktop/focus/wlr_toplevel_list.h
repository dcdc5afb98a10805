#pragma once

#include "platform/desktop/focus/focus_source.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zantor {

// The toplevels a wlroots compositor lists (wlr-foreign-toplevel-management) and which of them is
// activated. A toplevel's app_id and state are double-buffered: they count from its next done.
// Compositors move the focus in either order (the old window's "not activated" before or after
// the new one's "activated"), so the toplevel activated last wins while both say so.
class WlrToplevelList {
public:
    using Id = std::uintptr_t; // the handle's proxy

    void created(Id id);
    void appId(Id id, std::string_view appId);
    // The state event's array of values; only "activated" matters here.
    void state(Id id, std::span<const std::uint32_t> states);
    void done(Id id);
    void closed(Id id);

    // The activated toplevel's app_id as the window class (the protocol gives no pid); nullopt
    // when none is activated or it has no app_id.
    std::optional<FocusedWindow> focused() const;
    std::size_t size() const { return toplevels_.size(); }

private:
    struct Toplevel {
        std::string appId, pendingAppId;
        bool activated = false, pendingActivated = false;
        std::uint64_t activatedAt = 0; // the done that activated it
    };
    std::unordered_map<Id, Toplevel> toplevels_;
    std::uint64_t dones_ = 0;
};

} // namespace zantor
