/*
 * Puts the program's tray icon on the session bus as a StatusNotifierItem. The constructor turns
 * the icon into pixmaps and makes the menu object. registerWithWatcher exports this object and the
 * menu, takes the service name for this process and announces it to the watcher; the destructor
 * gives all three back. The host's Activate and ContextMenu calls come out as the activated and
 * menuRequested signals, and the stream operators marshal the pixmap and tooltip structures that
 * registerTypes registers.
 */
#include "platform/ui/status_notifier_item.h"

#include "platform/desktop/bus/session_bus_probe.h"
#include "platform/ui/dbus_menu.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QImage>
#include <QtEndian>

#include <array>

namespace zantor::ui {
namespace {

// The sizes panels ask for most; the host scales the nearest.
constexpr std::array kPixmapSizes{16, 22, 24, 32, 48, 64};

// A size whose pixmap is null is skipped, so an icon with no images gives an empty list. Each
// pixel is written as four big-endian bytes, alpha first: the QRgb 0x80FF0000 becomes 80 FF 00 00.
StatusNotifierPixmaps pixmapsOf(const QIcon& icon) {
    StatusNotifierPixmaps pixmaps;
    for (const int size : kPixmapSizes) {
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        StatusNotifierPixmap pixmap{image.width(), image.height(), {}};
        // The width is widened to qsizetype before the multiplications, so the product does not
        // overflow int.
        pixmap.argb.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<uchar*>(pixmap.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x, out += 4)
                qToBigEndian<quint32>(line[x], out);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

void registerTypes() {
    // The static initializer runs the registrations once per process, however many items are made.
    static const bool registered = [] {
        qDBusRegisterMetaType<StatusNotifierPixmap>();
        qDBusRegisterMetaType<StatusNotifierPixmaps>();
        qDBusRegisterMetaType<StatusNotifierToolTip>();
        return true;
    }();
    (void)registered;
}

} // namespace

const QString StatusNotifierItem::kObjectPath = QStringLiteral("/StatusNotifierItem");
const QString StatusNotifierItem::kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString StatusNotifierItem::kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

bool StatusNotifierItem::hostRegistered() {
    // It reports false rather than waiting when the session bus hangs, when no watcher service is
    // on the bus, or when the watcher says no host is registered. Reading that property is a
    // blocking call to the watcher.
    if (sessionBusHangs()) // the toolkit would wait for it without a limit
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(kWatcherService).value())
        return false;
    QDBusInterface watcher(kWatcherService, kWatcherPath, kWatcherService, bus);
    return watcher.property("IsStatusNotifierHostRegistered").toBool();
}

// The service name carries the process id, so each running process asks for a name of its own.
StatusNotifierItem::StatusNotifierItem(const QIcon& icon, const QString& title, QObject* parent)
    : QObject(parent), service_(QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                                    .arg(QCoreApplication::applicationPid())),
      title_(title), pixmaps_(pixmapsOf(icon)), dbusMenu_(new DBusMenu(this)) {
    registerTypes();
}

StatusNotifierItem::~StatusNotifierItem() {
    if (!onBus_)
        return;
    // Giving up the name is what tells the watcher the item is gone.
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(service_);
    bus.unregisterObject(kObjectPath);
    bus.unregisterObject(DBusMenu::kObjectPath);
}

bool StatusNotifierItem::registerWithWatcher() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The objects and the name are exported only on the first success. A later call only sends the
    // registration again.
    if (!onBus_) {
        if (!bus.registerObject(kObjectPath, this,
                                QDBusConnection::ExportScriptableContents |
                                    QDBusConnection::ExportAllProperties))
            return false;
        // Without its menu on the bus the item still works: the host then asks for our own.
        if (!bus.registerObject(DBusMenu::kObjectPath, dbusMenu_,
                                QDBusConnection::ExportAllSlots |
                                    QDBusConnection::ExportAllSignals |
                                    QDBusConnection::ExportAllProperties))
            qWarning("zantor: the tray menu could not be put on the session bus");
        // When the name cannot be taken, both objects are withdrawn again. onBus_ then stays
        // false, and the next call starts over.
        if (!bus.registerService(service_)) {
            bus.unregisterObject(kObjectPath);
            bus.unregisterObject(DBusMenu::kObjectPath);
            return false;
        }
        onBus_ = true;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherService,
                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << service_;
    // Not waited for: a watcher that never answers must not hold up the window.
    return bus.send(call);
}

void StatusNotifierItem::setToolTip(const QString& description) {
    if (description_ == description)
        return;
    description_ = description;
    emit NewToolTip();
}

void StatusNotifierItem::setMenu(QMenu* menu) {
    dbusMenu_->setMenu(menu);
}

// "/NO_DBUSMENU" is returned while no menu is set, so the host gets no path to a menu object.
QDBusObjectPath StatusNotifierItem::menu() const {
    return QDBusObjectPath(dbusMenu_->menu() ? DBusMenu::kObjectPath
                                             : QStringLiteral("/NO_DBUSMENU"));
}

void StatusNotifierItem::Activate(int, int) {
    emit activated();
}

void StatusNotifierItem::SecondaryActivate(int, int) {}

void StatusNotifierItem::ContextMenu(int x, int y) {
    emit menuRequested(QPoint(x, y));
}

void StatusNotifierItem::Scroll(int, const QString&) {}

// The field order (width, height, bytes) gives the D-Bus structure (iiay). The reader below
// mirrors it.
QDBusArgument& operator<<(QDBusArgument& out, const StatusNotifierPixmap& pixmap) {
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.argb;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, StatusNotifierPixmap& pixmap) {
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.argb;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const StatusNotifierToolTip& tip) {
    out.beginStructure();
    out << tip.iconName << tip.icon << tip.title << tip.description;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, StatusNotifierToolTip& tip) {
    in.beginStructure();
    in >> tip.iconName >> tip.icon >> tip.title >> tip.description;
    in.endStructure();
    return in;
}

} // namespace zantor::ui
