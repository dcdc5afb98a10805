#pragma once

class QWidget;

namespace zantor::ui {

// Where the keys of a macro recording come from.
enum class KeyReach {
    Desktop,       // X11: the keyboard is taken from every other program
    FocusedWindow, // Wayland, natively or on XWayland: the keys typed while the window has the
                   // focus, since no Wayland client may take the keyboard
};

KeyReach keyReach();

// Sends every key the program receives to `window`, and takes the keyboard from other programs
// where the platform lets a client do so (X11); elsewhere the keys reach the window while it
// has the focus. False when another program holds the keyboard.
bool takeKeyboard(QWidget& window);
void releaseKeyboard(QWidget& window);

} // namespace zantor::ui
