#include "platform/ui/menu_at_point.h"

#include "platform/desktop/sway_window.h"
#include "platform/log.h"
#include "platform/ui/sway_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QWindow>

#include <unistd.h>

#include <optional>
#include <vector>

namespace zantor::ui {
namespace {

// A shown window of the program a menu at a point of the screen is placed relative to, and how
// far the toolkit's idea of where it is lies from where sway says it is.
struct Anchor {
    QWindow* window;
    QPoint believedLessActual;
};

bool canAnchor(const QWindow* window, const QMenu& menu) {
    if (!window || !window->isVisible() || window == menu.windowHandle())
        return false;
    const Qt::WindowType type = window->type();
    return type == Qt::Window || type == Qt::Dialog;
}

std::optional<Anchor> anchorOnSway(const QMenu& menu, const std::string& sway) {
    std::vector<QWindow*> candidates{QGuiApplication::focusWindow()};
    for (QWindow* window : QGuiApplication::topLevelWindows())
        candidates.push_back(window);
    for (QWindow* window : candidates) {
        if (!canAnchor(window, menu))
            continue;
        const auto actual =
            swayWindowPosition({sway, int(::getpid()), window->width(), window->height()});
        if (!actual) {
            logDebug("menu: a window of %dx%d is not on sway: %s", window->width(),
                     window->height(), actual.error().message.c_str());
            continue;
        }
        return Anchor{window, window->geometry().topLeft() - QPoint(actual->x, actual->y)};
    }
    return std::nullopt;
}

// Moves the menu by `offset` as it is shown, after the toolkit has fitted it to the screen
// (which it does in the screen's coordinates) and before its window is made, which places it.
class ShiftOnShow final : public QObject {
public:
    ShiftOnShow(QMenu& menu, QPoint offset) : menu_(menu), offset_(offset) {
        menu.installEventFilter(this);
    }
    ~ShiftOnShow() override { menu_.removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &menu_ && event->type() == QEvent::Show)
            menu_.move(menu_.pos() + offset_);
        return QObject::eventFilter(watched, event);
    }

private:
    QMenu& menu_;
    QPoint offset_;
};

} // namespace

QAction* execMenuAtPoint(QMenu& menu, QPoint globalPosition, MenuPoint point) {
    const std::string sway = swaySocketForWindows();
    if (sway.empty())
        return menu.exec(globalPosition);
    menu.winId(); // its window exists from now on
    QWindow& window = *menu.windowHandle();
    const std::optional<Anchor> anchor =
        point == MenuPoint::OnScreen ? anchorOnSway(menu, sway) : std::nullopt;
    const QPoint shift = anchor ? anchor->believedLessActual : QPoint();
    // A window of its own is moved once mapped, to its place on the screen.
    placeOnSwayWhenMapped(window, sway,
                          [&menu, shift] { return menu.geometry().topLeft() - shift; });
    if (!anchor)
        return menu.exec(globalPosition);
    // A popup is placed relative to its parent by the toolkit's idea of both: of the anchor
    // window, not of whichever window had the last input.
    const QPointer<QWindow> parent = window.transientParent();
    window.setTransientParent(anchor->window);
    const ShiftOnShow shifted(menu, shift);
    QAction* chosen = menu.exec(globalPosition);
    window.setTransientParent(parent);
    return chosen;
}

} // namespace zantor::ui
