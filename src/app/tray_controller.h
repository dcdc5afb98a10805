#pragma once

#include "device/mouse_list.h"
#include "platform/ui/menu_at_point.h"
#include "platform/ui/tray_icon.h"
#include "skin/menu_keys.h"

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zantor::app {

struct AppContext;

// The tray icon and its menu: a double click shows the window; the menu (ours, or the host's
// drawing of it at the icon) does the same from either: Show Window shows the window
// when the mouse is there and asks for it otherwise; Exit Driver saves the configuration being
// edited and ends the program; Game profiles… opens the automatic profiles' dialog; Check
// set-up… shows what stands in the way (zantorctl doctor's verdicts); with several
// mice plugged in, Mouse chooses the one the window works on. The tip shows the current profile,
// DPI level and mouse.
class TrayController final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> showWindow;
        std::function<void()> showPlugInMessage;
        std::function<void(int exitCode)> exitProgram;
        std::function<void()> openGameProfiles;
        std::function<void()> openDoctor;
        std::function<void(const std::string& device)> chooseMouse;
    };

    TrayController(AppContext& context, Hooks hooks);

    // Adding an icon that is there already changes nothing.
    void AddTrayIcon();
    void RemoveTrayIcon();
    bool added() const { return icon_.added(); }
    // Whether a tray host takes the icon now; without one, hiding the window would lose it.
    bool hostAvailable() const { return icon_.hostAvailable(); }
    // The tip for the current profile, DPI level and mouse; changes nothing when it is the same.
    void refreshToolTip();
    QString toolTip() const { return icon_.toolTip(); }

    // The tray menu was loaded anew (the language switched): the host gets the new one.
    void followMenu();
    // Opens the tray menu at `globalPosition`, a point of the screen the tray host gave; what is
    // chosen is carried out.
    void onTrayMenu(QPoint globalPosition);
    // The same menu opened from the window (its right click, Shift+F10 or the Menu key), on
    // every desktop, tray or not; opened by the keyboard it starts on its first entry.
    void openMenu(QPoint globalPosition, skin::OpenedBy by,
                  ui::MenuPoint point = ui::MenuPoint::OfWindow);
    // A command of the tray menu (Show Window, Exit Driver, Game profiles…, Check set-up…, in
    // either language).
    void onTrayCommand(int id);
    // The mice the Mouse submenu offers: those plugged in, when there are several.
    std::vector<device::MouseEntry> mouseChoices() const;

private:
    AppContext& ctx_;
    Hooks hooks_;
    ui::TrayIcon icon_;
    // Fills in the Mouse submenu for the mice plugged in now (none: no submenu).
    void followMice();

    QPointer<QMenu> menu_;
    std::unique_ptr<QMenu> mouseMenu_;
    std::vector<std::pair<std::string, QString>> mouseEntries_;
};

} // namespace zantor::app
