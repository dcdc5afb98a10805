#include "platform/ui/scale_follower.h"

#include "platform/desktop/sway_window.h"
#include "platform/log.h"
#include "platform/ui/sway_placement.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace zantor::ui {
namespace {

bool isPopup(const QWidget& widget) {
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

// How a window made anew is shown again: where it was and as it was (minimised or not).
struct Shown {
    QPointer<QWidget> widget;
    Qt::WindowStates states;
    std::optional<QPoint> at; // on sway
};

std::optional<QPoint> swayPosition(const QWidget& widget, const std::string& sway) {
    if (sway.empty())
        return std::nullopt;
    const auto found = swayWindowPosition({sway, int(::getpid()), widget.width(), widget.height()});
    if (!found) {
        logDebug("scale change: where the window is is unknown: %s", found.error().message.c_str());
        return std::nullopt;
    }
    return QPoint(found->x, found->y);
}

// The top-level widget whose window this is, if any.
QWidget* widgetOf(const QWindow& window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == &window)
            return widget;
    return nullptr;
}

// A window before those it is the transient parent of.
bool parentFirst(const QWidget* a, const QWidget* b) {
    return !a->windowHandle()->transientParent() && b->windowHandle()->transientParent();
}

} // namespace

ScaleFollower::ScaleFollower(QObject* parent) : QObject(parent) {
    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &ScaleFollower::follow);
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScaleFollower::watch);
}

void ScaleFollower::watch(QScreen* screen) {
    // A new scale changes the output's size in logical pixels, and its pixel density.
    const auto changed = [this] {
        pending_.start();
    };
    connect(screen, &QScreen::geometryChanged, this, changed);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, changed);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed);
}

bool ScaleFollower::staleScale(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QScreen* screen = handle ? handle->screen() : nullptr;
    return handle && handle->handle() && screen &&
           std::abs(handle->devicePixelRatio() - screen->devicePixelRatio()) > 0.01;
}

void ScaleFollower::follow() {
    QWidgetList stale;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (staleScale(*window))
            stale.push_back(window);
    std::stable_sort(stale.begin(), stale.end(), parentFirst);
    const std::string sway = swaySocketForWindows();
    std::vector<Shown> shown;
    for (QWidget* window : stale) {
        logDebug("scale change: %s made anew at scale %.2f", window->metaObject()->className(),
                 window->screen()->devicePixelRatio());
        if (isPopup(*window) && window->isVisible())
            window->close(); // an open menu
        else if (window->isVisible())
            shown.push_back({window, window->windowState(), swayPosition(*window, sway)});
    }
    // Hidden transients first (hiding a window hides its transients, which would then stay
    // hidden), as plain widgets: QDialog's own hide would end an open dialog's exec().
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        it->widget->QWidget::setVisible(false);
    // Destroying a window closes the windows it is the transient parent of (an open dialog would
    // end as cancelled): they let go of it until it is made again.
    std::vector<std::pair<QPointer<QWindow>, QPointer<QWindow>>> transients;
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (QWindow* parent = window->transientParent();
            parent && parent->handle() && stale.contains(widgetOf(*parent))) {
            transients.emplace_back(window, parent);
            window->setTransientParent(nullptr);
        }
    for (QWidget* window : stale)
        if (window->windowHandle()) // made again when next shown
            window->windowHandle()->destroy();
    for (const auto& [window, parent] : transients)
        if (window && parent)
            window->setTransientParent(parent);
    for (const Shown& window : shown) {
        if (!window.widget)
            continue;
        if (window.at)
            placeOnSwayWhenMapped(*window.widget->windowHandle(), sway,
                                  [at = *window.at] { return at; });
        window.widget->setWindowState(window.states);
        window.widget->QWidget::setVisible(true);
    }
}

} // namespace zantor::ui
