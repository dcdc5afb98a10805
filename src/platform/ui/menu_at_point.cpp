#include "platform/ui/menu_at_point.h"

#include "platform/desktop/sway_window.h"
#include "platform/log.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <chrono>

namespace zantor::ui {
namespace {

// sway maps the menu's window once its first picture arrives, a moment after the toolkit shows
// it: until it lists the window, it is asked again, for a while.
constexpr int kMoveTries = 25;
constexpr std::chrono::milliseconds kMoveRetry{20};

// Moves the menu, once sway has mapped it as a window of its own, to where the toolkit put it.
class MoveWhenMapped final : public QObject {
public:
    MoveWhenMapped(QMenu& menu, std::string socketPath)
        : menu_(menu), socketPath_(std::move(socketPath)) {
        retry_.setInterval(kMoveRetry);
        connect(&retry_, &QTimer::timeout, this, &MoveWhenMapped::tryMove);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && tries_ == 0 && menu_.windowHandle() &&
            menu_.windowHandle()->isExposed())
            retry_.start();
        return QObject::eventFilter(watched, event);
    }

private:
    void tryMove() {
        ++tries_;
        const QPoint at = menu_.geometry().topLeft();
        const Status placed = moveSwayWindow(
            {socketPath_, int(::getpid()), menu_.width(), menu_.height()}, {at.x(), at.y()});
        if (placed || !menu_.isVisible() || tries_ >= kMoveTries) {
            retry_.stop();
            if (!placed)
                logDebug("menu: not moved on sway: %s", placed.error().message.c_str());
        }
    }

    QMenu& menu_;
    std::string socketPath_;
    QTimer retry_;
    int tries_ = 0;
};

} // namespace

QAction* execMenuAtPoint(QMenu& menu, QPoint globalPosition) {
    const QString sway = qEnvironmentVariable("SWAYSOCK");
    if (sway.isEmpty() || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return menu.exec(globalPosition);
    // The toolkit makes the menu a window of its own when the program has had no input, or none
    // since the window was hidden: moved once mapped. (Otherwise it is a popup of the window,
    // which sway places relative to it.)
    menu.winId(); // its window exists from now on
    MoveWhenMapped mover(menu, sway.toStdString());
    menu.windowHandle()->installEventFilter(&mover);
    QAction* chosen = menu.exec(globalPosition);
    if (QWindow* window = menu.windowHandle())
        window->removeEventFilter(&mover);
    return chosen;
}

} // namespace zantor::ui
