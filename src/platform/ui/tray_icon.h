#pragma once

#include <QDBusServiceWatcher>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QSystemTrayIcon>

#include <memory>

namespace zantor::ui {

// The notification-area icon. Its menu is ours, opened at the cursor on a right click (a menu
// handed to the tray host would be drawn by the panel, not in our look). `doubleClicked` is a
// double click, or a left click where the host knows no double click (StatusNotifier).
//
// Off X11 the only hosts are StatusNotifier hosts, and the toolkit decides once, when its first
// icon is made, whether one exists. So the icon is made only once a host is there: a panel that
// starts after the program (an autostart entry at login) still gets it.
class TrayIcon final : public QObject {
    Q_OBJECT
public:
    TrayIcon(const QIcon& icon, const QString& tip, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the icon now, or as soon as a tray host appears. Adding an icon that is there
    // already changes nothing.
    void add();
    void remove();
    // Whether the icon is on: shown, or waiting for a host.
    bool added() const { return wanted_; }
    // Whether a tray host takes the icon now: a StatusNotifier host, or on X11 a system tray.
    bool hostAvailable() const;
    void setToolTip(const QString& tip);
    QString toolTip() const { return tip_; }

signals:
    void doubleClicked();
    void menuRequested(QPoint globalPosition);
    // The icon was waiting, and a host has taken it.
    void hostAppeared();

private slots:
    void onHostRegistered();

private:
    // Makes and shows the toolkit's icon when a host can take it.
    void show();

    QIcon icon_;
    QString tip_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    QDBusServiceWatcher watcher_;
    bool wanted_ = false;
    bool statusNotifier_ = false;
};

} // namespace zantor::ui
