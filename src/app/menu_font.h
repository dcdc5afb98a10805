#pragma once

#include <QFont>

class QMenu;

namespace zantor::app {

// Gives a popup menu and its submenus `font`, at least 12 pixels high so that it reads at any
// pixel density; the menu's rows grow to fit it.
void setMenuFont(QMenu& menu, const QFont& font);

} // namespace zantor::app
