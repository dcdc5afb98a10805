#pragma once

#include "platform/desktop/desktop.h"
#include "platform/desktop/focus/focus_source.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zantor {

// The focused window of sway from its IPC window events: a native window's app_id, an X
// window's class and instance, and the pid sway gives for both. Null when the socket cannot
// be reached or refuses the subscription.
std::unique_ptr<FocusSource> openSwayFocus(const std::string& socketPath);

// sway's row: its window events over the IPC socket of the login.
extern const DesktopFocus kSwayIpcFocus;

// A window container of sway's JSON (an event's "container", a node of the tree) as a focused
// window; nullopt when it is no window or not JSON.
std::optional<FocusedWindow> swayWindowOf(std::string_view containerJson);

// A window event of sway's: what changed ("focus", "close", …), the container's id (0 when it
// has none) and its window. nullopt when the payload is no event with a container.
struct SwayWindowEvent {
    std::string change;
    std::int64_t id = 0;
    std::optional<FocusedWindow> window;
};
std::optional<SwayWindowEvent> swayWindowEventOf(std::string_view payload);

} // namespace zantor
