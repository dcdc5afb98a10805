#pragma once

#include "app/app_context.h"
#include "app/click_table.h"
#include "app/desktop_failure_notice.h"
#include "app/lighting_preview.h"
#include "app/loop_driver.h"
#include "app/macro_editor_panel.h"
#include "app/page_spots.h"
#include "app/page_state.h"
#include "app/preview_pictures.h"
#include "app/skin_image_cache.h"
#include "app/ui_texts.h"
#include "app/window_shape.h"
#include "platform/files/user_lock.h"
#include "platform/ui/message_box.h"
#include "session/config_file_follower.h"
#include "session/configuration_switch.h"
#include "session/host_side.h"
#include "session/running_session.h"
#include "session/session_worker.h"
#include "skin/function_menu.h"
#include "skin/menu_dlg.h"

#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QPainter;

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace zantor::ui {
class PowerMonitor;
} // namespace zantor::ui

namespace zantor::app {

class DeviceWatcher;
class TrayController;

// The main window: frameless, shaped by the skin's mask, painted from the skin's images, with
// a tray icon while the program runs. It starts up in initialise() and ends through
// ExitProgram(), after which the caller stops its threads with stopWorkers(). It paints its
// pages and carries out their clicks; the macro editor on the advanced page and the tray icon
// are parts of their own.
class CKOV_GMouseDlg final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool takeHostButtonsLock = true; // false: host-side buttons are this process's alone
        bool quitAfterFirstFrame = false;
        bool startHidden = false; // in the tray, as after "hide to tray"
    };

    CKOV_GMouseDlg(AppContext& context, Options options);
    ~CKOV_GMouseDlg() override;

    // The start-up sequence: threads, settings, fonts, layouts, shape, macros, menus, mouse,
    // settings push, tray icon, and showing the window. False when the program ended during it
    // (no mouse, or the skin's layout is missing); exitCode() then says how.
    bool initialise();

    void HideToTray();
    // The display has gone and the program is about to end: the mouse still gets the exit
    // report, and the workers stop. No window is touched.
    void displayLost();
    // Shows, raises and activates the window; `activationToken` is a later start's (see
    // ui::activateWithToken), which Wayland needs to bring the window to the front.
    void ShowFromTray(const QString& activationToken = {});
    // An automatic profile's switch: configuration n loaded, pushed and saved by the session's
    // one switch; the window shows it when it is done.
    void switchByRule(int n);
    // The layouts, menus, texts and macro library of the record's language.
    void showLanguage();
    // What a rule's switch did: the configuration loaded, or why not.
    void showRuleSwitch(const session::SwitchOutcome& outcome);
    // Removes the tray icon, tells the mouse the host program ends (when its command
    // collection is open) and ends the event loop with `exitCode`.
    void ExitProgram(int exitCode = 0);
    void ShowPlugInMessage();
    // Repaints the page: on the advanced page all but the macro editor's controls.
    void InvalidatePage();

    void onMouseArrived();
    void onMouseRemoved();
    // The tray's choice of one of several mice (by its device): scanned and sent the settings.
    void chooseMouse(const std::string& device);
    void onPowerBroadcast();
    // config.ini or a macro library changed on disk (zantorctl, say) and the record took what
    // is there now, keeping the window's own unsaved edits: show it.
    void onFilesChanged();

    // Ends the host-side button threads and the lighting preview's; waits for them.
    void stopWorkers();
    // Waits until the saves and pushes asked for so far are done and shows what they did.
    void finishWork() { running_.worker().finish(); }
    // What the window runs as zantorctl listen does.
    session::RunningSession& running() { return running_; }

    bool ended() const { return ended_; }
    int exitCode() const { return exitCode_; }
    const PageState& pageState() const { return state_; }
    const WindowShape& shape() const { return shape_; }
    bool hostButtonsRunning() const { return hostButtonsRunning_; }
    // Null until start-up reaches the tray.
    TrayController* tray() const { return tray_.get(); }
    // Null where the host-side buttons (and so the automatic profiles) run elsewhere.
    const session::AutoProfileService* autoProfiles() {
        return running_.host() ? running_.host()->autoProfiles() : nullptr;
    }
    // The automatic profiles' dialog from the tray menu (gmouse_dlg_auto_profiles.cpp).
    void openGameProfiles();
    // The doctor's verdicts, from the tray menu.
    void openDoctor();
    MacroEditorPanel& macroPanel() { return macroPanel_; }
    // The open drop-down menu of a button slot, or null.
    skin::CMenuDlg* functionMenu() const { return menu_; }

    // Chooses the function of button slot `slot` (20...25): confirms first when the button is
    // the only primary click, then opens the drop-down menu under the slot.
    void OpenFunctionMenu(int slot);
    void closeFunctionMenu();

    // Keyboard and assistive technology (gmouse_dlg_keyboard.cpp).
    // The live hot spots of the page shown, in keyboard order.
    std::vector<PageSpot> spots() const;
    // The hot spot the keyboard is on, -1 for none.
    int focusedSpot() const { return focusSpot_; }
    // Puts the keyboard on hot spot `index` and shows the focus ring.
    void focusSpot(int index);
    // A click on hot spot `index`: its press, then its release.
    void activateSpot(int index);
    // The same click once the event loop is back: for assistive technology, whose call waits
    // for its return while what the spot opens (a message, a file dialog, the warning) waits
    // for the user.
    void activateSpotSoon(int index);
    // Moves the page's slider (the fire interval) by `step` milliseconds, within its range.
    void stepSlider(int step);
    // The tray menu's entries from the window, tray or not: a right click, Shift+F10 or the Menu
    // key opens the tray menu at `globalPosition`. Not while recording.
    void openWindowMenu(QPoint globalPosition, skin::OpenedBy by);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void startInTray();
    // Where neither a tray nor minimising leaves a way back: says once how to show the window.
    void tellWayBackWithoutTray();
    void startHostButtons();
    // After the first push: the rules start to act here when the host-side buttons run here.
    void startAutoProfiles();
    bool loadLayouts();
    // The two popup menus of the interface language, in the window's small font.
    void loadMenus();
    void applyShape();
    // The settings push of the record, on the worker; when it is done a mouse that did not take
    // it is told in a message box, and a failed save too when `saveFailure` is Tell (the
    // user's Apply), else in the debug log as `what`.
    enum class SaveFailure { Log, Tell };
    void pushSettings(const char* what, SaveFailure saveFailure);
    // A push or a switch is done: tell what failed.
    void showPushed(const session::SwitchOutcome& outcome, const char* what,
                    SaveFailure saveFailure);
    // Tells the user, in a message box, when a save failed.
    void reportSaveFailure(const Status& saved, const UiText& text);
    // The record was just loaded from configuration `section`: edits count from here.
    void takeBaseline(std::int32_t section);
    // New hover indices; repaints when one of them changed.
    void setHovers(const Hovers& hovers);
    Hovers hoversAt(QPoint position) const;

    // Click handling and the button-function menu (gmouse_dlg_clicks.cpp).
    void carryOut(const Click& click, QPoint position);
    void ShowMainPage();
    void ShowAdvancedPage();
    void ShowColourPage();
    // `pressHandedOn`: the press came from the drop-down menu as it closed.
    void startDrag(QPoint globalPosition, bool pressHandedOn);
    void chooseDpiColour(int level);
    void save();
    // Saves a copy of the record on the worker; `failure` is told if it fails.
    using SaveJob = Status (*)(session::Session&, const session::RecordSnapshot&,
                               std::string_view action);
    // Runs a save on the worker as one change named `action`; a failure is told by `failure`,
    // a success by `note` on the save's button.
    void saveOnWorker(SaveJob job, std::string action, const UiText& failure,
                      PageState::Saved note);
    // The button of a save that succeeded reads "Saved" for a moment (and says so).
    void showSaved(PageState::Saved note);
    // Apply and Save of the zeros an unreadable file left: refused, and told. True if refused.
    bool refuseUnreadSettings();
    void sendToTray();
    // False, with a message, when configuration n cannot be loaded: nothing changed.
    bool chooseConfig(int n);
    Status loadChosenConfig(int n);
    // The record was loaded from another configuration: the editor and the page show it.
    void showLoaded();
    void minimise();
    void importConfig();
    void exportConfig();
    void factoryReset();
    void switchLanguage(int language);
    void openWebSite();
    // A step of the preview on the window's thread: the next interval, or nothing when the
    // steps go on in the preview's own thread from here.
    std::optional<std::chrono::milliseconds> previewTick();
    // The preview runs while the colour page is shown in a window that is neither hidden nor
    // minimised.
    void followPreview();
    // What a repaint of `dirty` draws; `exposed` is the whole region repainted.
    void paintPage(QPainter& painter, const QRect& dirty, const QRegion& exposed);
    // Paints `area` of the window into `target`, from its top left corner, with the preview
    // in `look`.
    void paintArea(QImage& target, const QRect& area, PreviewLook look);
    // Arrow keys, Space and Enter on the hot spots; false for other keys.
    bool spotKey(int key);
    void moveFocus(SpotMove move);
    // Where a menu opened by the keyboard shows: on the hot spot or control the keyboard is on.
    QPoint keyboardMenuPoint() const;
    void paintFocusRing(QPainter& painter);

    AppContext& ctx_;
    Options options_;
    PageState state_;
    SkinImageCache images_;
    WindowShape shape_;
    std::unique_ptr<TrayController> tray_;
    std::unique_ptr<DeviceWatcher> watcher_;
    std::unique_ptr<ui::PowerMonitor> power_;
    // The worker (saves and the desktop's helpers, off the window's thread), the follower of the
    // files, the switch and the host side, as zantorctl listen runs them; the worker finishes
    // what was asked of it when the window goes.
    session::RunningSession running_;
    std::unique_ptr<LoopDriver> workerLoop_;
    std::unique_ptr<LoopDriver> filesLoop_;
    std::optional<UserLock> hostButtonsLock_;
    bool hostButtonsRunning_ = false;
    int shownLanguage_ = -1; // the language of the layouts loaded
    std::unique_ptr<LoopDriver> hostLoop_;
    LightingPreview preview_;
    PreviewPictures previewPictures_;
    bool ended_ = false;
    int exitCode_ = 0;
    // No message box once the exit has begun.
    ui::MessageGate boxesOpen_;
    bool firstFrameReported_ = false;
    bool trayMissingReported_ = false;
    // Tells how to bring back a window hidden without a tray; made when first needed.
    std::unique_ptr<DesktopNotifier> trayMissingNotice_;
    DesktopFailureNotice desktopFailureNotice_{"zantor"};
    // The program minimised the window itself (no tray host, or its own button) and it has not
    // been active since: on Wayland only mapping it anew brings it back.
    bool minimisedByUs_ = false;
    // Started with the session before the mouse was there: its arrival pushes the settings.
    bool waitingForMouse_ = false;
    // The record holds the zeros of a config.ini that could not be read at start-up: no push
    // the user did not ask for (arrival, power) sends them, and Apply and Save refuse them (a
    // zero is no function: the left button would stop). A configuration loaded since ends it.
    bool settingsUnread_ = false;
    skin::FunctionMenuState menuState_;
    QPointer<skin::CMenuDlg> menu_;
    // The drop-down menu took the pointer and the window has not seen it move since.
    bool pointerUnseen_ = false;
    // Moving the window ourselves where the window manager does not (or there is none).
    std::optional<QPoint> dragOffset_;
    MacroEditorPanel macroPanel_;
    int focusSpot_ = -1;
    // A hot spot is being clicked by the keyboard or assistive technology: a menu it opens
    // starts with an item highlighted.
    bool spotActivation_ = false;
    // The ring shows once the keyboard moved; a click hides it.
    bool focusRingShown_ = false;
    QTimer savedNoteTimer_;
};

} // namespace zantor::app
