#pragma once

#include "platform/result.h"

#include <cstdint>
#include <string>

namespace zantor {

// One of the program's windows on sway, over its IPC at `socketPath`: the newest window of
// process `pid` whose content is `width` × `height` (logical pixels), which tells the program's
// windows apart well enough (a box and the window it blocks, a menu). sway gives a client no
// way to place or raise its windows itself; its IPC does both. Each call waits at most a second
// for each of sway's replies.
struct SwayWindow {
    std::string socketPath;
    int pid = 0;
    int width = 0, height = 0;
};

// Where the window's content is, in sway's layout coordinates (the screen's, for one output).
struct SwayPosition {
    int x = 0, y = 0;
    bool operator==(const SwayPosition&) const = default;
};

// Where the window's content is.
Result<SwayPosition> swayWindowPosition(const SwayWindow& window);
// Focuses the window; sway raises a floating window it focuses. sway turns a client's own
// activation request into "urgent" only.
Status focusSwayWindow(const SwayWindow& window);
// Moves a floating window's content to `to`, kept inside the focused workspace's area (the
// output without its bars, which sway draws over floating windows).
Status moveSwayWindow(const SwayWindow& window, SwayPosition to);

} // namespace zantor
