// The main window's left-button presses and releases, the commands they carry out, and the
// drop-down menu that chooses a mouse button's function, with its warning.
#include "app/gmouse_dlg.h"

#include "app/hit_test.h"
#include "app/page_accessible.h"
#include "app/qt_colour.h"
#include "app/qt_rect.h"
#include "app/ui_texts.h"
#include "config/advanced_hot_spots.h"
#include "config/colour_hot_spots.h"
#include "config/config_file.h"
#include "config/config_file_check.h"
#include "config/exchange.h"
#include "config/language.h"
#include "config/main_hot_spots.h"
#include "device/settings_push.h"
#include "platform/log.h"
#include "platform/ui/window_move.h"
#include "skin/skin_loader.h"
#include "skin/warning_dlg.h"

#include <QMouseEvent>
#include <QUrl>
#include <QWindow>

#include <utility>

namespace zantor::app {

void CKOV_GMouseDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    // Presses outside the window's shape are not the window's (synthetic ones still arrive).
    if (event->button() != Qt::LeftButton || !shape_.region.contains(position))
        return;
    // With the drop-down menu open, the press reaches us from the closing menu.
    const bool handedOn = menu_ != nullptr || pointerUnseen_;
    closeFunctionMenu();
    if (std::exchange(focusRingShown_, false))
        update();
    setHovers(hoversAt(position));
    if (state_.hovers.any()) {
        state_.buttonPressed = true;
        update();
    }
    const Click click = decidePress(state_.page, state_.hovers);
    if (click.command == Command::Drag)
        startDrag(event->globalPosition().toPoint(), handedOn);
    else
        carryOut(click, position);
}

void CKOV_GMouseDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    if (std::exchange(dragOffset_, std::nullopt))
        releaseMouse();
    state_.buttonPressed = false;
    // The entry under the pointer now, which need not be the one pressed; none outside.
    setHovers(hoversAt(event->position().toPoint()));
    update();
    carryOut(decideRelease(state_.page, state_.hovers.main), event->position().toPoint());
}

void CKOV_GMouseDlg::carryOut(const Click& click, QPoint position) {
    // Any other command ends a recording first: none of them is to run with the keyboard
    // grabbed, and loads would replace the macro being recorded.
    const bool recordButton =
        click.command == Command::MacroEditor && click.argument == advanced_spots::kRecord;
    if (state_.recording && click.command != Command::None && !recordButton)
        macroPanel_.stopRecording();
    // The saves this click makes on this thread are named after it in the history; those it
    // leaves to the worker are named there.
    const auto named = ctx_.profiles.nameActions(actionName(click.command));
    switch (click.command) {
    case Command::None:
    case Command::Drag:
        return;
    case Command::MacroEditor:
        macroPanel_.onMacroEditorEntry(click.argument);
        return;
    case Command::FunctionMenu:
        OpenFunctionMenu(main_spots::kButtonSlots.at(click.argument));
        return;
    case Command::ShowMain:
        ShowMainPage();
        return;
    case Command::ShowAdvanced:
        ShowAdvancedPage();
        return;
    case Command::ShowColour:
        ShowColourPage();
        return;
    case Command::ChooseDpiColour:
        chooseDpiColour(click.argument);
        return;
    case Command::Save:
        if (!refuseUnreadSettings())
            save();
        return;
    case Command::SendToTray:
        sendToTray();
        return;
    case Command::Apply:
        if (!refuseUnreadSettings())
            pushSettings("Apply", SaveFailure::Tell);
        return;
    case Command::ChooseConfig:
        chooseConfig(click.argument);
        return;
    case Command::Minimise:
        minimise();
        return;
    case Command::CloseToTray:
        state_.hovers.main = kNoHover;
        HideToTray();
        return;
    case Command::Import:
        importConfig();
        return;
    case Command::Export:
        exportConfig();
        return;
    case Command::FactoryReset:
        factoryReset();
        return;
    case Command::SetLanguage:
        switchLanguage(click.argument);
        return;
    case Command::OpenWebSite:
        openWebSite();
        return;
    default:
        if (applyConfigEdit(click, ctx_.settings.config, position.x(), ctx_.layout))
            update();
        return;
    }
}

void CKOV_GMouseDlg::ShowMainPage() {
    macroPanel_.setShown(false);
    state_.page = Page::Main;
    followPreview();
    update();
}

void CKOV_GMouseDlg::ShowAdvancedPage() {
    state_.page = Page::Advanced;
    followPreview();
    macroPanel_.setShown(true);
    update();
}

void CKOV_GMouseDlg::ShowColourPage() {
    macroPanel_.setShown(false);
    state_.page = Page::Colour;
    if (!preview_.running() && !previewPictures_.running())
        state_.preview.colour = 0;
    followPreview();
    update();
}

void CKOV_GMouseDlg::followPreview() {
    const bool shown = state_.page == Page::Colour && isVisible() && !isMinimized();
    if (!shown && previewPictures_.running())
        state_.preview = previewPictures_.close();
    if (!previewPictures_.running())
        preview_.setPageShown(shown, previewInterval(ctx_.settings.config));
}

std::optional<std::chrono::milliseconds> CKOV_GMouseDlg::previewTick() {
    const auto interval = previewInterval(ctx_.settings.config);
    if (state_.page != Page::Colour)
        return interval;
    state_.preview = nextPreviewLook(state_.preview, ctx_.settings.config);
    // Only the preview changes: the rest of the page is neither painted nor sent again.
    const QRect area =
        clippedRect(ctx_.layout.colorButtons[std::size_t(colour_spots::kPreview)].rect(), rect());
    if (previewPictures_.start(*this, area, state_.preview, ctx_.settings.config))
        return std::nullopt;
    update(area);
    return interval;
}

void CKOV_GMouseDlg::startDrag(QPoint globalPosition, bool pressHandedOn) {
    // The window manager moves the window; without one (or where it declines) we do.
    if (windowHandle() && ui::startWindowMove(*windowHandle(), pressHandedOn))
        return;
    dragOffset_ = globalPosition - frameGeometry().topLeft();
    // A press handed on by the closing menu left no implicit grab: the moves and the release
    // would go elsewhere.
    grabMouse();
}

void CKOV_GMouseDlg::chooseDpiColour(int level) {
    if (const auto colour = ctx_.dialogs->chooseColour(this, Qt::black))
        ctx_.settings.config.setDpiColourFromScreen(level, screenColourOf(*colour));
    // The release went to the dialog.
    state_.buttonPressed = false;
    update();
}

void CKOV_GMouseDlg::reportSaveFailure(const Status& saved, const UiText& text) {
    if (!saved)
        ctx_.dialogs->message(this, qs(text.of(ctx_.settings.language)),
                              QString::fromStdString(saved.error().message));
}

bool CKOV_GMouseDlg::refuseUnreadSettings() {
    if (settingsUnread_)
        ctx_.dialogs->message(this, qs(kUnreadNotSent.of(ctx_.settings.language)), {});
    return settingsUnread_;
}

void CKOV_GMouseDlg::save() {
    saveOnWorker(session::saveRecord, actionName(Command::Save), kSaveFailed,
                 PageState::Saved::Frame);
}

void CKOV_GMouseDlg::saveOnWorker(SaveJob job, std::string action, const UiText& failure,
                                  PageState::Saved note) {
    // The job never touches the window: it only hands `this` on to its result, which the
    // window runs.
    running_.worker().post(
        [this, job, action = std::move(action), &failure, note, &session = ctx_,
         record = session::snapshotOf(ctx_.settings)]() -> session::SessionWorker::Done {
            Status saved = job(session, record, action);
            return [this, &failure, note, saved = std::move(saved)] {
                if (saved)
                    showSaved(note);
                reportSaveFailure(saved, failure);
            };
        });
}

void CKOV_GMouseDlg::showSaved(PageState::Saved note) {
    state_.saved = note;
    savedNoteTimer_.start();
    update();
    PageAccessible::follow(this);
}

void CKOV_GMouseDlg::sendToTray() {
    Settings& s = ctx_.settings;
    state_.hovers.main = kNoHover;
    logIfFailed(saveDpiLevel(s, ctx_.paths.configFile(), kTrayConfig), "hide to tray");
    // Configuration 6's macro copy is older than the library: it never replaces the user's.
    logIfFailed(loadConfigKeepingMacros(s, ctx_.paths.configFile(), kTrayConfig), "hide to tray");
    takeBaseline(kTrayConfig);
    HideToTray();
}

bool CKOV_GMouseDlg::chooseConfig(int n) {
    const Status loaded = loadChosenConfig(n);
    if (!loaded)
        ctx_.dialogs->message(this, qs(kConfigNotLoaded.of(ctx_.settings.language)),
                              QString::fromStdString(loaded.error().message));
    return loaded.ok();
}

void CKOV_GMouseDlg::switchByRule(int n) {
    running_.makeCurrent(
        n, {}, [this](const session::SwitchOutcome& outcome) { showRuleSwitch(outcome); });
}

void CKOV_GMouseDlg::showRuleSwitch(const session::SwitchOutcome& outcome) {
    if (!outcome.loaded) {
        ctx_.dialogs->message(this, qs(kConfigNotLoaded.of(ctx_.settings.language)),
                              QString::fromStdString(outcome.loaded.error().message));
        return;
    }
    settingsUnread_ = false;
    showLoaded();
    showPushed(outcome, "automatic switch", SaveFailure::Tell);
}

Status CKOV_GMouseDlg::loadChosenConfig(int n) {
    if (Status loaded = session::loadChosenConfiguration(ctx_.settings, ctx_.paths, n); !loaded)
        return loaded;
    settingsUnread_ = false;
    takeBaseline(n);
    showLoaded();
    return Ok{};
}

void CKOV_GMouseDlg::showLoaded() {
    macroPanel_.RefreshMacroEditor();
    update();
}

void CKOV_GMouseDlg::minimise() {
    state_.hovers.main = kNoHover;
    minimisedByUs_ = true;
    showMinimized();
}

void CKOV_GMouseDlg::importConfig() {
    const auto file = ctx_.dialogs->chooseFileToOpen(
        this, {}, qs(kExchangeFileFilter.of(ctx_.settings.language)));
    state_.buttonPressed = false;
    if (!file)
        return;
    // Refused (any other INI file, a value out of range): nothing changes, and the window says why.
    if (const Status imported = ::zantor::importConfig(ctx_.settings, file->toStdString());
        !imported) {
        ctx_.dialogs->message(this, qs(kImportFailed.of(ctx_.settings.language)),
                              QString::fromStdString(imported.error().message));
        return;
    }
    macroPanel_.RefreshMacroEditor();
    update();
}

void CKOV_GMouseDlg::exportConfig() {
    const int language = ctx_.settings.language;
    const auto file = ctx_.dialogs->chooseFileToSave(
        this, qs(kExportFileName.of(language)).arg(ctx_.settings.currentConfig),
        qs(kExchangeFileFilter.of(language)), qs(kExchangeFileSuffix));
    state_.buttonPressed = false;
    if (file)
        if (const Status saved = ::zantor::exportConfig(ctx_.settings, file->toStdString()); !saved)
            ctx_.dialogs->message(this, qs(kExportFailed.of(ctx_.settings.language)),
                                  QString::fromStdString(saved.error().message));
    update();
}

void CKOV_GMouseDlg::factoryReset() {
    Settings& s = ctx_.settings;
    const Status reset =
        resetToFactory(s, ctx_.paths.configFile(), ctx_.paths.macroFile(s.language),
                       FactoryResetHooks{.afterReload =
                                             [this] {
                                                 takeBaseline(ctx_.settings.currentConfig);
                                                 macroPanel_.RefreshMacroEditor();
                                                 update();
                                             },
                                         // On the worker; its failures are told when done.
                                         .pushSettings =
                                             [this] {
                                                 pushSettings("factory reset", SaveFailure::Tell);
                                                 return Status(Ok{});
                                             }});
    reportSaveFailure(reset, kSaveFailed);
}

void CKOV_GMouseDlg::switchLanguage(int language) {
    reportSaveFailure(setLanguage(ctx_.settings, ctx_.paths, language), kLanguageSaveFailed);
    takeBaseline(ctx_.settings.currentConfig);
    showLanguage();
}

void CKOV_GMouseDlg::showLanguage() {
    shownLanguage_ = ctx_.settings.language;
    if (!loadLayouts())
        return;
    loadMenus();
    setWindowTitle(qs(kWindowTitle));
    // Changed skin images show from now on; the hot spots may have moved.
    images_.clear();
    shape_.repaintRegion = repaintRegionOf(shape_.region, ctx_.layout);
    state_.hovers = Hovers{};
    if (state_.page == Page::Advanced)
        macroPanel_.setShown(true); // the new layout's rectangles, font and macro library
    update();
}

void CKOV_GMouseDlg::openWebSite() {
    const QString address = qs(kWebSiteAddress);
    // The opener can end long after this window (it may wait for the browser it started).
    ctx_.dialogs->openUrl(QUrl(address), [window = QPointer(this), address] {
        if (window)
            window->ctx_.dialogs->message(window, qs(kNoBrowser.of(window->ctx_.settings.language)),
                                          address);
    });
}

void CKOV_GMouseDlg::OpenFunctionMenu(int slot) {
    if (!main_spots::kButtonSlots.contains(slot))
        return;
    closeFunctionMenu();
    const Settings& s = ctx_.settings;
    const skin::SkinButton& spot = ctx_.layout.mainButtons[std::size_t(slot)];
    menuState_.slot = slot;
    const QRect slotOnScreen(mapToGlobal(QPoint(spot.x, spot.y)), QSize(spot.width, spot.height));
    const QPoint anchor(slotOnScreen.left(), slotOnScreen.top() + slotOnScreen.height());
    menuState_.anchorX = anchor.x();
    menuState_.anchorY = anchor.y();
    // The release of this press goes to the warning or the menu, not to this window.
    state_.buttonPressed = false;
    update();

    const int button = menuState_.button();
    if (skin::needsFunctionWarning(s.config, button)) {
        const int answer =
            skin::ShowFunctionWarning(ctx_.paths.skinsDir(), ctx_.layout.warningButtons,
                                      ctx_.fonts.large.of(s.language), anchor, this);
        // The warning had the keyboard; without a window manager nobody gives it back.
        activateWindow();
        if (answer == skin::kWarningCancel)
            return;
    }

    skin::MenuContent content{ctx_.paths.skinsDir(),
                              ctx_.fonts.small.of(s.language),
                              ctx_.layout.functionNames,
                              skin::userMacroNames(s.macros),
                              s.config.buttonFunction[std::size_t(button)],
                              s.language};
    // A choice only edits the configuration; saving and sending are the save and apply spots'.
    menu_ = new skin::CMenuDlg(
        std::move(content),
        [this, button](int code) {
            ctx_.settings.config.setButtonFunction(button, code);
            update();
        },
        this);
    // Read as the slot it belongs to.
    for (const PageSpot& spot : spots())
        if (spot.layout == SpotLayout::Main && spot.entry == slot)
            menu_->setAccessibleName(QString::fromStdString(spot.name));
    // The menu holds the pointer: until the window sees it move again, a press here comes from
    // the menu as it closes.
    pointerUnseen_ = true;
    menu_->openBelow(slotOnScreen,
                     spotActivation_ ? skin::OpenedBy::Keyboard : skin::OpenedBy::Pointer);
}

void CKOV_GMouseDlg::closeFunctionMenu() {
    if (menu_)
        menu_->close();
    menu_ = nullptr;
}

} // namespace zantor::app
