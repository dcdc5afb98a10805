#pragma once

#include "platform/ui/tray_icon.h"

#include <QObject>
#include <QPoint>

#include <functional>

namespace zantor::app {

struct AppContext;

// The tray icon and its menu: a double click shows the window; the menu's Show Window shows it
// when the mouse is there and asks for it otherwise; Exit Driver saves the configuration being
// edited and ends the program.
class TrayController final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> showWindow;
        std::function<void()> showPlugInMessage;
        std::function<void(int exitCode)> exitProgram;
    };

    TrayController(AppContext& context, Hooks hooks);

    // Adding an icon that is there already changes nothing.
    void AddTrayIcon();
    void RemoveTrayIcon();
    bool added() const { return icon_.added(); }

    // Opens the tray menu at `globalPosition` and carries out what is chosen.
    void onTrayMenu(QPoint globalPosition);
    // A command of the tray menu (Show Window, Exit Driver, in either language).
    void onTrayCommand(int id);

private:
    AppContext& ctx_;
    Hooks hooks_;
    ui::TrayIcon icon_;
};

} // namespace zantor::app
