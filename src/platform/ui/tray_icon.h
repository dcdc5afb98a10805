#pragma once

#include <QDBusServiceWatcher>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

namespace zantor::ui {

class StatusNotifierItem;

// The notification-area icon. A StatusNotifier host gets the menu over D-Bus and draws it at the
// icon; an X11 tray (and a host that asks for it) gets ours, opened where it says on a right
// click. `doubleClicked` is a double click, or a left click where the host knows no double click
// (StatusNotifier).
//
// Where a StatusNotifier host is there, the icon is our own StatusNotifierItem, whose tip keeps
// the title and the lines under it apart; elsewhere (an X11 tray) it is the toolkit's, with the
// title and the lines in one tip. Off X11 the only hosts are StatusNotifier hosts, so the icon
// is made only once one is there: a panel that starts after the program (an autostart entry at
// login) still gets it.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    TrayIcon(const QIcon& icon, const QString& title, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the icon now, or as soon as a tray host appears. Adding an icon that is there
    // already changes nothing.
    void add();
    void remove();
    // Whether the icon is on: shown, or waiting for a host.
    bool added() const { return wanted_; }
    // Whether a tray host takes the icon now: a StatusNotifier host, or on X11 a system tray.
    bool hostAvailable() const;
    // The menu a StatusNotifier host draws at the icon; its actions are triggered from there.
    void setMenu(QMenu* menu);
    // The lines under the title (one a line).
    void setToolTip(const QString& description);
    // The whole tip: the title, then the lines under it.
    QString toolTip() const;

signals:
    void doubleClicked();
    void menuRequested(QPoint globalPosition);
    // The icon was waiting, and a host has taken it.
    void hostAppeared();

private slots:
    void onHostRegistered();

private:
    // Makes and shows the icon when a host can take it.
    void show();
    void makeStatusNotifierItem();
    void makeToolkitIcon();

    QIcon icon_;
    QString title_;
    QPointer<QMenu> menu_;
    QString description_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<StatusNotifierItem> item_;
    QDBusServiceWatcher watcher_;
    bool wanted_ = false;
};

} // namespace zantor::ui
