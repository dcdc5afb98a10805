/*
 * Runs one start of the program. A later start hands its activation token to the running instance
 * and returns 0. The first start finds the data folder, opens the device and builds the main
 * window. It wires the instance's restore requests, the termination signals and display loss to
 * the window, then runs the event loop until the window ends it. SkinnedMessages, ModalKeeper and
 * ScaleFollower live on this stack for as long as the window runs.
 */
#include "app/gmouse_app.h"

#include "app/app_context.h"
#include "app/gmouse_dlg.h"
#include "app/qt_message_filter.h"
#include "app/skinned_messages.h"
#include "app/termination_signals.h"
#include "app/ui_texts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_keeper.h"
#include "platform/ui/scale_follower.h"
#include "platform/ui/single_instance.h"

#include <QApplication>

#include <cstdio>
#include <iostream>

namespace zantor::app {

int CKOV_GMouseApp::InitInstance() {
    const auto instance =
        ui::SingleInstance::acquire(ui::instanceName(kInstanceName), activationToken_);
    // A null guard means another instance holds the name; acquire has already passed it this
    // start's token.
    if (!instance)
        return kExitOk;

    auto paths = AppPaths::homeFor(AppPaths::runningExecutable(), options_.home);
    if (!paths) {
        std::fprintf(stderr, "zantor: %s\n", paths.error().message.c_str());
        // Started with the session: no box at login; the line above says it.
        if (!options_.hidden)
            ui::showMessageBox(nullptr, qs(kDataFolderRefused.english),
                               QString::fromStdString(paths.error().message));
        return kExitError;
    }
    AppContext context(std::move(*paths), std::make_unique<ui::MessageBoxMessages>(),
                       std::make_unique<ui::StandardDialogs>());
    // Device output always goes to standard output, and the trace goes there only when asked for.
    context.openDevice({.simulate = options_.simulate,
                        .printed = &std::cout,
                        .trace = options_.trace ? &std::cout : nullptr});
    const SkinnedMessages skinnedMessages(context);
    const ui::ModalKeeper modalKeeper;
    const ui::ScaleFollower scaleFollower;

    // The simulated mouse lives in this process: no other program can act on its buttons.
    CKOV_GMouseDlg window(context, CKOV_GMouseDlg::Options{
                                       .takeHostButtonsLock = !options_.simulate,
                                       .quitAfterFirstFrame = options_.quitAfterFirstFrame,
                                       .startHidden = options_.hidden,
                                   });
    QObject::connect(instance.get(), &ui::SingleInstance::restoreRequested, &window,
                     [&window](const QString& token) { window.ShowFromTray(token); });
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window,
                     [&window] { window.ExitProgram(kExitOk); });

    onDisplayLost([&window] { window.displayLost(); });

    // The exit sequence may already have run in a dialog of the start-up (a SIGTERM, say).
    if (window.initialise() && !window.ended())
        QApplication::exec();
    // The hook is cleared before window, a local that the hook refers to, goes out of scope.
    onDisplayLost(nullptr);
    window.stopWorkers();
    // Everything printed to standard output, the trace included, is flushed before the status is
    // returned.
    std::cout.flush();
    return window.exitCode();
}

} // namespace zantor::app
