#include "platform/ui/menu_at_point.h"

#include "platform/ui/sway_placement.h"

#include <QMenu>
#include <QWindow>

namespace zantor::ui {

QAction* execMenuAtPoint(QMenu& menu, QPoint globalPosition) {
    const std::string sway = swaySocketForWindows();
    if (sway.empty())
        return menu.exec(globalPosition);
    // The toolkit makes the menu a window of its own when the program has had no input, or none
    // since the window was hidden: moved once mapped. (Otherwise it is a popup of the window,
    // which sway places relative to it.)
    menu.winId(); // its window exists from now on
    placeOnSwayWhenMapped(*menu.windowHandle(), sway,
                          [&menu] { return menu.geometry().topLeft(); });
    return menu.exec(globalPosition);
}

} // namespace zantor::ui
