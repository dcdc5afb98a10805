#include "platform/ui/tray_icon.h"

#include "platform/desktop/bus/session_bus_probe.h"
#include "platform/ui/status_notifier_item.h"

#include <QCursor>
#include <QDBusConnection>
#include <QGuiApplication>

namespace zantor::ui {
namespace {

// X11 has trays of its own (XEmbed), which the toolkit finds and follows by itself.
bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

TrayIcon::TrayIcon(const QIcon& icon, const QString& title, QObject* parent)
    : QObject(parent), icon_(icon), title_(title) {
    // The toolkit's connection waits without a limit for a bus that does not answer.
    if (sessionBusHangs())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // A watcher appears (or comes back after a panel restart), or a host registers with it.
    watcher_.setConnection(bus);
    watcher_.setWatchMode(QDBusServiceWatcher::WatchForRegistration);
    watcher_.addWatchedService(StatusNotifierItem::kWatcherService);
    connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, &TrayIcon::onHostRegistered);
    bus.connect(StatusNotifierItem::kWatcherService, StatusNotifierItem::kWatcherPath,
                StatusNotifierItem::kWatcherService, QStringLiteral("StatusNotifierHostRegistered"),
                this, SLOT(onHostRegistered()));
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::hostAvailable() const {
    // Asking the toolkit off X11 would fix its answer for the whole run (see the class).
    return StatusNotifierItem::hostRegistered() ||
           (onX11() && QSystemTrayIcon::isSystemTrayAvailable());
}

void TrayIcon::add() {
    wanted_ = true;
    show();
}

void TrayIcon::show() {
    if (item_)
        return;
    if (tray_) {
        if (!tray_->isVisible())
            tray_->show();
        return;
    }
    if (StatusNotifierItem::hostRegistered())
        makeStatusNotifierItem();
    if (!item_ && onX11())
        makeToolkitIcon();
    // Otherwise made when a host registers.
}

void TrayIcon::makeStatusNotifierItem() {
    item_ = std::make_unique<StatusNotifierItem>(icon_, title_);
    item_->setToolTip(description_);
    item_->setMenu(menu_);
    connect(item_.get(), &StatusNotifierItem::activated, this, &TrayIcon::doubleClicked);
    connect(item_.get(), &StatusNotifierItem::menuRequested, this, &TrayIcon::menuRequested);
    if (!item_->registerWithWatcher()) {
        qWarning("zantor: the tray icon could not be put on the session bus");
        item_.reset();
    }
}

void TrayIcon::makeToolkitIcon() {
    tray_ = std::make_unique<QSystemTrayIcon>(icon_);
    tray_->setToolTip(toolTip());
    connect(tray_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::DoubleClick)
                    emit doubleClicked();
                else if (r == QSystemTrayIcon::Context)
                    emit menuRequested(QCursor::pos());
            });
    tray_->show();
}

void TrayIcon::onHostRegistered() {
    // The toolkit's icon follows its own tray; one icon is enough.
    if (!wanted_ || tray_)
        return;
    if (item_) {
        // A watcher that comes back knows nothing of the items of the one before.
        item_->registerWithWatcher();
        return;
    }
    if (!StatusNotifierItem::hostRegistered())
        return;
    show();
    if (item_ || tray_)
        emit hostAppeared();
}

void TrayIcon::setMenu(QMenu* menu) {
    menu_ = menu;
    if (item_)
        item_->setMenu(menu);
}

void TrayIcon::setToolTip(const QString& description) {
    if (description_ == description)
        return;
    description_ = description;
    if (tray_)
        tray_->setToolTip(toolTip());
    if (item_)
        item_->setToolTip(description);
}

QString TrayIcon::toolTip() const {
    return description_.isEmpty() ? title_ : title_ + "\n" + description_;
}

void TrayIcon::remove() {
    wanted_ = false;
    if (tray_)
        tray_->hide();
    // Giving up the bus name takes the icon off the panel.
    item_.reset();
}

} // namespace zantor::ui
