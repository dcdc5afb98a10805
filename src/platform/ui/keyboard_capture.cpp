#include "platform/ui/keyboard_capture.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace zantor::ui {
namespace {

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// XWayland serves X clients inside a Wayland session: its grab holds only while one of its
// windows has the focus.
bool inWaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

} // namespace

KeyReach keyReach() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")) || (onX11() && inWaylandSession()))
        return KeyReach::FocusedWindow;
    return KeyReach::Desktop;
}

bool takeKeyboard(QWidget& window) {
    // Within the program, every key goes to the window, whichever control has the focus.
    window.grabKeyboard();
    // Other platforms have no grab: keys reach the recorder while the window has the focus.
    if (!onX11())
        return true;
    QWindow* handle = window.windowHandle();
    const bool grabbed = handle && handle->setKeyboardGrabEnabled(true);
    QGuiApplication::sync(); // the grab reaches the server now, not with the next event
    if (!grabbed)
        releaseKeyboard(window);
    return grabbed;
}

void releaseKeyboard(QWidget& window) {
    window.releaseKeyboard();
    if (!onX11())
        return;
    if (QWindow* handle = window.windowHandle())
        handle->setKeyboardGrabEnabled(false);
    QGuiApplication::sync(); // or the next key still comes to us
}

} // namespace zantor::ui
