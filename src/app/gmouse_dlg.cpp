#include "app/gmouse_dlg.h"

#include "app/app_icon.h"
#include "app/app_options.h"
#include "app/device_watcher.h"
#include "app/hit_test.h"
#include "app/menu_font.h"
#include "app/page_accessible.h"
#include "app/page_plan.h"
#include "app/page_renderer.h"
#include "app/tray_controller.h"
#include "app/ui_texts.h"
#include "config/config_file.h"
#include "device/settings_push.h"
#include "platform/log.h"
#include "platform/ui/keyboard_capture.h"
#include "platform/ui/modal_windows.h"
#include "platform/ui/power_monitor.h"
#include "platform/ui/shaped_surface.h"
#include "platform/ui/window_activation.h"
#include "skin/skin_loader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>

namespace zantor::app {
namespace {

// A click on a notice shows the window; the click comes on the notifier's thread.
NoticeClick showOnClick(CKOV_GMouseDlg& window, int language) {
    return {std::string(kShowWindowAction.of(language)),
            [self = QPointer(&window)](const std::string& token) {
                QMetaObject::invokeMethod(
                    qApp,
                    [self, token] {
                        if (self)
                            self->ShowFromTray(QString::fromStdString(token));
                    },
                    Qt::QueuedConnection);
            }};
}

// The program is ending: a report that cannot go out has only the debug log left to tell.
void tellMouseHostLeaves(device::DeviceContext& device) {
    if (!device.commands.SendHostExit())
        logDebug("exit: the mouse was not told that the host leaves");
}

// How long a save's button reads "Saved".
constexpr std::chrono::milliseconds kSavedNoteShown{2000};

} // namespace

CKOV_GMouseDlg::CKOV_GMouseDlg(AppContext& context, Options options)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), ctx_(context), options_(options),
      images_(context.paths.skinsDir()),
      running_(context,
               {.filesChanged = [this] { onFilesChanged(); },
                .changed =
                    [this] {
                        if (tray_)
                            tray_->refreshToolTip();
                        update();
                    },
                .ruleSwitched =
                    [this](const session::SwitchOutcome& outcome) {
                        showRuleSwitch(outcome);
                    }},
               "window: "),
      preview_([this] { return previewTick(); }),
      previewPictures_([this](QImage& target, const QRect& area,
                              PreviewLook look) { paintArea(target, area, look); },
                       [this] { followPreview(); }),
      boxesOpen_([this] { return !ended_; }),
      macroPanel_(context, *this,
                  {.changed =
                       [this](bool recording) {
                           state_.recording = recording;
                           state_.keysFromWindowOnly =
                               ui::keyReach() == ui::KeyReach::FocusedWindow;
                           update();
                       },
                   .releaseTaken = [this] { state_.buttonPressed = false; },
                   .saveMacros =
                       [this] {
                           saveOnWorker(session::saveMacrosAndRecord, "window: macro editor Save",
                                        kMacrosNotSaved, PageState::Saved::Macros);
                       }}) {
    // Every pixel comes from the skin: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    savedNoteTimer_.setSingleShot(true);
    savedNoteTimer_.setInterval(kSavedNoteShown);
    connect(&savedNoteTimer_, &QTimer::timeout, this, [this] {
        state_.saved = PageState::Saved::None;
        update();
    });
    // The painted hot spots take the keyboard focus themselves (gmouse_dlg_keyboard.cpp).
    setFocusPolicy(Qt::StrongFocus);
    PageAccessible::install(this);
}

CKOV_GMouseDlg::~CKOV_GMouseDlg() {
    macroPanel_.stopRecording();
    stopWorkers();
}

bool CKOV_GMouseDlg::initialise() {
    startHostButtons();
    setWindowIcon(appIcon());
    const Status startupLoad = ctx_.loadStartupConfig();
    settingsUnread_ = !startupLoad;
    if (!startupLoad)
        std::fprintf(stderr, "zantor: %s\n", startupLoad.error().message.c_str());
    ctx_.fonts = makeAppFonts(primaryScreenDpi());
    setWindowTitle(qs(kWindowTitle));
    shownLanguage_ = ctx_.settings.language;
    if (!loadLayouts())
        return false;
    applyShape();
    if (const Status loaded = ctx_.loadMacroLibraries(); !loaded)
        std::fprintf(stderr, "zantor: %s\n", loaded.error().message.c_str());
    takeBaseline(ctx_.settings.currentConfig);
    macroPanel_.editor().workOnLastEvent();
    loadMenus();

    tray_ = std::make_unique<TrayController>(
        ctx_, TrayController::Hooks{.showWindow = [this] { ShowFromTray(); },
                                    .showPlugInMessage = [this] { ShowPlugInMessage(); },
                                    .exitProgram = [this](int code) { ExitProgram(code); },
                                    .openGameProfiles = [this] { openGameProfiles(); },
                                    .openDoctor = [this] { openDoctor(); },
                                    .chooseMouse =
                                        [this](const std::string& device) {
                                            chooseMouse(device);
                                        }});
    device::DeviceContext& device = *ctx_.device;
    watcher_ = std::make_unique<DeviceWatcher>(*device.backend, device.link);
    connect(watcher_.get(), &DeviceWatcher::mouseArrived, this, &CKOV_GMouseDlg::onMouseArrived);
    connect(watcher_.get(), &DeviceWatcher::mouseRemoved, this, &CKOV_GMouseDlg::onMouseRemoved);
    connect(watcher_.get(), &DeviceWatcher::mouseUnreachable, this, [this] {
        const auto failures = ctx_.device->link.openFailures();
        std::fprintf(stderr, "zantor: ZANTOR mouse there but not opened: %s\n",
                     failures.empty() ? "" : failures.front().error.message.c_str());
    });
    for (const Error& failure : running_.files().unwatched())
        std::fprintf(stderr, "zantor: changes other programs make show at the next start: %s\n",
                     failure.message.c_str());
    filesLoop_ = std::make_unique<LoopDriver>(running_.files());
    workerLoop_ = std::make_unique<LoopDriver>(running_.worker());
    power_ = std::make_unique<ui::PowerMonitor>();
    connect(power_.get(), &ui::PowerMonitor::powerBroadcast, this,
            &CKOV_GMouseDlg::onPowerBroadcast);

    // A mouse whose command collection cannot be opened (no permission, say) cannot be
    // configured: it counts as absent, and the message says why.
    if (!device.link.Scan() || !device.link.writeOpen()) {
        const auto failures = device.link.openFailures();
        // The session's log is the user's: the hint is for one who started the program by hand.
        std::fprintf(stderr, "zantor: no ZANTOR mouse found%s%s%s\n", failures.empty() ? "" : ": ",
                     failures.empty() ? "" : failures.front().error.message.c_str(),
                     options_.startHidden ? "" : " (--simulate runs without one)");
        // Started with the session (laptops, docks): no box, the tray waits for the mouse.
        if (!options_.startHidden) {
            ShowPlugInMessage();
            ExitProgram(kExitError);
            return false;
        }
        std::fprintf(stderr, "zantor: waiting in the tray for the mouse\n");
        waitingForMouse_ = true;
    } else if (startupLoad) {
        pushSettings("push at start-up", SaveFailure::Log);
    }
    startAutoProfiles();
    tray_->AddTrayIcon();
    if (options_.startHidden)
        startInTray();
    else
        show();
    // A start with the session (--hidden) beside a running `zantorctl listen` is expected:
    // no box at login, the line on standard error says it.
    if (options_.takeHostButtonsLock && !hostButtonsRunning_ && !options_.startHidden)
        ctx_.dialogs->message(this, qs(kHostButtonsElsewhere.of(ctx_.settings.language)), {});
    // The zeros an unreadable file loads as were not sent; the user learns why.
    if (!startupLoad)
        ctx_.dialogs->message(this, qs(kConfigUnreadable.of(ctx_.settings.language)),
                              QString::fromStdString(startupLoad.error().message));
    return true;
}

void CKOV_GMouseDlg::startHostButtons() {
    if (options_.takeHostButtonsLock) {
        auto lock = UserLock::take(kHostButtonsLock);
        if (!lock) {
            std::fprintf(stderr, "zantor: host-side buttons are left to another program: %s\n",
                         lock.error().message.c_str());
            return;
        }
        hostButtonsLock_.emplace(std::move(*lock));
    }
    running_.startButtons(
        makeSessionNotifier("zantor", showOnClick(*this, ctx_.settings.language)));
    hostButtonsRunning_ = true;
    hostLoop_ = std::make_unique<LoopDriver>(*running_.host());
}

bool CKOV_GMouseDlg::loadLayouts() {
    const Status loaded =
        skin::loadSkinLayouts(ctx_.layout, ctx_.profiles, ctx_.paths, ctx_.settings.language);
    if (loaded)
        return true;
    std::fprintf(stderr, "zantor: %s\n", loaded.error().message.c_str());
    ctx_.dialogs->message(this, qs(kSkinMissing.of(ctx_.settings.language)),
                          QString::fromStdString(loaded.error().message));
    ExitProgram(kExitError);
    return false;
}

void CKOV_GMouseDlg::loadMenus() {
    const int language = ctx_.settings.language;
    skin::LoadPopupMenus(ctx_.contextMenu, ctx_.trayMenu, language);
    for (const skin::CKovMenu* menu : {&ctx_.contextMenu, &ctx_.trayMenu})
        if (menu->popup())
            setMenuFont(*menu->popup(), ctx_.fonts.small.of(language));
    if (tray_)
        tray_->followMenu();
}

void CKOV_GMouseDlg::applyShape() {
    shape_ = shapeFromMask(ctx_.paths.maskFile(), ctx_.layout);
    setFixedSize(shape_.size);
    ui::setWindowShape(*this, shape_.masked ? shape_.region : QRegion());
}

void CKOV_GMouseDlg::pushSettings(const char* what, SaveFailure saveFailure) {
    macroPanel_.takeRepeatCount();
    running_.push(what, [this, what, saveFailure](const session::SwitchOutcome& outcome) {
        showPushed(outcome, what, saveFailure);
    });
}

void CKOV_GMouseDlg::showPushed(const session::SwitchOutcome& outcome, const char* what,
                                SaveFailure saveFailure) {
    update();
    const device::PushResult& pushed = outcome.pushed;
    // Without a mouse nothing could be sent, and the window is in the tray anyway.
    if (pushed.failedSends > 0 && outcome.mousePresent)
        ctx_.dialogs->message(this, qs(kMouseRefusedSettings.of(ctx_.settings.language)),
                              QString::fromStdString(pushed.lastFailure));
    if (!pushed.otherMice.empty()) {
        std::string why;
        for (const device::OtherMouseFailure& other : pushed.otherMice)
            why += (why.empty() ? "" : "\n") + other.mouse + ": " + other.lastFailure;
        ctx_.dialogs->message(this, qs(kOtherMouseRefusedSettings.of(ctx_.settings.language)),
                              QString::fromStdString(why));
    }
    if (saveFailure == SaveFailure::Tell)
        reportSaveFailure(pushed.saved, kPushedNotSaved);
    else
        logIfFailed(pushed.saved, what);
    for (const std::string& line : pushed.desktopFailures)
        std::fprintf(stderr, "zantor: %s\n", line.c_str());
    if (outcome.loaded && !outcome.stale) // else nothing was pushed
        desktopFailureNotice_.pushed(pushed.desktopFailures, ctx_.settings.language);
}

void CKOV_GMouseDlg::takeBaseline(std::int32_t section) {
    running_.files().takeBaseline(section);
}

void CKOV_GMouseDlg::onFilesChanged() {
    settingsUnread_ = false; // the record took what the file holds now
    // Another program switched the language: the window follows it whole.
    if (shownLanguage_ != ctx_.settings.language)
        showLanguage();
    macroPanel_.RefreshMacroEditor();
    if (tray_)
        tray_->refreshToolTip(); // a window in the tray paints nothing
    update();
}

void CKOV_GMouseDlg::HideToTray() {
    closeFunctionMenu();
    macroPanel_.stopRecording();
    if (tray_)
        tray_->AddTrayIcon();
    if ((!tray_ || !tray_->hostAvailable()) && ui::compositorMinimises(ctx_.kind)) {
        // Hidden without a tray there would be no way back but starting the program again.
        if (!std::exchange(trayMissingReported_, true))
            std::fprintf(stderr, "zantor: no system tray; the window is minimised instead\n");
        minimisedByUs_ = true;
        showMinimized();
        return;
    }
    if (!tray_ || !tray_->hostAvailable())
        tellWayBackWithoutTray();
    hide();
}

void CKOV_GMouseDlg::tellWayBackWithoutTray() {
    // A compositor that cannot minimise (sway) would leave a "minimised" window on the screen,
    // so the window goes away all the same; a second start, the desktop entry or a click on the
    // notice brings it back.
    if (std::exchange(trayMissingReported_, true))
        return;
    std::fprintf(stderr, "zantor: no system tray; the window is hidden, and starting zantor "
                         "again shows it\n");
    const int language = ctx_.settings.language;
    trayMissingNotice_ = makeSessionNotifier("zantor", showOnClick(*this, language));
    trayMissingNotice_->show({.summary = std::string(kWindowTitle),
                              .body = std::string(kRunningWithoutWindow.of(language)),
                              .resident = true,
                              .unshown = [](const std::string& why) {
                                  std::fprintf(stderr,
                                               "zantor: no notification server showed how to "
                                               "bring the window back (%s)\n",
                                               why.c_str());
                              }});
}

void CKOV_GMouseDlg::startInTray() {
    // Without a tray host the window starts minimised where the desktop can minimise, so that
    // the task bar and the task switcher still lead to it, and stays unmapped elsewhere; the
    // icon comes when a panel with a tray starts after us.
    HideToTray();
}

void CKOV_GMouseDlg::ShowFromTray(const QString& activationToken) {
    if (ended_)
        return;
    // Without a token a Wayland compositor neither unminimises nor activates the window, but a
    // toplevel mapped anew starts shown, and KWin and Mutter put it in front: so for a window we
    // minimised, and for one open behind others (not while a box it opened waits: that would go
    // with it). The state is cleared before showing, or Qt would map it minimised again.
    const bool behind = activationToken.isEmpty() && !isActiveWindow() &&
                        !QApplication::activeModalWidget() && ui::compositorMinimises(ctx_.kind);
    if ((std::exchange(minimisedByUs_, false) || behind) && isVisible() &&
        ui::unminimisesOnlyByRemapping())
        hide();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    ui::activateWithToken(*this, activationToken);
}

void CKOV_GMouseDlg::ExitProgram(int exitCode) {
    // Ended first: the steps below may run the event loop (hiding releases a keyboard grab,
    // which syncs with the X server), and a push's result taken there must open no box the
    // exit would wait on; a box or menu open now is closed. A second request (SIGTERM again)
    // closes what opened since and asks the loops to end once more.
    const bool again = std::exchange(ended_, true);
    ui::closeModalWindows();
    if (again) {
        QCoreApplication::exit(exitCode_);
        return;
    }
    exitCode_ = exitCode;
    closeFunctionMenu();
    if (tray_)
        tray_->RemoveTrayIcon();
    if (ctx_.device && ctx_.device->link.writeOpen())
        tellMouseHostLeaves(*ctx_.device);
    if (filesLoop_)
        filesLoop_->stop(); // what the files hold now no longer concerns the window
    hide();
    QCoreApplication::exit(exitCode);
}

void CKOV_GMouseDlg::ShowPlugInMessage() {
    QString detail;
    if (const auto failures = ctx_.device->link.openFailures(); !failures.empty())
        detail = QString::fromStdString(failures.front().error.message);
    ctx_.dialogs->message(nullptr, qs(kPlugInMouse.of(ctx_.settings.language)), detail);
}

void CKOV_GMouseDlg::InvalidatePage() {
    if (state_.page == Page::Advanced)
        update(shape_.repaintRegion);
    else
        update();
}

void CKOV_GMouseDlg::onMouseArrived() {
    // The start that waited for the mouse goes on as a start with it: the push, in the tray.
    // The mouse keeps what it has, unless the files changed since it last got them.
    if (!settingsUnread_)
        running_.mouseArrived([this](const session::SwitchOutcome& outcome) {
            showPushed(outcome, "push at the mouse's arrival", SaveFailure::Log);
        });
    tray_->refreshToolTip();
    // The start that waited for the mouse goes on as a start with it, in the tray.
    if (std::exchange(waitingForMouse_, false)) {
        std::fprintf(stderr, "zantor: mouse connected\n");
        return;
    }
    ShowFromTray();
}

void CKOV_GMouseDlg::onMouseRemoved() {
    state_.hovers.main = kNoHover;
    HideToTray();
}

void CKOV_GMouseDlg::chooseMouse(const std::string& device) {
    // For this run only: the next start follows the first mouse again.
    device::DeviceLink& link = ctx_.device->link;
    link.choose(device);
    link.Scan();
    tray_->refreshToolTip();
    if (!link.connected()) {
        ShowPlugInMessage();
        return;
    }
    if (!settingsUnread_)
        pushSettings("push to the mouse chosen", SaveFailure::Log);
}

void CKOV_GMouseDlg::onPowerBroadcast() {
    if (settingsUnread_) {
        logDebug("no push after a power event: the configuration file could not be read");
        return;
    }
    running_.resumed([this](const session::SwitchOutcome& outcome) {
        showPushed(outcome, "push after a power event", SaveFailure::Log);
    });
}

void CKOV_GMouseDlg::displayLost() {
    if (!ended_ && ctx_.device && ctx_.device->link.writeOpen())
        tellMouseHostLeaves(*ctx_.device);
    ended_ = true;
    exitCode_ = kExitError;
    if (filesLoop_)
        filesLoop_->stop();
    stopWorkers();
}

void CKOV_GMouseDlg::stopWorkers() {
    preview_.stop();
    previewPictures_.close();
    if (running_.host())
        running_.host()->stop();
}

Hovers CKOV_GMouseDlg::hoversAt(QPoint position) const {
    if (!rect().contains(position) || !shape_.region.contains(position))
        return Hovers{};
    return computeHovers(position.x(), position.y(), state_.page, ctx_.layout,
                         ctx_.settings.config);
}

void CKOV_GMouseDlg::setHovers(const Hovers& hovers) {
    if (hovers == state_.hovers)
        return;
    state_.hovers = hovers;
    InvalidatePage();
}

void CKOV_GMouseDlg::paintEvent(QPaintEvent* event) {
    if (isMinimized())
        return;
    if (tray_)
        tray_->refreshToolTip(); // a repaint follows every change of profile or DPI level
    if (previewPictures_.running())
        state_.preview = previewPictures_.look();
    const qreal ratio = devicePixelRatioF();
    images_.setDevicePixelRatio(ratio);
    QPainter painter(this);
    // At a fractional ratio the 2x pictures are shrunk: smoothly, not by dropping pixels.
    if (ratio != std::round(ratio))
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintPage(painter, event->rect(), event->region());
    previewPictures_.repainted(event->rect(), ctx_.settings.config);
    PageAccessible::follow(this); // what a repaint shows changed is told too
    if (!firstFrameReported_) {
        firstFrameReported_ = true;
        if (options_.quitAfterFirstFrame) {
            std::printf("first frame\n");
            std::fflush(stdout);
            QTimer::singleShot(0, this, [this] { ExitProgram(kExitOk); });
        }
    }
}

void CKOV_GMouseDlg::paintPage(QPainter& painter, const QRect& dirty, const QRegion& exposed) {
    const Settings& s = ctx_.settings;
    const PaintInput input{state_, s.config, ctx_.layout, s.macros, s.currentConfig, s.language};
    renderPlan(painter, planPage(input), images_, ctx_.fonts.small.of(s.language), shape_.size,
               dirty);
    paintFocusRing(painter);
    if (shape_.masked)
        ui::eraseOutsideShape(painter, shape_.region, exposed);
}

void CKOV_GMouseDlg::paintArea(QImage& target, const QRect& area, PreviewLook look) {
    const PreviewLook shown = std::exchange(state_.preview, look);
    QPainter painter(&target);
    painter.translate(-area.topLeft());
    paintPage(painter, area, area);
    state_.preview = shown;
}

void CKOV_GMouseDlg::mouseMoveEvent(QMouseEvent* event) {
    if (!menu_)
        pointerUnseen_ = false;
    if (dragOffset_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - *dragOffset_);
        return;
    }
    setHovers(hoversAt(event->position().toPoint()));
}

void CKOV_GMouseDlg::leaveEvent(QEvent*) {
    if (!dragOffset_)
        setHovers(Hovers{});
}

void CKOV_GMouseDlg::keyPressEvent(QKeyEvent* event) {
    if (macroPanel_.captureKey(event, macro::KeyDirection::Down))
        return;
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        event->accept();
        openWindowMenu(mapToGlobal(keyboardMenuPoint()), skin::OpenedBy::Keyboard);
        return;
    }
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && spotKey(event->key())) {
        event->accept();
        return;
    }
    // Keys that close a dialog never close this window.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F10:
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CKOV_GMouseDlg::keyReleaseEvent(QKeyEvent* event) {
    if (!macroPanel_.captureKey(event, macro::KeyDirection::Up))
        QWidget::keyReleaseEvent(event);
}

void CKOV_GMouseDlg::hideEvent(QHideEvent* event) {
    macroPanel_.stopRecording(); // never leave the keyboard grabbed behind a hidden window
    if (std::exchange(dragOffset_, std::nullopt)) // nor the pointer, hidden in a drag
        releaseMouse();
    QWidget::hideEvent(event);
    followPreview();
}

void CKOV_GMouseDlg::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followPreview();
}

void CKOV_GMouseDlg::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        followPreview();
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        minimisedByUs_ = false; // the user brought it back
}

bool CKOV_GMouseDlg::event(QEvent* event) {
    if (macroPanel_.recording()) {
        // Shortcuts and Tab focus moves would take keys from the recording.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        }
    }
    return QWidget::event(event);
}

void CKOV_GMouseDlg::closeEvent(QCloseEvent* event) {
    // The window manager's close (its button, Alt+F4, the taskbar) only hides to the tray.
    if (ended_) {
        event->accept();
        return;
    }
    event->ignore();
    HideToTray();
}

} // namespace zantor::app
