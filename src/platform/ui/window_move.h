#pragma once

class QWindow;

namespace zantor::ui {

// Asks the window manager or compositor to move `window` with the pointer, as a press on its
// title bar would. QWindow::startSystemMove goes first: it is the only way on Wayland, where a
// client cannot place its own window. On X11 it starts from the last pointer position the
// window itself received, which is stale for a press a popup handed on when it closed
// (`pressHandedOn`); there the request goes straight to X, from where the server says the
// pointer is now. False without a window manager that can move windows: the caller moves the
// window itself.
bool startWindowMove(QWindow& window, bool pressHandedOn);

} // namespace zantor::ui
