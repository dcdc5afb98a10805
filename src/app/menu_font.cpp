#include "app/menu_font.h"

#include <QAction>
#include <QMenu>

namespace zantor::app {
namespace {

// The size of the desktop's menu font the menus' widths were laid out for (9 points at 96
// dots per inch): readable, and "Add Backward" fits in its 96 pixels.
constexpr int kMenuPixelSize = 12;

void setFontOf(QMenu& menu, const QFont& font) {
    menu.setFont(font);
    for (QAction* action : menu.actions())
        if (QMenu* submenu = action->menu())
            setFontOf(*submenu, font);
}

} // namespace

void setMenuFont(QMenu& menu, const QFont& font) {
    QFont readable = font;
    readable.setPixelSize(kMenuPixelSize);
    setFontOf(menu, readable);
}

} // namespace zantor::app
