#pragma once

#include "platform/result.h"

#include <string>

namespace zantor {

// Focuses on sway, over its IPC at `socketPath`, the newest window of process `pid` whose
// content is `width` × `height` (logical pixels); sway raises a floating window it focuses.
// sway turns a client's own activation request into "urgent" only, so a window that must come
// forward (a box the user has lost behind its window) is focused this way. An error when sway
// lists no such window or refuses; waits at most a second for each of sway's two replies.
Status focusSwayWindow(const std::string& socketPath, int pid, int width, int height);

} // namespace zantor
