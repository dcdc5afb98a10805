/*
 * Cuts a frameless window to a region; on Wayland, setWindowShape makes the window translucent,
 * and eraseOutsideShape clears the pixels outside the region after each paint.
 */
#include "platform/ui/shaped_surface.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

namespace zantor::ui {

bool shapeNeedsTransparency() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void setWindowShape(QWidget& window, const QRegion& shape) {
    if (shape.isEmpty()) {
        window.clearMask();
        return;
    }
    if (shapeNeedsTransparency())
        window.setAttribute(Qt::WA_TranslucentBackground);
    // On X11 the window's shape; on Wayland its input region.
    window.setMask(shape);
}

void eraseOutsideShape(QPainter& painter, const QRegion& shape, const QRegion& exposed) {
    if (!shapeNeedsTransparency() || shape.isEmpty())
        return;
    const QRegion outside = exposed.subtracted(shape);
    if (outside.isEmpty())
        return;
    painter.save();
    // Source mode writes the transparent fill as it is; the default source-over blending would
    // leave the painted pixels under it unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : outside)
        painter.fillRect(rect, Qt::transparent);
    painter.restore();
}

} // namespace zantor::ui
