#pragma once

// The session's focus opened as a running program opens it, and waited on until it settles.
#include "platform/desktop/focus/session_focus.h"

#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <utility>
#include <vector>

namespace zantor::test {

struct SettledFocus {
    std::unique_ptr<FocusSource> opening;
    bool settled = false;                // false: the opening never ended
    const FocusSource* opened = nullptr; // what it gave; null: nothing follows the focus
    FocusFollowing described;
};

// Waits on the opening's fd for twenty seconds at most.
inline SettledFocus openSettledFocus(const SessionKind& session,
                                     const std::vector<std::string>& dataRoots) {
    // Shared with the callback, which a late takeChange() could still call.
    auto told = std::make_shared<std::optional<std::pair<const FocusSource*, FocusFollowing>>>();
    SettledFocus focus;
    focus.opening = openSessionFocus(session, dataRoots,
                                     [told](const FocusSource* opened, const FocusFollowing& how) {
                                         *told = std::pair(opened, how);
                                     });
    for (int round = 0; !*told && round < 20; ++round) {
        pollfd ready{focus.opening->fd(), POLLIN, 0};
        ::poll(&ready, 1, 1000);
        focus.opening->takeChange();
    }
    if (*told) {
        focus.settled = true;
        focus.opened = (*told)->first;
        focus.described = (*told)->second;
    }
    return focus;
}

} // namespace zantor::test
