#pragma once

#include <QPoint>

#include <functional>
#include <string>

class QWindow;

namespace zantor::ui {

// Moves `window` on sway (over its IPC at `socketPath`) to `to()`, in screen coordinates, once
// sway has mapped it: a client cannot place its windows there, and sway maps a window a moment
// after the toolkit shows it, once its first picture arrives. Starts at the window's next expose
// and asks sway again until it lists the window, for half a second at most; stops early when the
// window is hidden. The mover belongs to the window and lets itself go when done.
void placeOnSwayWhenMapped(QWindow& window, std::string socketPath, std::function<QPoint()> to);

// sway's IPC socket when the program runs on sway as a native Wayland client; empty otherwise.
std::string swaySocketForWindows();

} // namespace zantor::ui
