#pragma once

#include <QRegion>

class QPainter;
class QWidget;

namespace zantor::ui {

// A frameless top-level cut to a shape. X11 cuts the window itself. A Wayland compositor knows
// no window shape: there the window is translucent, everything outside the shape is painted
// transparent, and the shape becomes the window's input region, so that a click in a cut-off
// corner reaches the window below.

// Gives `window` its shape; call it before the window is first shown, which is when a
// translucent window gets its alpha channel. An empty region leaves the window rectangular.
void setWindowShape(QWidget& window, const QRegion& shape);

// Whether the window paints its own transparency outside its shape (see eraseOutsideShape).
bool shapeNeedsTransparency();

// After a paint of `window`: the part of `exposed` outside `shape` made transparent, where the
// shape comes from transparency. Changes nothing elsewhere.
void eraseOutsideShape(QPainter& painter, const QRegion& shape, const QRegion& exposed);

} // namespace zantor::ui
