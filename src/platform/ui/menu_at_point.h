#pragma once

#include <QPoint>

class QAction;
class QMenu;

namespace zantor::ui {

// Whose coordinates the point a menu opens at is in. They differ on Wayland, where the toolkit
// does not know where its windows are on the screen.
enum class MenuPoint {
    OfWindow, // a point of one of the program's windows (mapToGlobal): the toolkit's
    OnScreen, // a point the desktop gave (a tray host's click): the compositor's
};

// QMenu::exec at `globalPosition`, also on sway, where a client cannot place a window:
// - a menu that the toolkit opens as a window of its own (the program had no input, or none
//   since its window was hidden) would be centred there; it is moved to its place, below sway's
//   bars, once mapped;
// - otherwise the toolkit opens it as a popup of a window of the program, placed relative to
//   where the toolkit believes that window is (its top-left corner, as a rule). A point on the
//   screen is taken relative to where sway says a shown window of the program is, and the menu
//   made a popup of that window.
// So the tray menu of a tray host that draws no menu itself (swaybar) opens at the icon.
QAction* execMenuAtPoint(QMenu& menu, QPoint globalPosition, MenuPoint point = MenuPoint::OfWindow);

} // namespace zantor::ui
