#include "app/menu_font.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace zantor::app {
namespace {

constexpr int kSmallestPixelSize = 12;

void setFontOf(QMenu& menu, const QFont& font) {
    menu.setFont(font);
    for (QAction* action : menu.actions())
        if (QMenu* submenu = action->menu())
            setFontOf(*submenu, font);
}

} // namespace

void setMenuFont(QMenu& menu, const QFont& font) {
    QFont readable = font;
    if (readable.pixelSize() > 0)
        readable.setPixelSize(std::max(readable.pixelSize(), kSmallestPixelSize));
    else
        readable.setPointSizeF(std::max(readable.pointSizeF(), 9.0));
    setFontOf(menu, readable);
}

} // namespace zantor::app
