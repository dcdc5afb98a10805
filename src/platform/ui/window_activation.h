#pragma once

#include "platform/desktop/session_kind.h"

#include <QString>

class QWidget;

namespace zantor::ui {

// The activation token this process was started with: XDG_ACTIVATION_TOKEN (Wayland), else
// DESKTOP_STARTUP_ID (X11 startup notification); empty without one. Read it before the
// QApplication exists: the X11 platform takes DESKTOP_STARTUP_ID out of the environment.
QString startupActivationToken();

// Raises and activates `window`, which is shown, with the token a later start handed on. A
// Wayland compositor activates a window only with a token from the user's action; an X11 window
// manager that prevents focus stealing judges the request by the time in the token. Without a
// token (or where the platform knows none) this is QWidget::activateWindow.
void activateWithToken(QWidget& window, const QString& token);

// Whether a minimised window comes back only by being unmapped and mapped again: so on Wayland,
// where xdg-shell has no request to unminimise and activation needs a token.
bool unminimisesOnlyByRemapping();

// Whether the desktop can minimise a window, so that one minimised still has a way back (a task
// bar, a task switcher); its row says (minimisesWindows). sway and the other wlroots compositors
// ignore the request: there a window asked to minimise stays on the screen.
bool compositorMinimises(const SessionKind& session);

} // namespace zantor::ui
