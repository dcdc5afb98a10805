#pragma once

#include <QIcon>
#include <QImage>

#include <array>

namespace zantor::app {

// The sizes of the icon theme's hicolor folders; the window and the tray take the same set.
inline constexpr std::array<int, 8> kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// The program's icon, drawn at `size` pixels square: two cyan strokes on a dark tile, the
// mark of the window's title.
QImage drawAppIcon(int size);
// The icon in the sizes a window, a taskbar and a tray ask for.
QIcon appIcon();

} // namespace zantor::app
