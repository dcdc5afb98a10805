#pragma once

#include <QFont>

class QMenu;

namespace zantor::app {

// Gives a popup menu and its submenus the family of `font` at 12 (logical) pixels, the menu
// font their 8-pixels-a-character widths were laid out for.
void setMenuFont(QMenu& menu, const QFont& font);

} // namespace zantor::app
