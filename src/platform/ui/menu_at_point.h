#pragma once

#include <QPoint>

class QAction;
class QMenu;

namespace zantor::ui {

// QMenu::exec at `globalPosition`, also on sway, where a client cannot place a window: a menu
// that the toolkit opens as a window of its own (the program had no input, or none since its
// window was hidden) would be centred there; it is moved to its place, below sway's bars, once
// mapped. So the tray menu of a tray host that draws no menu itself (swaybar) opens at the icon.
QAction* execMenuAtPoint(QMenu& menu, QPoint globalPosition);

} // namespace zantor::ui
