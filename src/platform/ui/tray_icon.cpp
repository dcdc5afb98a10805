#include "platform/ui/tray_icon.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QGuiApplication>

namespace zantor::ui {
namespace {

const QString kWatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Whether a StatusNotifier host (KDE's panel, swaybar, GNOME's AppIndicator extension) is
// there, asked the way the toolkit asks when it makes its first icon.
bool onStatusNotifierHost() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(kWatcherName).value())
        return false;
    QDBusInterface watcher(kWatcherName, kWatcherPath, kWatcherName, bus);
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

// X11 has trays of its own (XEmbed), which the toolkit finds and follows by itself.
bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

TrayIcon::TrayIcon(const QIcon& icon, const QString& tip, QObject* parent)
    : QObject(parent), icon_(icon), tip_(tip) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (onX11() || !bus.isConnected())
        return;
    // A watcher appears, or a host registers with the one there.
    watcher_.setConnection(bus);
    watcher_.setWatchMode(QDBusServiceWatcher::WatchForRegistration);
    watcher_.addWatchedService(kWatcherName);
    connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, &TrayIcon::onHostRegistered);
    bus.connect(kWatcherName, kWatcherPath, kWatcherName,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(onHostRegistered()));
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::hostAvailable() const {
    // Asking the toolkit off X11 would fix its answer for the whole run (see the class).
    return onX11() ? QSystemTrayIcon::isSystemTrayAvailable() : onStatusNotifierHost();
}

void TrayIcon::add() {
    wanted_ = true;
    show();
}

void TrayIcon::show() {
    if (!tray_) {
        if (!onX11() && !onStatusNotifierHost())
            return; // made when a host registers
        statusNotifier_ = !onX11() || onStatusNotifierHost();
        tray_ = std::make_unique<QSystemTrayIcon>(icon_);
        tray_->setToolTip(tip_);
        connect(tray_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason r) {
                    // Such a host has no double click: its left click (an activation) arrives
                    // as a trigger.
                    if (r == QSystemTrayIcon::DoubleClick ||
                        (r == QSystemTrayIcon::Trigger && statusNotifier_))
                        emit doubleClicked();
                    else if (r == QSystemTrayIcon::Context)
                        emit menuRequested(QCursor::pos());
                });
    }
    if (!tray_->isVisible())
        tray_->show();
}

void TrayIcon::onHostRegistered() {
    if (!wanted_ || tray_ || !onStatusNotifierHost())
        return;
    show();
    emit hostAppeared();
}

void TrayIcon::setToolTip(const QString& tip) {
    if (tip_ == tip)
        return;
    tip_ = tip;
    if (tray_)
        tray_->setToolTip(tip);
}

void TrayIcon::remove() {
    wanted_ = false;
    if (tray_)
        tray_->hide();
}

} // namespace zantor::ui
