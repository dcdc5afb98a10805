#pragma once

class QWindow;

namespace zantor::ui {

// Asks the window manager to move `window` with the pointer, as a press on its title bar would,
// from where the X server says the pointer is now. QWindow::startSystemMove starts from the last
// pointer position the window itself received, which is stale for a press another window handed
// on (a popup that held the pointer and closed). False off X11 and without a window manager
// that can move windows.
bool startWindowMove(QWindow& window);

} // namespace zantor::ui
