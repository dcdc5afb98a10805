#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QString>

namespace zantor::ui {

// One image of an icon as StatusNotifier hosts take it: ARGB32, big-endian.
struct StatusNotifierPixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;

// A tooltip as StatusNotifier hosts show it: a bold title over a description.
struct StatusNotifierToolTip {
    QString iconName;
    StatusNotifierPixmaps icon;
    QString title;
    QString description;
};

} // namespace zantor::ui

Q_DECLARE_METATYPE(zantor::ui::StatusNotifierPixmap)
Q_DECLARE_METATYPE(zantor::ui::StatusNotifierToolTip)

namespace zantor::ui {

// Our own org.kde.StatusNotifierItem on the session bus. The toolkit's tray icon puts the whole
// tip into the host's title and leaves the description empty; this item gives the title and the
// description apart. Its menu goes to the host as a D-Bus menu, which the host draws at the icon;
// a host that asks for the menu by a context request instead gets it drawn by us.
class DBusMenu;

class StatusNotifierItem final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(zantor::ui::StatusNotifierPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ iconName)
    Q_PROPERTY(QString AttentionIconName READ iconName)
    Q_PROPERTY(zantor::ui::StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
public:
    static const QString kObjectPath;
    static const QString kWatcherService;
    static const QString kWatcherPath;

    // Whether a StatusNotifier host (KDE's panel, swaybar, GNOME's AppIndicator extension) is
    // there, asked the way the toolkit asks when it makes its first icon.
    static bool hostRegistered();

    StatusNotifierItem(const QIcon& icon, const QString& title, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // Puts the item on the session bus under its own name and tells the watcher about it; called
    // again when a watcher (re)appears. False when the bus refuses the object or the name.
    bool registerWithWatcher();
    void setToolTip(const QString& description);
    // The menu the host shows at the icon; null for none.
    void setMenu(QMenu* menu);

    QString category() const { return QStringLiteral("Hardware"); }
    QString id() const { return QStringLiteral("zantor"); }
    QString title() const { return title_; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString iconName() const { return {}; }
    StatusNotifierPixmaps iconPixmap() const { return pixmaps_; }
    StatusNotifierToolTip toolTip() const { return {{}, {}, title_, description_}; }
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const;

public slots:
    Q_SCRIPTABLE void Activate(int x, int y);
    Q_SCRIPTABLE void SecondaryActivate(int x, int y);
    Q_SCRIPTABLE void ContextMenu(int x, int y);
    Q_SCRIPTABLE void Scroll(int delta, const QString& orientation);

signals:
    Q_SCRIPTABLE void NewTitle();
    Q_SCRIPTABLE void NewIcon();
    Q_SCRIPTABLE void NewToolTip();
    Q_SCRIPTABLE void NewStatus(const QString& status);

    // Not on the bus: what the host asked for, for the tray icon.
    void activated();
    void menuRequested(QPoint globalPosition);

private:
    QString service_;
    QString title_;
    QString description_;
    StatusNotifierPixmaps pixmaps_;
    DBusMenu* dbusMenu_;
    bool onBus_ = false;
};

QDBusArgument& operator<<(QDBusArgument& out, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& in, StatusNotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& out, const StatusNotifierToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& in, StatusNotifierToolTip& tip);

} // namespace zantor::ui
