/*
 * Moves a window on sway from a helper parented to the window. The helper filters the window's
 * events, starts a timer at the first expose, and on each tick asks sway over IPC to move the
 * window (found by this process id and the window's current size) to wherever the callback points
 * at that moment. It stops after a fixed number of tries, or once sway has placed the window or
 * the window is hidden. Then it removes its filter and deletes itself.
 */
#include "platform/ui/sway_placement.h"

#include "platform/desktop/sway_window.h"
#include "platform/log.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <chrono>

namespace zantor::ui {
namespace {

// 25 tries 20 ms apart make about half a second of asking.
constexpr int kMoveTries = 25;
constexpr std::chrono::milliseconds kMoveRetry{20};

class MoveWhenMapped final : public QObject {
public:
    MoveWhenMapped(QWindow& window, std::string socketPath, std::function<QPoint()> to)
        : QObject(&window), window_(window), socketPath_(std::move(socketPath)),
          to_(std::move(to)) {
        retry_.setInterval(kMoveRetry);
        connect(&retry_, &QTimer::timeout, this, &MoveWhenMapped::tryMove);
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once the first tick has run, tries_ is above zero, so a later expose does not start the
        // loop again.
        if (event->type() == QEvent::Expose && tries_ == 0 && window_.isExposed() &&
            !retry_.isActive())
            retry_.start();
        return QObject::eventFilter(watched, event);
    }

private:
    void tryMove() {
        ++tries_;
        const QPoint at = to_();
        const Status placed = moveSwayWindow(
            {socketPath_, int(::getpid()), window_.width(), window_.height()}, {at.x(), at.y()});
        if (!placed && window_.isVisible() && tries_ < kMoveTries)
            return;
        retry_.stop();
        window_.removeEventFilter(this);
        if (!placed)
            logDebug("window not placed on sway: %s", placed.error().message.c_str());
        // Deleted later rather than now, because this runs inside the timeout of its own timer.
        deleteLater();
    }

    QWindow& window_;
    std::string socketPath_;
    std::function<QPoint()> to_;
    QTimer retry_;
    int tries_ = 0;
};

} // namespace

void placeOnSwayWhenMapped(QWindow& window, std::string socketPath, std::function<QPoint()> to) {
    new MoveWhenMapped(window, std::move(socketPath), std::move(to));
}

std::string swaySocketForWindows() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return {};
    return qEnvironmentVariable("SWAYSOCK").toStdString();
}

} // namespace zantor::ui
