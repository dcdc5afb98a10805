/*
 * Routes the tray icon's signals and the tray menu's actions to the Hooks the owner supplies. The
 * constructor wires the double click and a queued menu request, then followMenu attaches whatever
 * menu ctx_.trayMenu holds; followMenu has to be called again whenever that menu is replaced, or
 * the old one stays wired. Each menu action's triggered() is posted once more through the event
 * queue into onTrayCommand. followMice rebuilds the Mouse submenu each time the menu is about to
 * show, and only when its entries changed. refreshToolTip composes the tip from the settings and
 * the device link.
 */
#include "app/tray_controller.h"

#include "app/app_context.h"
#include "app/app_icon.h"
#include "app/app_options.h"
#include "app/ui_texts.h"
#include "config/config_file.h"
#include "session/change_notices.h"
#include "skin/kov_menu.h"
#include "skin/kov_menu_accessible.h"
#include "skin/popup_menu_resources.h"

#include <QAction>
#include <QMenu>

#include <cstdio>
#include <memory>

namespace zantor::app {

TrayController::TrayController(AppContext& context, Hooks hooks)
    : ctx_(context), hooks_(std::move(hooks)), icon_(appIcon(), qs(kWindowTitle)) {
    connect(&icon_, &ui::TrayIcon::doubleClicked, this, [this] { hooks_.showWindow(); });
    // Queued: "Exit Driver" removes the icon, which must not happen inside its own click.
    connect(&icon_, &ui::TrayIcon::menuRequested, this, &TrayController::onTrayMenu,
            Qt::QueuedConnection);
    // menu_ starts null, so a non-null menu is always wired here; a null one just returns early.
    followMenu();
}

void TrayController::followMenu() {
    QMenu* menu = ctx_.trayMenu.popup();
    // The same menu as last time keeps its connections and its Mouse submenu, so repeated calls
    // change nothing.
    if (menu == menu_)
        return;
    // The old heading leaves the old menu before the submenu it points to is destroyed; menu_ is a
    // QPointer, so it is null if the old menu is already gone.
    if (mouseMenu_ && menu_)
        menu_->removeAction(mouseMenu_->menuAction());
    mouseMenu_.reset();
    // Forgetting the entries makes the next followMice build a submenu for the new menu even when
    // the same mice are plugged in.
    mouseEntries_.clear();
    menu_ = menu;
    icon_.setMenu(menu);
    if (!menu)
        return;
    // Filled in as it opens, in our drawing or the host's: the mice plugged in now.
    connect(menu, &QMenu::aboutToShow, this, &TrayController::followMice);
    // Chosen in our menu or in the host's drawing of it. Carried out after the menu has closed
    // (or the bus call returned): "Exit Driver" takes the icon and its menu away.
    for (QAction* action : menu->actions())
        connect(action, &QAction::triggered, this, [this, id = action->data().toInt()] {
            // The id is the action's data, read once when connecting; an action added to the menu
            // later gets no connection.
            QMetaObject::invokeMethod(
                this, [this, id] { onTrayCommand(id); }, Qt::QueuedConnection);
        });
}

void TrayController::AddTrayIcon() {
    icon_.add();
}

void TrayController::refreshToolTip() {
    // The tip has two lines, profile then DPI level, plus a third naming the mouse only while the
    // link is connected and the label is not empty.
    const Settings& s = ctx_.settings;
    // The title is the icon's own; a StatusNotifier host shows these lines under it.
    QString tip =
        QString::fromStdString(session::profileNotice(s.currentConfig, {}, s.language).summary) +
        "\n" + QString::fromStdString(session::dpiNotice(s.config).summary);
    const device::DeviceLink& link = ctx_.device->link;
    if (const std::string mouse = device::mouseLabel(link.mouse());
        link.connected() && !mouse.empty())
        tip += "\n" + qs(kMouseTip.of(s.language)).arg(QString::fromStdString(mouse));
    icon_.setToolTip(tip);
}

std::vector<device::MouseEntry> TrayController::mouseChoices() const {
    auto mice = device::listMice(ctx_.device->backend->enumerate());
    // Zero or one mouse gives an empty list, so the submenu appears only when there is a choice:
    // one mouse gives none, two give both.
    if (mice.size() < 2)
        mice.clear();
    return mice;
}

void TrayController::followMice() {
    QMenu* menu = menu_;
    if (!menu || !hooks_.chooseMouse)
        return;
    const device::DeviceLink& link = ctx_.device->link;
    // Without a connection this is empty, so no entry gets the bullet.
    const std::string current = link.connected() ? link.mouse().device : std::string();
    std::vector<std::pair<std::string, QString>> entries;
    for (const device::MouseEntry& mouse : mouseChoices())
        entries.emplace_back(mouse.device,
                             (mouse.device == current ? QStringLiteral("• ") : QString()) +
                                 QString::fromStdString(device::mouseLabel(mouse)));
    // Entries compare by device and label together, so a bullet that moves to another mouse also
    // rebuilds the submenu; unchanged entries keep the one that exists.
    if (entries == mouseEntries_)
        return;
    mouseEntries_ = entries;
    if (mouseMenu_)
        menu->removeAction(mouseMenu_->menuAction());
    mouseMenu_.reset();
    // The Mouse submenu is there only while several are plugged in, drawn as the menu is.
    if (entries.empty())
        return;
    // mouseMenu_ owns the submenu, not the parent menu; it takes the parent's style and font so it
    // is drawn the same way.
    mouseMenu_ = std::make_unique<QMenu>(qs(kMouseMenu.of(ctx_.settings.language)));
    mouseMenu_->setStyle(menu->style());
    mouseMenu_->setFont(menu->font());
    for (const auto& [device, label] : entries) {
        QAction* entry = mouseMenu_->addAction(label);
        // The device is copied into the capture, and the choice is queued just like the menu's own
        // commands.
        connect(entry, &QAction::triggered, this, [this, device = device] {
            QMetaObject::invokeMethod(
                this, [this, device] { hooks_.chooseMouse(device); }, Qt::QueuedConnection);
        });
    }
    const auto actions = menu->actions();
    // The heading goes ahead of the last two actions: with five actions it lands before the
    // fourth. With one action or none, insertMenu gets null and appends it.
    QAction* heading = menu->insertMenu(actions.size() > 1 ? actions[actions.size() - 2] : nullptr,
                                        mouseMenu_.get());
    skin::describeSubmenuHeading(heading, skin::submenuHint(ctx_.settings.language));
}

void TrayController::RemoveTrayIcon() {
    icon_.remove();
}

// A request from the tray host counts as opened by the pointer, at a point of the screen.
void TrayController::onTrayMenu(QPoint globalPosition) {
    openMenu(globalPosition, skin::OpenedBy::Pointer, ui::MenuPoint::OnScreen);
}

void TrayController::openMenu(QPoint globalPosition, skin::OpenedBy by, ui::MenuPoint point) {
    QMenu* menu = ctx_.trayMenu.popup();
    if (!menu)
        return;
    skin::execMenu(*menu, globalPosition, by, point); // a choice comes as its action's triggered()
}

void TrayController::onTrayCommand(int id) {
    switch (id) {
    // Each command has an English id and a Korean id, one for each language's menu; both ids take
    // the same branch.
    case skin::kShowWindowEnglish:
    case skin::kShowWindowKorean:
        if (ctx_.device->link.connected())
            hooks_.showWindow();
        else
            hooks_.showPlugInMessage();
        break;
    case skin::kExitDriverEnglish:
    case skin::kExitDriverKorean:
        // The configuration being edited is saved with its macros. A failed save is only written
        // to stderr, and the program still ends with kExitOk.
        if (const Status saved = saveConfig(ctx_.settings, ctx_.paths.configFile(),
                                            ctx_.settings.currentConfig, MacroCopy::Include);
            !saved)
            std::fprintf(stderr, "zantor: %s\n", saved.error().message.c_str());
        hooks_.exitProgram(kExitOk);
        break;
    case skin::kGameProfilesEnglish:
    case skin::kGameProfilesKorean:
        // Optional hooks are checked first, because calling an empty std::function throws
        // bad_function_call.
        if (hooks_.openGameProfiles)
            hooks_.openGameProfiles();
        break;
    case skin::kCheckSetupEnglish:
    case skin::kCheckSetupKorean:
        if (hooks_.openDoctor)
            hooks_.openDoctor();
        break;
    // An unknown id does nothing.
    default:
        break;
    }
}

} // namespace zantor::app
