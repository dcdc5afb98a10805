#include "platform/ui/tray_icon.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>

namespace zantor::ui {
namespace {

// Whether the icon lives on a StatusNotifier host (KDE's panel, GNOME's AppIndicator
// extension), asked the way the toolkit asks when it creates the icon.
bool onStatusNotifierHost() {
    const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(watcherName).value())
        return false;
    QDBusInterface watcher(watcherName, QStringLiteral("/StatusNotifierWatcher"), watcherName, bus);
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

} // namespace

TrayIcon::TrayIcon(const QIcon& icon, const QString& tip, QObject* parent)
    : QObject(parent), tray_(icon), statusNotifier_(onStatusNotifierHost()) {
    tray_.setToolTip(tip);
    connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // Such a host has no double click: its left click (an activation) arrives as a trigger.
        if (r == QSystemTrayIcon::DoubleClick || (r == QSystemTrayIcon::Trigger && statusNotifier_))
            emit doubleClicked();
        else if (r == QSystemTrayIcon::Context)
            emit menuRequested(QCursor::pos());
    });
}

void TrayIcon::add() {
    if (!tray_.isVisible())
        tray_.show();
}

void TrayIcon::setToolTip(const QString& tip) {
    if (tray_.toolTip() != tip)
        tray_.setToolTip(tip);
}

void TrayIcon::remove() {
    tray_.hide();
}

} // namespace zantor::ui
